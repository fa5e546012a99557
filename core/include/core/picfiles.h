// Picture files through FreeImage: the checked opening of a picture file,
// the format from the file name, saving a bitmap as BMP, ICO, JPEG, PNG, TIFF
// or GIF (PNG and GIF, and TIFF on request, as 256 colours with a
// transparency table so that white map areas can be transparent in
// overlays), a white 24-bit bitmap, and the TIFF and PNG to JPEG conversions.
//
// Bitmaps are FreeImage handles (nullptr = none); whoever receives one frees
// it with FreeImage_Unload. Files are written whole or not at all.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/pictureheader.h"
#include "core/pixels.h"

struct FIBITMAP;

// How a file name's extension is saved: FreeImage format number, save flags
// and whether the picture is reduced to a palette.
struct PictureFileFormat {
  int format;       // 0 BMP, 1 ICO, 2 JPEG, 13 PNG, 18 TIFF, 25 GIF
  int flags;        // 256 good JPEG quality, 2048 TIFF without compression
  enum class Depth { Rgb24, Palette, PaletteOnRequest } depth;
};

// Opening a picture file: the one way the programs decode a picture from a
// file, so that no file makes them allocate more than they can hold. Before
// any pixel is decoded the path must name an ordinary file (never a folder,
// pipe or device), of a format recognised by its content (or the format
// given), whose header declares at most maxSide pixels on each side
// (kMaxPixelArraySide unless the caller knows a smaller bound, such as a map
// tile's size); a format whose size cannot be read without decoding it (other
// than GIF and JPEG 2000, which are read by pictureheader.h) is refused. The
// decoded bitmap is checked once more. Flags are the FreeImage load flags; an
// icon is always loaded with its mask as transparency.
struct PictureLoad {
  FIBITMAP* bitmap = nullptr;  // the receiver frees it; nullptr on failure
  std::string error;           // the user's message (exclamation style) when it failed
};
inline constexpr int kPictureFormatByContent = -1;
PictureLoad LoadPictureFile(const std::string& path, int format = kPictureFormatByContent, int flags = 0,
                            int32_t maxSide = kMaxPixelArraySide);
// The checks LoadPictureFile makes before it decodes a pixel, on their own:
// "" when they pass, else the message LoadPictureFile would give, naming the
// file as shownAs (the path when empty). A file that arrives from elsewhere
// (a downloaded map tile) is checked this way against its own bound before
// anything decodes or converts it.
std::string CheckPictureFile(const std::string& path, int32_t maxSide, int format = kPictureFormatByContent,
                             const std::string& shownAs = {});
// The size a picture file's header declares, read as LoadPictureFile reads it
// without decoding a pixel; nothing for a file that is no picture, or of a
// format whose size cannot be read that way.
std::optional<DeclaredPictureSize> DeclaredPictureFileSize(const std::string& path);
// "<path> afbeelding werd niet herkend", translated: a file that is no
// picture, or one that did not decode.
std::string PictureNotRecognisedText(const std::string& path);

// The format of a path: its last four characters, or the last three when the
// four begin with ".", in any letter case ("x.PNG" is a PNG picture).
std::optional<PictureFileFormat> PictureFormatOf(std::string_view path);

// Saves a bitmap (any depth; not freed) in the format of the path's
// extension, through a 24-bit working copy. GIF and PNG always, TIFF when
// gPngWhiteTrans or gPngOptPalette is on, are quantized to 256 colours (the
// neural-net quantizer with gPngOptPalette, with a status text, else Wu's)
// and get a 256-entry transparency table: 0 for entries whose blue, green
// and red are all 208 or more while gPngWhiteTrans is on, gPngTransparency
// for every other. An unknown extension fails without a message; no working
// copy (no bitmap) fails with FreeImageMissingText() as the message the
// caller shows (critical style); a refused save fails without one. A
// picture that was encoded but could not be written (a full disk, a
// read-only file, a folder without rights) fails with the system's reason in
// writeError (an errno value, see paths::WriteFailedText) and no message:
// the caller says it.
struct PictureSaveResult {
  bool ok = false;
  std::string error;
  int writeError = 0;
  explicit operator bool() const { return ok; }
};
PictureSaveResult SaveBitmapAsPictureFile(FIBITMAP* bitmap, const std::string& path);

// The quantize-and-transparency step on its own: returns the 8-bit bitmap
// (the 24-bit copy is freed) or the copy itself when quantizing fails.
FIBITMAP* ReduceToPalette(FIBITMAP* copy24);

// A new 24-bit bitmap with every byte 255 (white), or nullptr.
FIBITMAP* NewBitmap24(int32_t width, int32_t height);

// True when the library answers its version query with a text.
bool FreeImageAvailable();
// The library's version text ("" when it gives none).
std::string FreeImageVersion();
// "DLL Vrije afbeelding ontbeekt", translated.
std::string FreeImageMissingText();

// A TIFF saved as JPEG (good quality): true or false as the save went; empty
// when the TIFF does not load.
std::optional<bool> TiffToJpeg(const std::string& tiffPath, const std::string& jpegPath);
// A PNG converted to 24 bits and saved as JPEG: true or false as the save
// went; empty when the PNG does not load, or declares more than maxSide
// pixels on a side (LoadPictureFile). The PNG is deleted only after the JPEG
// was written (and never when both paths name the same file).
std::optional<bool> PngToJpeg(const std::string& pngPath, const std::string& jpegPath,
                              int32_t maxSide = kMaxPixelArraySide);

namespace picfiles {
// Writes a bitmap in a FreeImage format with flags through memory and an
// atomic save: true when the whole file was written. When the encoded
// picture could not be written, writeError (when given) gets the reason
// (paths::LastWriteError); it stays 0 when the encoding failed.
bool SaveAtomically(FIBITMAP* bitmap, int format, int flags, const std::string& path, int* writeError = nullptr);
}  // namespace picfiles
