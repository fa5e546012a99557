/*
 * Writes a 24-bit uncompressed BMP under a temporary name and renames it onto the final path only
 * once every row is in. Open computes the padded row size, creates "path.part" and writes the
 * 54-byte header. Each WriteRow appends one padded row, bottom row first. Commit checks the row
 * count, flushes, closes and renames. If Commit is never reached, the destructor deletes the
 * partial file; if Commit fails, it deletes it itself.
 */
#include "bmp_file.h"

#include <cstring>

namespace ksvcalc {

namespace {

// Least significant byte first, as the BMP header stores its numbers.
void Put16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}

void Put32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

}  // namespace

BmpWriter::~BmpWriter() {
  if (file_ != nullptr) {
    std::fclose(file_);
    std::remove(tempPath_.c_str());
  }
}

bool BmpWriter::Open(const std::string& path, int width, int height) {
  if (width <= 0 || height <= 0 || path.empty()) return false;
  path_ = path;
  tempPath_ = path + ".part";
  width_ = width;
  height_ = height;
  // Rows are padded to a multiple of 4 bytes; for example, width 5 gives 15 bytes, rounded up to
  // 16.
  const uint32_t stride = (static_cast<uint32_t>(width) * 3u + 3u) & ~3u;
  const uint64_t imageSize = static_cast<uint64_t>(stride) * static_cast<uint64_t>(height);
  // The file-size field is 32 bits wide, so an image whose data plus header would not fit is
  // refused.
  if (imageSize + 54u > 0xFFFFFFFFu) return false;
  // The pad bytes are zeroed here once; WriteRow only overwrites the first width * 3 bytes, so the
  // padding stays zero.
  padded_.assign(stride, 0);
  file_ = std::fopen(tempPath_.c_str(), "wb");
  if (file_ == nullptr) return false;
  uint8_t header[54] = {};
  header[0] = 'B';
  header[1] = 'M';
  Put32(header + 2, static_cast<uint32_t>(imageSize + 54u));
  Put32(header + 10, 54);
  Put32(header + 14, 40);
  Put32(header + 18, static_cast<uint32_t>(width));
  Put32(header + 22, static_cast<uint32_t>(height));  // positive: bottom row first
  Put16(header + 26, 1);
  Put16(header + 28, 24);
  Put32(header + 34, static_cast<uint32_t>(imageSize));
  Put32(header + 38, 2835);  // 72 dpi
  Put32(header + 42, 2835);
  return std::fwrite(header, 1, sizeof header, file_) == sizeof header;
}

bool BmpWriter::WriteRow(const uint8_t* bgr) {
  if (file_ == nullptr || rowsWritten_ >= height_) return false;
  std::memcpy(padded_.data(), bgr, static_cast<size_t>(width_) * 3u);
  if (std::fwrite(padded_.data(), 1, padded_.size(), file_) != padded_.size()) return false;
  ++rowsWritten_;
  return true;
}

bool BmpWriter::Commit() {
  // With fewer rows than the header's height the file would be short, so it is never renamed into
  // place.
  if (file_ == nullptr || rowsWritten_ != height_) return false;
  const bool flushed = std::fflush(file_) == 0;
  const bool closed = std::fclose(file_) == 0;
  file_ = nullptr;
  if (!flushed || !closed || std::rename(tempPath_.c_str(), path_.c_str()) != 0) {
    std::remove(tempPath_.c_str());
    return false;
  }
  return true;
}

}  // namespace ksvcalc
