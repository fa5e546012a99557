// Picture files through FreeImage.
#include "core/picfiles.h"

#include <FreeImage.h>
#include <dlfcn.h>

#include <algorithm>
#include <cstdarg>
#include <cstring>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>

#include "core/globals.h"
#include "core/helpers.h"
#include "core/pictureheader.h"
#include "core/pixels.h"
#include "core/text.h"
#include "core/ui.h"
#include "platform/codepage.h"
#include "platform/paths.h"

namespace {

// FreeImage's TIFF codec asks the TIFF library, tag by tag, whether it knows
// each EXIF tag: on reading a TIFF that carries EXIF or GeoTIFF tags and on
// writing EXIF tags. The library answers most of those questions by printing
// "TIFFFieldWithTag: Internal error, unknown tag 0x..." on the console, 58
// lines a reading, and opening a picture reads it twice (its size, then its
// pixels). They tell nothing about the picture, so they are passed over;
// every other message of the library prints as before. The library is the
// one FreeImage loaded, reached by name.
using TiffMessageHandler = void (*)(const char* module, const char* format, va_list args);
TiffMessageHandler gTiffErrorHandler = nullptr;
void TiffErrorMessage(const char* module, const char* format, va_list args) {
  if (module && format && std::strcmp(module, "TIFFFieldWithTag") == 0 && std::strstr(format, "unknown tag"))
    return;
  if (gTiffErrorHandler) gTiffErrorHandler(module, format, args);
}
void PassOverTiffTagQuestions() {
  static const bool installed = [] {
    using Setter = TiffMessageHandler (*)(TiffMessageHandler);
    const auto set = reinterpret_cast<Setter>(::dlsym(RTLD_DEFAULT, "TIFFSetErrorHandler"));
    if (set) gTiffErrorHandler = set(TiffErrorMessage);
    return set != nullptr;
  }();
  static_cast<void>(installed);
}

// FreeImage reads through an opened file: the one OpenForReading checked.
unsigned DLL_CALLCONV ReadProc(void* buffer, unsigned size, unsigned count, fi_handle handle) {
  return static_cast<unsigned>(std::fread(buffer, size, count, static_cast<std::FILE*>(handle)));
}
unsigned DLL_CALLCONV WriteProc(void*, unsigned, unsigned, fi_handle) { return 0; }
int DLL_CALLCONV SeekProc(fi_handle handle, long offset, int origin) {
  return std::fseek(static_cast<std::FILE*>(handle), offset, origin);
}
long DLL_CALLCONV TellProc(fi_handle handle) { return std::ftell(static_cast<std::FILE*>(handle)); }

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

std::string TooLarge(const std::string& path, int64_t width, int64_t height, int32_t maxSide) {
  const std::string most = std::to_string(maxSide);
  return Translate("Afbeelding te groot: ") + path + " (" + std::to_string(width) + " x " +
         std::to_string(height) + Translate(" beeldpunten, ten hoogste ") + most + " x " + most + ")";
}

bool Fits(int64_t width, int64_t height, int32_t maxSide) {
  return width > 0 && height > 0 && width <= maxSide && height <= maxSide;
}

// The size the file declares, read without decoding a pixel; nothing when
// the format cannot tell it that way or the header is damaged.
std::optional<DeclaredPictureSize> DeclaredSize(FREE_IMAGE_FORMAT fif, FreeImageIO& io, std::FILE* f, int flags) {
  std::optional<DeclaredPictureSize> size;
  // An icon's own decoder sizes its allocations from the first image's
  // header without checking it (a negative width asks for nearly 2^64
  // bytes), so that header is read here first.
  if (fif == FIF_ICO) {
    std::string head(kPictureHeadBytes, '\0');
    head.resize(std::fread(head.data(), 1, head.size(), f));
    size = IcoDeclaredSize(head);
    if (!size || std::fseek(f, 0, SEEK_SET) != 0) return std::nullopt;
  }
  if (FreeImage_FIFSupportsNoPixels(fif)) {
    if (FIBITMAP* header = FreeImage_LoadFromHandle(fif, &io, f, flags | FIF_LOAD_NOPIXELS)) {
      size = DeclaredPictureSize{FreeImage_GetWidth(header), FreeImage_GetHeight(header)};
      FreeImage_Unload(header);
    }
  } else if (fif == FIF_GIF || fif == FIF_J2K || fif == FIF_JP2) {
    std::string head(kPictureHeadBytes, '\0');
    head.resize(std::fread(head.data(), 1, head.size(), f));
    size = fif == FIF_GIF ? GifDeclaredSize(head) : fif == FIF_J2K ? J2kDeclaredSize(head) : Jp2DeclaredSize(head);
  }
  return size;
}

}  // namespace

