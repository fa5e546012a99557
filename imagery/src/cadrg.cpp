// CADRG frames: the frame codec and the merge of the frames below the chart
// folder into a map picture.
#include "imagery/cadrg.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <utility>

#include "core/filesearch.h"
#include "core/globals.h"
#include "core/helpers.h"
#include "core/task.h"
#include "core/ui.h"
#include "imagery/mergeops.h"
#include "platform/appdirs.h"
#include "platform/paths.h"
#include "platform/strings.h"

namespace imagery {

namespace {

// Places in the file header and in the first image subheader.
// The file header is 360 bytes; NUMI, LISH001 and LI001 follow it.
constexpr size_t kHeaderLengthAt = 354;    // HL, 6 digits
constexpr size_t kImageCountAt = 360;      // NUMI, 3 digits
constexpr size_t kSubheaderLengthAt = 363;  // LISH001, 6 digits
constexpr size_t kImageLengthAt = 369;     // LI001, 10 digits
// 360 + 3 + 6 + 10: the file header through the end of LI001.
constexpr size_t kFileHeaderReadBytes = 379;
constexpr size_t kSubheaderBytes = 433;    // read as one block, from HL
constexpr size_t kCornerKindAt = 371;      // ICORDS
constexpr size_t kCornersAt = 372;         // IGEOLO, four corners of 15 characters
constexpr size_t kCornersBytes = 60;
constexpr size_t kCornerBytes = 15;
// NICOM is the last byte of the 433-byte block, so it holds one digit, 0..9.
constexpr size_t kCommentCountAt = 432;    // NICOM
constexpr size_t kCommentBytes = 80;
constexpr size_t kBandBlockBytes = 25;     // IC COMRAT NBANDS IREPBAND ISUBCAT IFC IMFLT NLUTS NELUT
// NLUTS and its five NELUT digits fill bytes 19..24, the end of the 25-byte block.
constexpr size_t kTableCountAt = 19;       // NLUTS within the band block
constexpr size_t kTableLengthAt = 20;      // NELUT, 5 digits
// The block mask's entry of subframe k is its byte kMaskEntryAt + 4k; this
// value marks the subframe absent.
constexpr size_t kMaskEntryAt = 7;
constexpr uint8_t kAbsentSubframe = 0xFF;
// The codes of a subframe.
constexpr int32_t kCodeRows = 64, kCodePairs = 32, kKernel = 4, kCodesPerTable = 4096;

// The digits of a field as a number; false when any character is no digit.
bool Digits(const uint8_t* p, size_t n, uint64_t& value) {
  // An empty field is refused. Fields here have at most 10 digits, so the value stays within 64
  // bits.
  value = 0;
  for (size_t i = 0; i < n; ++i) {
    if (p[i] < '0' || p[i] > '9') return false;
    value = value * 10 + static_cast<uint64_t>(p[i] - '0');
  }
  return n > 0;
}

// Compares a byte with an uppercase letter, ignoring case.
bool Is(uint8_t c, char letter) { return std::toupper(c) == letter; }

// One IGEOLO corner, ddmmssXdddmmssY; false unless its numbers are digits.
bool ReadCorner(const uint8_t* p, float& lat, float& lon) {
  // Layout: latitude degrees 0-1, minutes 2-3, seconds 4-5, hemisphere 6; longitude degrees 7-9,
  // minutes 10-11, seconds 12-13, hemisphere 14. For example, "451530N0731000W" gives 45.258333
  // and -73.166667. A hemisphere letter other than S or W counts as north or east.
  uint64_t dd = 0, mm = 0, ss = 0, ddd = 0, lm = 0, ls = 0;
  if (!Digits(p, 2, dd) || !Digits(p + 2, 2, mm) || !Digits(p + 4, 2, ss) || !Digits(p + 7, 3, ddd) ||
      !Digits(p + 10, 2, lm) || !Digits(p + 12, 2, ls))
    return false;
  lat = static_cast<float>(static_cast<double>(dd) + (static_cast<double>(mm) + static_cast<double>(ss) / 60) / 60);
  lon = static_cast<float>(static_cast<double>(ddd) + (static_cast<double>(lm) + static_cast<double>(ls) / 60) / 60);
  if (Is(p[6], 'S')) lat = -lat;
  if (Is(p[14], 'W')) lon = -lon;
  return true;
}

// Stretches the box so that it holds the point; the frame's box becomes the extreme values of its
// four corners.
void Widen(CadrgBox& box, float lat, float lon) {
  box.south = std::min(box.south, lat);
  box.north = std::max(box.north, lat);
  box.west = std::min(box.west, lon);
  box.east = std::max(box.east, lon);
}

// A frame file opened for reading, closed when done.
class FileBytes : public CadrgBytes {
 public:
  // Owns the stream and closes it when destroyed; copying is deleted, so it is closed only once. A
  // null stream makes every Read fail.
  explicit FileBytes(std::FILE* f) : f_(f) {}
  ~FileBytes() override {
    if (f_) std::fclose(f_);
  }
  FileBytes(const FileBytes&) = delete;
  FileBytes& operator=(const FileBytes&) = delete;
  bool Read(uint64_t offset, size_t n, uint8_t* out) override {
    // Refuses offsets that do not fit a signed 64-bit file position. A short read counts as a
    // failure.
    if (!f_ || offset > static_cast<uint64_t>(INT64_MAX)) return false;
    if (::fseeko(f_, static_cast<off_t>(offset), SEEK_SET) != 0) return false;
    return std::fread(out, 1, n, f_) == n;
  }

