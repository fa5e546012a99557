// The toolkit's clipboard object: text and pictures.
#pragma once
#include <QImage>
#include <string>

namespace forms {

inline constexpr int vbCFText = 1;
inline constexpr int vbCFBitmap = 2;
inline constexpr int vbCFDIB = 8;

struct Clipboard {
  static void Clear();
  static void SetText(const std::string& text);
  static std::string GetText();
  // Adds a picture (the text, if any, stays).
  static void SetData(const QImage& picture);
  static QImage GetData();
  // Whether data of a format (vbCFText, vbCFBitmap, vbCFDIB) is there.
  static bool GetFormat(int format);
};

}  // namespace forms