std::optional<DeclaredPictureSize> DeclaredPictureFileSize(const std::string& path) {
  PassOverTiffTagQuestions();
  const std::string native = paths::ResolvePath(path);
  if (!paths::IsOrdinaryFile(native)) return std::nullopt;
  const std::unique_ptr<std::FILE, FileCloser> file(paths::OpenForReading(native));
  if (!file) return std::nullopt;
  FreeImageIO io{ReadProc, WriteProc, SeekProc, TellProc};
  std::FILE* f = file.get();
  const FREE_IMAGE_FORMAT fif = FreeImage_GetFileTypeFromHandle(&io, f, 0);
  if (fif == FIF_UNKNOWN || !FreeImage_FIFSupportsReading(fif) || std::fseek(f, 0, SEEK_SET) != 0)
    return std::nullopt;
  return DeclaredSize(fif, io, f, fif == FIF_ICO ? ICO_MAKEALPHA : 0);
}

std::string PictureNotRecognisedText(const std::string& path) {
  return path + Translate(" afbeelding werd niet herkend");
}

namespace {

// A picture file opened and checked as LoadPictureFile checks it before any
// pixel is decoded: an ordinary file, of a format it recognises, whose
// header declares at most maxSide pixels on each side. The messages name the
// file as shown.
struct CheckedPicture {
  std::unique_ptr<std::FILE, FileCloser> file;
  FREE_IMAGE_FORMAT fif = FIF_UNKNOWN;
  int flags = 0;
  std::string error;  // empty when the file passed
};

CheckedPicture OpenCheckedPicture(const std::string& path, int format, int flags, int32_t maxSide,
                                  const std::string& shown) {
  PassOverTiffTagQuestions();
  CheckedPicture out;
  maxSide = std::min(maxSide, kMaxPixelArraySide);
  const std::string native = paths::ResolvePath(path);
  if (!paths::IsOrdinaryFile(native)) {
    out.error = FileExists(path) ? NotAFileText(shown) : Translate("Kan niet lezen van ") + shown;
    return out;
  }
  out.file.reset(paths::OpenForReading(native));
  if (!out.file) {
    out.error = Translate("Kan niet lezen van ") + shown;
    return out;
  }
  FreeImageIO io{ReadProc, WriteProc, SeekProc, TellProc};
  std::FILE* f = out.file.get();
  out.fif = format == kPictureFormatByContent ? FreeImage_GetFileTypeFromHandle(&io, f, 0)
                                              : static_cast<FREE_IMAGE_FORMAT>(format);
  if (out.fif == FIF_UNKNOWN || !FreeImage_FIFSupportsReading(out.fif) || std::fseek(f, 0, SEEK_SET) != 0) {
    out.error = PictureNotRecognisedText(shown);
    return out;
  }
  // An icon comes with its mask as transparency.
  out.flags = out.fif == FIF_ICO ? flags | ICO_MAKEALPHA : flags;
  const std::optional<DeclaredPictureSize> size = DeclaredSize(out.fif, io, f, out.flags);
  if (!size || std::fseek(f, 0, SEEK_SET) != 0) {
    out.error = PictureNotRecognisedText(shown);
    return out;
  }
  if (!Fits(size->width, size->height, maxSide)) {
    out.error = size->width > 0 && size->height > 0 ? TooLarge(shown, size->width, size->height, maxSide)
                                                    : PictureNotRecognisedText(shown);
  }
  return out;
}

}  // namespace

std::string CheckPictureFile(const std::string& path, int32_t maxSide, int format, const std::string& shownAs) {
  return OpenCheckedPicture(path, format, 0, maxSide, shownAs.empty() ? path : shownAs).error;
}

PictureLoad LoadPictureFile(const std::string& path, int format, int flags, int32_t maxSide) {
  PictureLoad out;
  maxSide = std::min(maxSide, kMaxPixelArraySide);
  CheckedPicture checked = OpenCheckedPicture(path, format, flags, maxSide, path);
  if (!checked.error.empty()) {
    out.error = std::move(checked.error);
    return out;
  }
  FreeImageIO io{ReadProc, WriteProc, SeekProc, TellProc};
  FIBITMAP* bitmap = FreeImage_LoadFromHandle(checked.fif, &io, checked.file.get(), checked.flags);
  if (!bitmap || !FreeImage_HasPixels(bitmap)) {
    if (bitmap) FreeImage_Unload(bitmap);
    out.error = PictureNotRecognisedText(path);
    return out;
  }
  // A decoder that made more than the header declared is not trusted either.
  const int64_t w = FreeImage_GetWidth(bitmap), h = FreeImage_GetHeight(bitmap);
  if (!Fits(w, h, maxSide)) {
    FreeImage_Unload(bitmap);
    out.error = TooLarge(path, w, h, maxSide);
    return out;
  }
  out.bitmap = bitmap;
  return out;
}

