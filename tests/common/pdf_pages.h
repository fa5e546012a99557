// Reading back a PDF file the printer object wrote: its pages, the shape of
// the first page and the first picture on it (the printer object sends each
// page's drawing as one picture and its printed text as text), decoded from
// its JPEG or deflate stream.
#pragma once
#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QString>

#include <cstring>
#include <string>

namespace pdftest {

struct PdfFacts {
  bool isPdf = false;      // starts with "%PDF"
  int pages = 0;           // objects of type /Page
  bool landscape = false;  // the first page's media box is wider than high
  QImage picture;          // the first image XObject; null when none decodes
  bool hasText = false;    // fonts are embedded: text is there as text
};

inline PdfFacts ReadPdf(const std::string& path) {
  PdfFacts out;
  QFile f(QString::fromStdString(path));
  if (!f.open(QIODevice::ReadOnly)) return out;
  const QByteArray bytes = f.readAll();
  out.isPdf = bytes.startsWith("%PDF");
  const QString text = QString::fromLatin1(bytes);
  const QRegularExpression page("/Type\\s*/Page[^s]");
  for (auto it = page.globalMatch(text); it.hasNext(); it.next()) ++out.pages;
  const auto box = QRegularExpression("/MediaBox\\s*\\[\\s*0\\s+0\\s+([0-9.]+)\\s+([0-9.]+)").match(text);
  out.landscape = box.hasMatch() && box.captured(1).toDouble() > box.captured(2).toDouble();
  out.hasText = QRegularExpression("/Type\\s*/Font\\b").match(text).hasMatch();
  const qsizetype image = bytes.indexOf("/Subtype /Image");
  if (image < 0) return out;
  const qsizetype dictEnd = bytes.indexOf(">>", image);
  const qsizetype start = bytes.indexOf("stream", dictEnd);
  const qsizetype end = bytes.indexOf("endstream", start);
  if (dictEnd < 0 || start < 0 || end < 0) return out;
  const QString dict = QString::fromLatin1(bytes.mid(image, dictEnd - image));
  qsizetype dataStart = start + 6;
  if (bytes[dataStart] == '\r') ++dataStart;
  if (bytes[dataStart] == '\n') ++dataStart;
  const QByteArray data = bytes.mid(dataStart, end - dataStart);
  const int w = QRegularExpression("/Width\\s+(\\d+)").match(dict).captured(1).toInt();
  const int h = QRegularExpression("/Height\\s+(\\d+)").match(dict).captured(1).toInt();
  if (dict.contains("/DCTDecode")) {
    out.picture = QImage::fromData(data, "JPG");
  } else if (dict.contains("/FlateDecode") && w > 0 && h > 0) {
    // zlib data behind the four-byte size qUncompress expects.
    const qsizetype size = static_cast<qsizetype>(w) * h * 3;
    QByteArray sized(4, '\0');
    sized[0] = static_cast<char>((size >> 24) & 0xFF);
    sized[1] = static_cast<char>((size >> 16) & 0xFF);
    sized[2] = static_cast<char>((size >> 8) & 0xFF);
    sized[3] = static_cast<char>(size & 0xFF);
    const QByteArray rgb = qUncompress(sized + data);
    if (rgb.size() == size) {
      QImage img(w, h, QImage::Format_RGB888);
      for (int y = 0; y < h; ++y) memcpy(img.scanLine(y), rgb.constData() + static_cast<qsizetype>(y) * w * 3, w * 3);
      out.picture = img;
    }
  }
  return out;
}

}  // namespace pdftest