 private:
  std::FILE* f_;
};

// The subframe's codes into the frame: code row i, pair j gives the two
// 4 x 4 kernels side by side.
void DecodeSubframe(const uint8_t* codes, const std::vector<uint8_t>& codebook, const CadrgHeader& h, int32_t sr,
                    int32_t sc, PixelArray& frame) {
  const auto colours = static_cast<uint32_t>(h.colours);
  for (int32_t i = 0; i < kCodeRows; ++i) {
    for (int32_t j = 0; j < kCodePairs; ++j) {
      const uint8_t* b = codes + (static_cast<size_t>(i) * kCodePairs + static_cast<size_t>(j)) * 3;
      // Three bytes hold two 12-bit codes: 0x12 0x34 0x56 give 0x123 and 0x456.
      const uint32_t pair[2] = {static_cast<uint32_t>(b[0]) * 16 + b[1] / 16,
                                static_cast<uint32_t>(b[1] % 16) * 256 + b[2]};
      for (int32_t half = 0; half < 2; ++half) {
        for (int32_t kr = 0; kr < kKernel; ++kr) {
          // Frame rows and columns count from 1. Code row i fills kernel rows 4i..4i+3 of subframe
          // row sr.
          const int32_t row = sr * kCadrgSubframeSide + i * kKernel + kr + 1;
          for (int32_t kc = 0; kc < kKernel; ++kc) {
            // The codebook holds four tables of 4096 codes, one per kernel row. Each code takes 4
            // bytes, one colour index per kernel column, so the highest index reached is (3*4096 +
            // 4095)*4 + 3 = 65535.
            const uint8_t index = codebook[(static_cast<size_t>(kr) * kCodesPerTable + pair[half]) * 4 + kc];
            // An index beyond the colour tables leaves that pixel white.
            if (index >= colours) continue;
            const int32_t col = sc * kCadrgSubframeSide + j * 8 + half * 4 + kc + 1;
            // The pixel is packed as 0x00RRGGBB from the three colour tables.
            frame(col, row) = (static_cast<uint32_t>(h.red[index]) << 16) |
                              (static_cast<uint32_t>(h.green[index]) << 8) | h.blue[index];
          }
        }
      }
    }
  }
}

// Uses the inputs' status callback when there is one, else the program's status line.
void ShowStatus(const CadrgInputs& in, const std::string& text) {
  if (in.status)
    in.status(text);
  else
    SetStatus(text);
}

}  // namespace

// Tests the offset first, so that the subtraction cannot wrap. Reading 0 bytes at any offset up to
// the size succeeds.
bool CadrgMemoryBytes::Read(uint64_t offset, size_t n, uint8_t* out) {
  if (offset > bytes_.size() || bytes_.size() - offset < n) return false;
  if (n > 0) std::memcpy(out, bytes_.data() + offset, n);
  return true;
}

// Reads at most 4 bytes, the first as the highest; for example, 00 00 01 02 gives 258.
uint32_t ReadBigEndian(const uint8_t* bytes, int n) {
  uint32_t v = 0;
  for (int i = 0; i < n && i < 4; ++i) v = (v << 8) | bytes[i];
  return v;
}

CadrgStatus ReadCadrgHeader(CadrgBytes& src, CadrgHeader& h) {
  // Reset first, so a failed read leaves no tables or box from an earlier frame.
  h = CadrgHeader{};
  std::array<uint8_t, kFileHeaderReadBytes> fh{};
  // NoFrame marks content that is not a frame of this kind; Truncated marks reads that fail past
  // the file header.
  if (!src.Read(0, fh.size(), fh.data())) return CadrgStatus::NoFrame;
  uint64_t hl = 0, images = 0, lish = 0, li = 0;
  if (!Digits(fh.data() + kHeaderLengthAt, 6, hl) || !Digits(fh.data() + kImageCountAt, 3, images) ||
      images == 0 || !Digits(fh.data() + kSubheaderLengthAt, 6, lish) || !Digits(fh.data() + kImageLengthAt, 10, li))
    return CadrgStatus::NoFrame;

  std::array<uint8_t, kSubheaderBytes> sub{};
  if (!src.Read(hl, sub.size(), sub.data())) return CadrgStatus::Truncated;
  if (!Is(sub[kCornerKindAt], 'G')) return CadrgStatus::NoFrame;
  const std::string corners = str::Trim(
      std::string_view(reinterpret_cast<const char*>(sub.data() + kCornersAt), kCornersBytes));
  // Trimming must not shorten the field, so corners with blanks at either end refuse the frame.
  if (corners.size() != kCornersBytes) return CadrgStatus::NoFrame;
  for (size_t k = 0; k < 4; ++k) {
    float lat = 0, lon = 0;
    if (!ReadCorner(sub.data() + kCornersAt + k * kCornerBytes, lat, lon)) return CadrgStatus::NoFrame;
    Widen(h.box, lat, lon);
  }
  // A box without area places no pixel.
  if (!(h.box.north > h.box.south) || !(h.box.east > h.box.west)) return CadrgStatus::NoFrame;
  uint64_t comments = 0;
  if (!Digits(sub.data() + kCommentCountAt, 1, comments)) return CadrgStatus::NoFrame;

  // The band block follows the subheader and 80 bytes for each comment. For example, HL 500 with 2
  // comments gives 500 + 433 + 160 = 1093.
  const uint64_t bandAt = hl + kSubheaderBytes + comments * kCommentBytes;
  std::array<uint8_t, kBandBlockBytes> band{};
  if (!src.Read(bandAt, band.size(), band.data())) return CadrgStatus::Truncated;
  // Only the first letter is made uppercase, so "c4" passes while "C4" written as "Cx" does not.
  h.compression.assign(1, static_cast<char>(std::toupper(band[0])));
  h.compression.push_back(static_cast<char>(band[1]));
  uint64_t colours = 0;
  // Only vector-quantised frames with three colour tables are decoded; anything else is NotVq.
  if ((h.compression != "C4" && h.compression != "M4") || band[kTableCountAt] != '3' ||
      !Digits(band.data() + kTableLengthAt, 5, colours))
    return CadrgStatus::NotVq;
  h.colours = static_cast<int32_t>(colours);
  const uint64_t tablesAt = bandAt + kBandBlockBytes;
  h.red.resize(colours);
  h.green.resize(colours);
  h.blue.resize(colours);
  if (!src.Read(tablesAt, colours, h.red.data()) || !src.Read(tablesAt + colours, colours, h.green.data()) ||
      !src.Read(tablesAt + 2 * colours, colours, h.blue.data()))
    return CadrgStatus::Truncated;
  // The image data starts after the file header and the first subheader, and runs for LI001 bytes.
  h.imageData = hl + lish;
  h.imageEnd = h.imageData + li;
  return CadrgStatus::Decoded;
}

CadrgStatus DecodeCadrgFrame(CadrgBytes& src, const CadrgBox& picture, PixelArray& frame, CadrgBox& box,
                             const std::function<bool()>& goOn) {
  CadrgHeader h;
  const CadrgStatus read = ReadCadrgHeader(src, h);
  if (read != CadrgStatus::Decoded) return read;
  box = h.box;
  // The frame must overlap the picture's box with some area; a frame that only touches an edge is
  // Outside.
  if (!(box.south < picture.north && box.north > picture.south && box.west < picture.east &&
        box.east > picture.west))
    return CadrgStatus::Outside;

  if (!AllocPixelArray(frame, kCadrgFrameSide, kCadrgFrameSide)) return CadrgStatus::Truncated;
  for (int32_t y = 1; y <= kCadrgFrameSide; ++y) std::fill_n(frame.Row(y), kCadrgFrameSide, kCadrgWhite);

  std::array<uint8_t, 4> field{};
  if (!src.Read(h.imageData, field.size(), field.data())) return CadrgStatus::Truncated;
  // Only the last two of the first four image bytes give the codebook's offset from the start of
  // the image data.
  uint32_t offset = ReadBigEndian(field.data(), 4) & 0xFFFFu;
  if (offset == kCadrgShortCodebookOffset) offset = kCadrgCodebookOffsetFor64;

  std::array<bool, kCadrgSubframesPerSide * kCadrgSubframesPerSide> absent{};
  if (h.compression[0] == 'M') {
    // For M4 the mask follows those four bytes, with one entry per subframe, row by row.
    std::array<uint8_t, kCadrgMaskBytes> mask{};
    if (!src.Read(h.imageData + 4, mask.size(), mask.data())) return CadrgStatus::Truncated;
    for (size_t k = 0; k < absent.size(); ++k) absent[k] = mask[kMaskEntryAt + 4 * k] == kAbsentSubframe;
  }

  std::vector<uint8_t> codebook(kCadrgCodebookBytes);
  if (!src.Read(h.imageData + offset, codebook.size(), codebook.data())) return CadrgStatus::Truncated;
  // Subframe codes follow the codebook one after another, row by row. Absent subframes take no
  // bytes, so pos moves only for subframes that are read.
  uint64_t pos = h.imageData + offset + kCadrgCodebookBytes;
  std::vector<uint8_t> codes(kCadrgSubframeBytes);
  for (int32_t sr = 0; sr < kCadrgSubframesPerSide; ++sr) {
    for (int32_t sc = 0; sc < kCadrgSubframesPerSide; ++sc) {
      // Absent subframes take no bytes; one that would start at the end of
      // the image data (counted from 1) or beyond is left white.
      if (absent[static_cast<size_t>(sr * kCadrgSubframesPerSide + sc)] || pos + 1 >= h.imageEnd) continue;
      if (!src.Read(pos, codes.size(), codes.data())) return CadrgStatus::Truncated;
      pos += kCadrgSubframeBytes;
      DecodeSubframe(codes.data(), codebook, h, sr, sc, frame);
      // Called after every subframe; false leaves the frame half decoded and returns Stopped.
      if (goOn && !goOn()) return CadrgStatus::Stopped;
    }
  }
  return CadrgStatus::Decoded;
}

bool DecodeCadrgFrame(const std::string& path, float south, float west, float north, float east,
                      PixelArray& frame, CadrgBox& box) {
  // Nothing is read for an empty path or once the task has been stopped.
  if (path.empty() || gBusy <= 0) return false;
  FileBytes src(paths::OpenForReading(paths::ResolvePath(path)));
  const CadrgBox picture{south, west, north, east};
  // Only a fully decoded frame counts; Outside, NoFrame, NotVq, Truncated and Stopped all give
  // false.
  return DecodeCadrgFrame(src, picture, frame, box, [] {
           DoEvents();
           return gBusy > 0;
         }) == CadrgStatus::Decoded;
}

// A single letter (after trimming) names a subfolder of the program folder, joined with "/" unless
// the folder already ends in a slash. For example, "D" with "/opt/prog" gives "/opt/prog/D". Any
// other setting is used as it is, trimmed.
std::string CadrgFolder(const std::string& adrgDrive, const std::string& programFolder) {
  const std::string d = str::Trim(adrgDrive);
  if (d.size() == 1 && std::isalpha(static_cast<unsigned char>(d[0]))) {
    if (!programFolder.empty() && (programFolder.back() == '/' || programFolder.back() == '\\'))
      return programFolder + d;
    return programFolder + "/" + d;
  }
  return d;
}

render::PixelOpOutcome LoadCadrg(const CadrgInputs& in, picture::PictureTarget& target) {
  DoEvents();
  const picture::PicGeo geo = target.Geo();
  // Only map pictures (Pictype 0..2) take frames; others give an empty outcome.
  if (geo.Pictype > 2) return {};
  return render::InTaskFrame(kTaskMergePictures, "CADRG merge", [&] {
    render::PixelOpOutcome out;
    int32_t w = 0, h = 0;
    target.PicSize(w, h);
    gProgressMax = static_cast<float>(h);
    // The picture's box is the extreme values of its corners. Every frame is tested against it and
    // skipped when it lies outside.
    const CadrgBox limits{*std::min_element(geo.lat.begin(), geo.lat.end()),
                          *std::min_element(geo.lon.begin(), geo.lon.end()),
                          *std::max_element(geo.lat.begin(), geo.lat.end()),
                          *std::max_element(geo.lon.begin(), geo.lon.end())};
    std::vector<std::string> files;
    // Every file below the folder is tried; files that are not frames decode to false and are
    // passed over.
    if (!in.folder.empty()) FindFilesRecursive(in.folder, files);
    PixelArray px;
    if (!target.ReadPixels(px)) return out;
    // Progress counts files; this replaces the row count set above.
    gProgressMax = static_cast<float>(files.size());
    // The status line keeps the text it had at the start, with each frame's file name appended to
    // it.
    const std::string head = gStatusText;
    PixelArray frame;
    for (size_t i = 0; i < files.size() && gBusy > 0; ++i) {
      CadrgBox box;
      if (DecodeCadrgFrame(files[i], limits.south, limits.west, limits.north, limits.east, frame, box)) {
        // The picture's corners in the frame, taken as a raster linear in
        // latitude and longitude over its box.
        constexpr float kLast = kCadrgFrameSide - 1;
        float x[4], y[4];
        for (size_t k = 0; k < 4; ++k) {
          // Corners are in frame pixels, linear over the frame's box: a corner halfway between the
          // frame's west and east edges gets x = kLast / 2.
          x[k] = (geo.lon[k] - box.west) / (box.east - box.west) * kLast;
          y[k] = (box.north - geo.lat[k]) / (box.north - box.south) * kLast;
        }
        ShowStatus(in, head + FileNameOf(files[i]));
        ResampleArray(px, 0, 0, px.Width(), px.Height(), frame, x[0], y[0], x[1], y[1], x[2], y[2], x[3], y[3],
                      in.mode, in.factor1, in.factor2, false, false, false);
        // A stop during the resample leaves that frame unwritten; frames written before it stay in
        // the picture.
        if (gBusy <= 0) break;
        target.WritePixels(px);
        target.ShowDrawing();
      }
      SetProgress(static_cast<float>(i + 1));
      DoEvents();
    }
    // Drawn whenever the task was not stopped, even when no file decoded.
    if (gBusy > 0) {
      target.ShowDrawing();
      out.status = render::PixelOpStatus::Drawn;
      out.output = target.ChooseOutput(kCadrgOutputTitle);
    } else {
      out.status = render::PixelOpStatus::Stopped;
    }
    return out;
  });
}

// Builds the inputs from the chart folder setting (gAdrgDrive, resolved through CadrgFolder) and
// the two merge factors.
CadrgInputs CadrgInputsFromGlobals(int16_t mode) {
  CadrgInputs in;
  in.folder = CadrgFolder(gAdrgDrive, appdirs::ProgramFolder());
  in.mode = mode;
  in.factor1 = gMergeFactor1;
  in.factor2 = gMergeFactor2;
  return in;
}

render::PixelOpOutcome LoadCadrg(int16_t mode, picture::PictureTarget& target) {
  return LoadCadrg(CadrgInputsFromGlobals(mode), target);
}

// Replaces only loadCadrg in a copy of the installed table; all other operations stay as they
// were.
void WireImageryCadrg() {
  MergeOperations ops = CurrentMergeOperations();
  ops.loadCadrg = [](int16_t mode, picture::PictureTarget& target) { return LoadCadrg(mode, target); };
  SetMergeOperations(std::move(ops));
}

}  // namespace imagery