std::optional<PictureFileFormat> PictureFormatOf(std::string_view path) {
  if (path.size() < 4) return std::nullopt;
  std::string ext = cp::Lower(path.substr(path.size() - 4));
  if (ext[0] == '.') ext.erase(0, 1);
  using D = PictureFileFormat::Depth;
  if (ext == "bmp") return PictureFileFormat{FIF_BMP, 0, D::Rgb24};
  if (ext == "ico") return PictureFileFormat{FIF_ICO, 0, D::Rgb24};
  if (ext == "jpg" || ext == "jpeg") return PictureFileFormat{FIF_JPEG, JPEG_QUALITYGOOD, D::Rgb24};
  if (ext == "png") return PictureFileFormat{FIF_PNG, 0, D::Palette};
  if (ext == "tif" || ext == "tiff") return PictureFileFormat{FIF_TIFF, TIFF_NONE, D::PaletteOnRequest};
  if (ext == "gif") return PictureFileFormat{FIF_GIF, 0, D::Palette};
  return std::nullopt;
}

namespace {
// A picture encoded into memory, for the atomic writer. FreeImage's own
// memory stream doubles its block as it fills, copying what it holds each
// time; this one takes the room the picture needs at once.
struct EncodedBytes {
  std::string bytes;
  size_t position = 0;
};
unsigned DLL_CALLCONV EncodedRead(void* buffer, unsigned size, unsigned count, fi_handle handle) {
  auto& e = *static_cast<EncodedBytes*>(handle);
  if (size == 0 || e.position >= e.bytes.size()) return 0;
  const size_t items = std::min<size_t>(count, (e.bytes.size() - e.position) / size);
  std::memcpy(buffer, e.bytes.data() + e.position, items * size);
  e.position += items * size;
  return static_cast<unsigned>(items);
}
unsigned DLL_CALLCONV EncodedWrite(void* buffer, unsigned size, unsigned count, fi_handle handle) {
  auto& e = *static_cast<EncodedBytes*>(handle);
  const size_t n = static_cast<size_t>(size) * count;
  if (n == 0) return count;
  const char* in = static_cast<const char*>(buffer);
  if (e.position == e.bytes.size()) {
    e.bytes.append(in, n);  // the usual case: at the end
  } else {
    if (e.position + n > e.bytes.size()) e.bytes.resize(e.position + n);
    std::memcpy(e.bytes.data() + e.position, in, n);
  }
  e.position += n;
  return count;
}
int DLL_CALLCONV EncodedSeek(fi_handle handle, long offset, int origin) {
  auto& e = *static_cast<EncodedBytes*>(handle);
  long base = 0;
  if (origin == SEEK_CUR) base = static_cast<long>(e.position);
  else if (origin == SEEK_END) base = static_cast<long>(e.bytes.size());
  else if (origin != SEEK_SET) return -1;
  if (base + offset < 0) return -1;
  e.position = static_cast<size_t>(base + offset);
  return 0;
}
long DLL_CALLCONV EncodedTell(fi_handle handle) {
  return static_cast<long>(static_cast<EncodedBytes*>(handle)->position);
}
}  // namespace

namespace picfiles {

bool SaveAtomically(FIBITMAP* bitmap, int format, int flags, const std::string& path, int* writeError) {
  if (!bitmap) return false;
  PassOverTiffTagQuestions();
  EncodedBytes out;
  // Room for the pixels as they are plus headers, tags and palette: an
  // uncompressed picture never moves while it is encoded.
  out.bytes.reserve(static_cast<size_t>(FreeImage_GetPitch(bitmap)) * FreeImage_GetHeight(bitmap) + 65536);
  FreeImageIO io{EncodedRead, EncodedWrite, EncodedSeek, EncodedTell};
  const bool ok =
      FreeImage_SaveToHandle(static_cast<FREE_IMAGE_FORMAT>(format), bitmap, &io, &out, flags) == 1;
  if (!ok || out.bytes.empty()) return false;
  if (paths::WriteFileAtomic(paths::ResolvePath(path), out.bytes)) return true;
  if (writeError) *writeError = paths::LastWriteError();
  return false;
}

}  // namespace picfiles

