/*
 * Wraps the application's clipboard for text and pictures. Each setter builds new data that
 * carries over the other kind already there, so setting text keeps a picture and the reverse. With
 * no clipboard available, setters do nothing, getters return empty values and GetFormat returns
 * false.
 */
#include "forms/clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace forms {

static QClipboard* Board() { return QGuiApplication::clipboard(); }

void Clipboard::Clear() {
  if (auto* c = Board()) c->clear();
}

void Clipboard::SetText(const std::string& text) {
  auto* c = Board();
  if (!c) return;
  auto* data = new QMimeData;
  // Only an image is carried over here; any other format on the clipboard is dropped.
  if (const QMimeData* old = c->mimeData(); old && old->hasImage()) data->setImageData(old->imageData());
  data->setText(QString::fromStdString(text));
  c->setMimeData(data);
}

std::string Clipboard::GetText() {
  auto* c = Board();
  return c ? c->text().toStdString() : std::string();
}

void Clipboard::SetData(const QImage& picture) {
  auto* c = Board();
  if (!c) return;
  auto* data = new QMimeData;
  if (const QMimeData* old = c->mimeData(); old && old->hasText()) data->setText(old->text());
  data->setImageData(picture);
  c->setMimeData(data);
}

QImage Clipboard::GetData() {
  auto* c = Board();
  return c ? c->image() : QImage();
}

bool Clipboard::GetFormat(int format) {
  auto* c = Board();
  const QMimeData* d = c ? c->mimeData() : nullptr;
  if (!d) return false;
  if (format == vbCFText) return d->hasText();
  if (format == vbCFBitmap || format == vbCFDIB) return d->hasImage();
  return false;
}

}  // namespace forms
