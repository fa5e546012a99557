// The size a picture file declares, read from its first bytes, for the
// formats whose decoder cannot report it without decoding every pixel: GIF
// (its logical screen and its first image), JPEG 2000 code streams (the SIZ
// segment), JP2 files (the image header box) and icons (the first image's own
// header, which the decoder trusts over the directory). The picture loader
// (picfiles.h) asks these before it lets a decoder allocate anything.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

struct DeclaredPictureSize {
  int64_t width = 0;
  int64_t height = 0;
};

// How many bytes from the start of a file the readers below look at; a header
// that does not end within them counts as unreadable.
inline constexpr size_t kPictureHeadBytes = size_t{1} << 20;

// The larger of the logical screen and the first image descriptor on each
// side. Nothing when the bytes hold no GIF signature, end before the first
// image descriptor, or hold a block that is neither an extension nor an image.
std::optional<DeclaredPictureSize> GifDeclaredSize(std::string_view head);
// The reference grid less its offset (SIZ right after SOC). Nothing for any
// other start or an offset beyond the grid.
std::optional<DeclaredPictureSize> J2kDeclaredSize(std::string_view head);
// The height and width of the "ihdr" box inside the top-level "jp2h" box.
// Nothing when no such box is found or a box length is impossible.
std::optional<DeclaredPictureSize> Jp2DeclaredSize(std::string_view head);
// The first image of an icon file: a PNG's IHDR size, or the width and half the
// height of its bitmap header (the other half is the mask). Nothing when the
// directory is not an icon's, the image lies outside what was read, or the
// header declares no positive size or a colour depth no icon has.
std::optional<DeclaredPictureSize> IcoDeclaredSize(std::string_view head);