namespace {
// A picture of at most 256 colours needs no quantizer: its own colours are the
// best palette there is, and finding them is one pass over the pixels (the
// neural-net quantizer takes the better part of a second on a large plot and
// moves colours that fitted). Returns null when the picture has more colours.
FIBITMAP* ExactPalette(FIBITMAP* copy24) {
  if (FreeImage_GetBPP(copy24) != 24) return nullptr;
  const unsigned w = FreeImage_GetWidth(copy24), h = FreeImage_GetHeight(copy24);
  // Open addressing over 24-bit colours; 1024 slots keep 256 colours sparse.
  constexpr unsigned kSlots = 1024;
  constexpr uint32_t kFree = 0xFFFFFFFFu;
  uint32_t keys[kSlots];
  BYTE index[kSlots];
  std::fill(std::begin(keys), std::end(keys), kFree);
  RGBQUAD palette[256]{};
  unsigned colours = 0;
  auto find = [&](uint32_t c) -> int {
    unsigned slot = (c * 2654435761u) >> 22;
    while (keys[slot] != kFree) {
      if (keys[slot] == c) return index[slot];
      slot = (slot + 1) & (kSlots - 1);
    }
    if (colours == 256) return -1;
    keys[slot] = c;
    index[slot] = static_cast<BYTE>(colours);
    palette[colours].rgbRed = static_cast<BYTE>(c >> 16);
    palette[colours].rgbGreen = static_cast<BYTE>(c >> 8);
    palette[colours].rgbBlue = static_cast<BYTE>(c);
    return static_cast<int>(colours++);
  };
  FIBITMAP* out = FreeImage_Allocate(w, h, 8);
  if (!out) return nullptr;
  for (unsigned y = 0; y < h; ++y) {
    const BYTE* src = FreeImage_GetScanLine(copy24, y);
    BYTE* dst = FreeImage_GetScanLine(out, y);
    uint32_t last = kFree;
    int lastIndex = 0;
    for (unsigned x = 0; x < w; ++x, src += 3) {
      const uint32_t c = (uint32_t{src[FI_RGBA_RED]} << 16) | (uint32_t{src[FI_RGBA_GREEN]} << 8) |
                         src[FI_RGBA_BLUE];
      if (c != last) {
        lastIndex = find(c);
        if (lastIndex < 0) {
          FreeImage_Unload(out);
          return nullptr;
        }
        last = c;
      }
      dst[x] = static_cast<BYTE>(lastIndex);
    }
  }
  std::copy(palette, palette + 256, FreeImage_GetPalette(out));
  return out;
}
}  // namespace

FIBITMAP* ReduceToPalette(FIBITMAP* copy24) {
  if (!copy24) return nullptr;
  if (gPngOptPalette) {
    DoEvents();
    SetStatus(Translate("Optimalisatie van kleurenpalet") + "...");
    DoEvents();
  }
  FIBITMAP* quantized = ExactPalette(copy24);
  if (!quantized) {
    quantized = FreeImage_ColorQuantizeEx(copy24, gPngOptPalette ? FIQ_NNQUANT : FIQ_WUQUANT, 256, 0,
                                          nullptr);
  }
  if (!quantized) return copy24;  // saved unchanged
  FreeImage_Unload(copy24);
  const RGBQUAD* palette = FreeImage_GetPalette(quantized);
  BYTE table[256];
  const unsigned colours = FreeImage_GetColorsUsed(quantized);
  for (unsigned i = 0; i < 256; ++i) {
    bool white = false;
    if (palette && i < colours) {
      const RGBQUAD& e = palette[i];
      white = e.rgbBlue >= 208 && e.rgbGreen >= 208 && e.rgbRed >= 208;
    }
    table[i] = (gPngWhiteTrans && white) ? 0 : gPngTransparency;
  }
  FreeImage_SetTransparencyTable(quantized, table, 256);
  return quantized;
}

