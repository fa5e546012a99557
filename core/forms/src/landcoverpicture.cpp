/*
 * Draws a 16 × 16 land-cover icon: three trees with trunks on a ground strip, struck through with
 * a red diagonal when land cover is not in use. ApplyLandCoverPicture places this icon on a form
 * only while gLandCoverIcon is set, choosing the crossed or plain version from gUseLandCover.
 */
#include "core/forms/landcoverpicture.h"

#include <QPainter>

#include "core/globals.h"
#include "forms/forms.h"

QImage LandCoverIcon(bool inUse) {
  QImage img(16, 16, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  const QColor brown(150, 100, 50);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(30, 120, 40));
  for (QPointF c : {QPointF(4, 7), QPointF(9, 5), QPointF(12, 9)}) p.drawEllipse(c, 3.2, 3.2);
  p.fillRect(QRectF(3.5, 9, 1, 4), brown);
  p.fillRect(QRectF(8.5, 7, 1, 5), brown);
  p.fillRect(QRectF(11.5, 11, 1, 3), brown);
  p.fillRect(QRectF(0, 14, 16, 2), QColor(120, 90, 50));
  if (!inUse) {
    p.setPen(QPen(QColor(210, 40, 40), 2));
    p.drawLine(QPointF(2, 2), QPointF(14, 14));
  }
  return img;
}

void ApplyLandCoverPicture(forms::Form& form) {
  // Clear of every caption, wherever the dialog has room for it.
  if (gLandCoverIcon) form.SetPicture(LandCoverIcon(gUseLandCover), forms::Form::PicturePlace::ClearOfControls);
}
