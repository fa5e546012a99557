// The drawing layer's numbers: scale modes, draw (mix) modes, draw and fill
// styles, and colours (RGB Longs with red in the lowest byte, system
// colours).
#pragma once
#include <cstdint>

namespace forms {

// Scale modes.
inline constexpr int vbUser = 0;
inline constexpr int vbTwips = 1;
inline constexpr int vbPoints = 2;
inline constexpr int vbPixels = 3;
inline constexpr int vbCharacters = 4;
inline constexpr int vbInches = 5;
inline constexpr int vbMillimeters = 6;
inline constexpr int vbCentimeters = 7;
inline constexpr int kTwipsPerPixel = 15;

// Draw modes (the mix modes of the drawing layer, 1..16).
inline constexpr int vbBlackness = 1;
inline constexpr int vbNotMergePen = 2;
inline constexpr int vbMaskNotPen = 3;
inline constexpr int vbNotCopyPen = 4;
inline constexpr int vbMaskPenNot = 5;
inline constexpr int vbInvert = 6;
inline constexpr int vbXorPen = 7;
inline constexpr int vbNotMaskPen = 8;
inline constexpr int vbMaskPen = 9;
inline constexpr int vbNotXorPen = 10;
inline constexpr int vbNop = 11;
inline constexpr int vbMergeNotPen = 12;
inline constexpr int vbCopyPen = 13;
inline constexpr int vbMergePenNot = 14;
inline constexpr int vbMergePen = 15;
inline constexpr int vbWhiteness = 16;

// Draw styles (pen styles).
inline constexpr int vbSolid = 0;
inline constexpr int vbDash = 1;
inline constexpr int vbDot = 2;
inline constexpr int vbDashDot = 3;
inline constexpr int vbDashDotDot = 4;
inline constexpr int vbInvisible = 5;
inline constexpr int vbInsideSolid = 6;

// Fill styles.
inline constexpr int vbFSSolid = 0;
inline constexpr int vbFSTransparent = 1;

// Colours: RGB Longs, red in the lowest byte. Values with the top bit set
// (0x80000000 | index) are system colours, resolved by SysColor.
constexpr int32_t RGB(int r, int g, int b) {
  return (r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16);
}
inline constexpr int32_t vbBlack = 0x000000;
inline constexpr int32_t vbWhite = 0xFFFFFF;
inline constexpr int32_t vbRed = 0x0000FF;
inline constexpr int32_t vbGreen = 0x00FF00;
inline constexpr int32_t vbBlue = 0xFF0000;
inline constexpr int32_t vbYellow = 0x00FFFF;
inline constexpr int32_t vbMagenta = 0xFF00FF;
inline constexpr int32_t vbCyan = 0xFFFF00;
inline constexpr int32_t vbButtonFace = static_cast<int32_t>(0x8000000F);
inline constexpr int32_t vbButtonShadow = static_cast<int32_t>(0x80000010);
inline constexpr int32_t vbButtonText = static_cast<int32_t>(0x80000012);
inline constexpr int32_t vb3DHighlight = static_cast<int32_t>(0x80000014);
inline constexpr int32_t vbWindowBackground = static_cast<int32_t>(0x80000005);
inline constexpr int32_t vbWindowText = static_cast<int32_t>(0x80000008);
inline constexpr int32_t vbHighlight = static_cast<int32_t>(0x8000000D);

// Resolves a system colour to its RGB value; plain colours pass through.
int32_t SysColor(int32_t colour);

}  // namespace forms
