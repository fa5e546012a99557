// CADRG frames: the header reader and the frame decoder. The input is the
// start of a frame file; a frame is far longer than a fuzzer's input, so the
// bytes past its end repeat the input over and over up to the length of a
// whole frame, and the codebook and the subframes are decoded from those.
// A decoded frame holds only white and the colours of its tables.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string_view>

#include "core/pixels.h"
#include "imagery/cadrg.h"

namespace {

constexpr uint64_t kFrameLength = 400000;

class RepeatedBytes : public imagery::CadrgBytes {
 public:
  explicit RepeatedBytes(std::string_view b) : b_(b) {}
  bool Read(uint64_t offset, size_t n, uint8_t* out) override {
    if (b_.empty() || offset > kFrameLength || kFrameLength - offset < n) return false;
    for (size_t i = 0; i < n; ++i) out[i] = static_cast<uint8_t>(b_[(offset + i) % b_.size()]);
    return true;
  }

 private:
  std::string_view b_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  // As it stands: no read past the end.
  imagery::CadrgMemoryBytes exact(bytes);
  imagery::CadrgHeader h;
  if (imagery::ReadCadrgHeader(exact, h) == imagery::CadrgStatus::Decoded) {
    if (!(h.box.south < h.box.north && h.box.west < h.box.east)) std::abort();
    if (h.red.size() != static_cast<size_t>(h.colours)) std::abort();
  }
  PixelArray frame;
  imagery::CadrgBox box;
  const imagery::CadrgBox world{-1000, -1000, 1000, 1000};
  (void)imagery::DecodeCadrgFrame(exact, world, frame, box);

  RepeatedBytes repeated(bytes);
  if (imagery::ReadCadrgHeader(repeated, h) != imagery::CadrgStatus::Decoded) return 0;
  if (imagery::DecodeCadrgFrame(repeated, world, frame, box) != imagery::CadrgStatus::Decoded) return 0;
  if (frame.Width() != imagery::kCadrgFrameSide || frame.Height() != imagery::kCadrgFrameSide) std::abort();
  std::set<uint32_t> colours{imagery::kCadrgWhite};
  for (int32_t k = 0; k < h.colours && k < 256; ++k)
    colours.insert((uint32_t{h.red[static_cast<size_t>(k)]} << 16) | (uint32_t{h.green[static_cast<size_t>(k)]} << 8) |
                   h.blue[static_cast<size_t>(k)]);
  uint32_t last = imagery::kCadrgWhite;
  for (int32_t y = 1; y <= frame.Height(); ++y) {
    const uint32_t* row = frame.Row(y);
    for (int32_t x = 0; x < frame.Width(); ++x) {
      if (row[x] == last) continue;
      if (!colours.count(row[x])) std::abort();
      last = row[x];
    }
  }
  return 0;
}
