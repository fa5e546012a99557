// CADRG charts: the frame reader and the merge of every frame below the chart
// folder into a map picture.
//
// A frame is a file of the Raster Product Format in an NITF wrapper,
// compressed by vector quantisation. The reader takes what it needs from
// fixed places: the header length (offset 354), the first image's subheader
// and data lengths, the subheader's geographic corners (IGEOLO), the band
// block with the compression (IC "C4", or "M4" with a block mask of absent
// subframes) and three colour tables, then at the start of the image data D
// the codebook offset (its low 16 bits; 64 stands for 77), the codebook of
// four 4096-code tables of 4 x 4 kernels and the 6 x 6 subframes of 256 x 256
// pixels, 6144 bytes each, back to back in row-major order. The table of
// contents and the location section are not read.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/pixels.h"
#include "picture/target.h"
#include "render/pixelops.h"

namespace imagery {

// A decoded frame is kCadrgFrameSide pixels square: 6 x 6 subframes of 256.
inline constexpr int32_t kCadrgSubframeSide = 256;
inline constexpr int32_t kCadrgSubframesPerSide = 6;
inline constexpr int32_t kCadrgFrameSide = kCadrgSubframeSide * kCadrgSubframesPerSide;
// Bytes of the parts of the image data.
inline constexpr size_t kCadrgCodebookBytes = 65536;  // 4 kernel rows x 4096 codes x 4 bytes
inline constexpr size_t kCadrgSubframeBytes = 6144;   // 64 rows x 32 code pairs x 3 bytes
inline constexpr size_t kCadrgMaskBytes = 151;        // the block mask of an "M4" frame
// The codebook offset field's value 64 stands for this offset.
inline constexpr uint32_t kCadrgShortCodebookOffset = 64;
inline constexpr uint32_t kCadrgCodebookOffsetFor64 = 77;
// A pixel no colour was given: white.
inline constexpr uint32_t kCadrgWhite = 0x00FFFFFFu;
// The caption the merged picture is offered under.
inline constexpr const char* kCadrgOutputTitle = "CADRG";

// A latitude/longitude box in degrees. Empty as made (south above north).
struct CadrgBox {
  float south = 90, west = 180, north = -90, east = -180;
  bool operator==(const CadrgBox&) const = default;
};

// The bytes of a frame, read at offsets: a file or a buffer.
class CadrgBytes {
 public:
  virtual ~CadrgBytes() = default;
  // Copies n bytes from the offset into out; false when fewer are there.
  virtual bool Read(uint64_t offset, size_t n, uint8_t* out) = 0;
};

class CadrgMemoryBytes : public CadrgBytes {
 public:
  explicit CadrgMemoryBytes(std::string_view bytes) : bytes_(bytes) {}
  bool Read(uint64_t offset, size_t n, uint8_t* out) override;

 private:
  std::string_view bytes_;
};

// What the headers of a frame say.
struct CadrgHeader {
  CadrgBox box;                              // least and greatest corner latitude and longitude
  std::string compression;                   // IC: "C4" or "M4"
  int32_t colours = 0;                       // NELUT: entries of each colour table
  std::vector<uint8_t> red, green, blue;     // the colour tables
  uint64_t imageData = 0;                    // D: header length + image subheader length
  uint64_t imageEnd = 0;                     // E: D + image data length
};

enum class CadrgStatus {
  Decoded,    // read whole (a header) or decoded whole (a frame)
  NoFrame,    // not a frame with geographic corners
  NotVq,      // not vector-quantised with three colour tables
  Outside,    // the frame does not overlap the picture (touching is not overlapping)
  Truncated,  // the bytes end before a part that is read
  Stopped,    // stopped between subframes
};

// Sum of byte(i) * 256^(n - 1 - i) over the n bytes (n at most 4): the first
// byte is the most significant.
uint32_t ReadBigEndian(const uint8_t* bytes, int n);

// Reads the file header, the first image subheader, the band block and the
// colour tables. Corner latitudes and longitudes south and west are negative.
CadrgStatus ReadCadrgHeader(CadrgBytes& src, CadrgHeader& header);

// Decodes a frame that overlaps the picture's box into frame, (1 To 1536,
// 1 To 1536), column first, row 1 at the top, each pixel red * 65536 +
// green * 256 + blue. Pixels of absent subframes, of subframes that start at
// or past the end of the image data and of colour indexes at or above NELUT
// stay white. goOn is asked after every subframe (empty: always on); false
// stops the decoding. box is the frame's box once the headers were read.
CadrgStatus DecodeCadrgFrame(CadrgBytes& src, const CadrgBox& picture, PixelArray& frame, CadrgBox& box,
                             const std::function<bool()>& goOn = {});

// The frame file at the path (a program path): decoded only while a long task
// runs (gBusy above 0); events run after every subframe, and a stop ends the
// decoding. True when the frame overlaps the picture's limits and was decoded
// whole; then frame and box hold it. Anything that is no readable frame is
// false, without a message.
bool DecodeCadrgFrame(const std::string& path, float south, float west, float north, float east,
                      PixelArray& frame, CadrgBox& box);

// The folder below which frames are searched for the setting "AdrgDrive": a
// single letter is a drive, which stands for the folder of that name in the
// program's data folder; anything else is the folder itself. Empty for an
// empty setting.
std::string CadrgFolder(const std::string& adrgDrive, const std::string& programFolder);

struct CadrgInputs {
  std::string folder;                        // CadrgFolder of gAdrgDrive
  int16_t mode = kResampleReplace;           // 0 copy, 1 blend, 2 multiply, 3 bits
  float factor1 = 1, factor2 = 1;            // gMergeFactor1, gMergeFactor2
  // The status line while frames are painted. Empty: SetStatus.
  std::function<void(const std::string&)> status;
};

// Paints every frame below the folder that overlaps the target (a map
// picture of type 1 or 2) into it as task 10, with bilinear sampling, white
// painted as a colour, each frame taken as a latitude/longitude-linear
// raster over its box; the target shows the picture after each frame. Every
// file with a three-letter extension is tried, however many there are.
// Offers the result under "CADRG", also when nothing was painted. A stop
// keeps what was shown and asks nothing. Another kind of picture, or one
// that cannot be read, is Failed and left alone.
render::PixelOpOutcome LoadCadrg(const CadrgInputs& in, picture::PictureTarget& target);

// The inputs from the settings: gAdrgDrive below the program folder,
// gMergeFactor1 and gMergeFactor2.
CadrgInputs CadrgInputsFromGlobals(int16_t mode);
// LoadCadrg with the inputs from the settings.
render::PixelOpOutcome LoadCadrg(int16_t mode, picture::PictureTarget& target);

// Installs LoadCadrg as the merge dialog's "ADRG - CADRG" compressed source.
void WireImageryCadrg();

}  // namespace imagery