namespace {
// A TIFF has no standard place for a palette's transparency (the library
// would write a second sample per pixel that readers cannot name): a palette
// that is wholly opaque is saved without it, one that is not is saved as
// red, green, blue and alpha.
FIBITMAP* TiffWithTransparency(FIBITMAP* palette) {
  if (!palette || FreeImage_GetBPP(palette) != 8 || !FreeImage_IsTransparent(palette)) return palette;
  const BYTE* table = FreeImage_GetTransparencyTable(palette);
  const unsigned count = FreeImage_GetTransparencyCount(palette);
  bool opaque = true;
  for (unsigned i = 0; table && i < count; ++i) opaque = opaque && table[i] == 255;
  if (opaque) {
    FreeImage_SetTransparent(palette, FALSE);
    return palette;
  }
  FIBITMAP* rgba = FreeImage_ConvertTo32Bits(palette);
  if (!rgba) return palette;
  FreeImage_Unload(palette);
  return rgba;
}

// A picture read from a file carries that file's EXIF tags along. The TIFF
// writer looks every EXIF tag it knows up in the file's main directory, where
// the TIFF library knows none of them, and each look-up prints "Internal
// error, unknown tag" on the console. They describe the camera or program
// that made the old file, not this picture: a TIFF is saved without them.
// Its GeoTIFF tags stay; the writer registers those.
void DropExifMetadata(FIBITMAP* bitmap) {
  for (const FREE_IMAGE_MDMODEL model : {FIMD_EXIF_MAIN, FIMD_EXIF_EXIF, FIMD_EXIF_GPS, FIMD_EXIF_MAKERNOTE,
                                         FIMD_EXIF_INTEROP, FIMD_EXIF_RAW})
    FreeImage_SetMetadata(model, bitmap, nullptr, nullptr);
}
}  // namespace

PictureSaveResult SaveBitmapAsPictureFile(FIBITMAP* bitmap, const std::string& path) {
  PictureSaveResult out;
  const auto format = PictureFormatOf(path);
  if (!format) return out;
  FIBITMAP* copy = bitmap ? FreeImage_ConvertTo24Bits(bitmap) : nullptr;
  if (!copy) {
    out.error = FreeImageMissingText();
    return out;
  }
  using D = PictureFileFormat::Depth;
  if (format->depth == D::Palette ||
      (format->depth == D::PaletteOnRequest && (gPngWhiteTrans || gPngOptPalette))) {
    copy = ReduceToPalette(copy);
    if (format->format == FIF_TIFF) copy = TiffWithTransparency(copy);
  }
  if (format->format == FIF_TIFF) DropExifMetadata(copy);
  out.ok = picfiles::SaveAtomically(copy, format->format, format->flags, path, &out.writeError);
  FreeImage_Unload(copy);
  return out;
}

FIBITMAP* NewBitmap24(int32_t width, int32_t height) {
  if (width <= 0 || height <= 0) return nullptr;
  FIBITMAP* b = FreeImage_Allocate(width, height, 24, 0, 0, 0);
  if (!b) return nullptr;
  BYTE* bits = FreeImage_GetBits(b);
  if (bits) std::memset(bits, 255, static_cast<size_t>(FreeImage_GetPitch(b)) * FreeImage_GetHeight(b));
  return b;
}

std::string FreeImageVersion() {
  const char* v = FreeImage_GetVersion();
  return v ? std::string(v) : std::string();
}

bool FreeImageAvailable() { return !FreeImageVersion().empty(); }

std::string FreeImageMissingText() { return Translate("DLL Vrije afbeelding ontbeekt"); }

std::optional<bool> TiffToJpeg(const std::string& tiffPath, const std::string& jpegPath) {
  FIBITMAP* b = LoadPictureFile(tiffPath, FIF_TIFF).bitmap;
  if (!b) return std::nullopt;
  // JPEG holds 8-bit grey or 24-bit colour: other depths (an RGBA GeoTIFF,
  // 16-bit samples) are converted to 24 bits first.
  const unsigned bpp = FreeImage_GetBPP(b);
  if (FreeImage_GetImageType(b) != FIT_BITMAP || (bpp != 8 && bpp != 24)) {
    FIBITMAP* rgb = FreeImage_ConvertTo24Bits(b);
    FreeImage_Unload(b);
    if (!rgb) return false;
    b = rgb;
  }
  const bool ok = picfiles::SaveAtomically(b, FIF_JPEG, JPEG_QUALITYGOOD, jpegPath);
  FreeImage_Unload(b);
  return ok;
}

std::optional<bool> PngToJpeg(const std::string& pngPath, const std::string& jpegPath, int32_t maxSide) {
  const std::string png = paths::ResolvePath(pngPath);
  FIBITMAP* loaded = LoadPictureFile(pngPath, FIF_PNG, 0, maxSide).bitmap;
  if (!loaded) return std::nullopt;
  FIBITMAP* rgb = FreeImage_ConvertTo24Bits(loaded);
  FreeImage_Unload(loaded);
  const bool ok = picfiles::SaveAtomically(rgb, FIF_JPEG, JPEG_QUALITYGOOD, jpegPath);
  if (rgb) FreeImage_Unload(rgb);
  if (ok) {
    // The PNG goes only once the JPEG is safely written, and never when both
    // names are one file.
    std::error_code ec;
    const std::string jpeg = paths::ResolvePath(jpegPath);
    if (!std::filesystem::equivalent(png, jpeg, ec)) paths::RemoveFile(png);
  }
  return ok;
}
