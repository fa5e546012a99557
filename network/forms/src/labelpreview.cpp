// The station editor's label preview.
#include "network/forms/labelpreview.h"

#include <QImage>

#include "core/forms/wintext.h"
#include "core/globals.h"
#include "core/text.h"
#include "formhelpers.h"
#include "forms/controls.h"
#include "forms/form.h"
#include "network/forms/editorseams.h"
#include "network/labelpreview.h"
#include "network/model.h"
#include "network/queries.h"

using netforms::Skip;

// Nothing is drawn for a unit outside the table. With a nonzero gUnitFontSize, the label takes the
// editor's font name at the UI size plus 3; otherwise it takes the UI font.
void DrawLabelPreview(const LabelPreviewControls& c, int16_t unit) {
  if (!gUnits.InRange(unit)) return;
  const UnitRecord u = gUnits(unit);
  Skip([&] {
    forms::Font f = c.label.GetFont();
    if (gUnitFontSize != 0) {
      f.Name = c.editor.GetFont().Name;
      f.Size = gUiFontSize + 3;
    } else {
      f.Name = gUiFontName;
      f.Size = gUiFontSize;
    }
    if (f.Charset != gCharset) f.Charset = gCharset;
    c.label.SetFont(f);
  });
  Skip([&] {
    c.label.SetCaption("Voorbeeld");
    c.label.SetAutoSize(true);
  });
  std::vector<QImage> icons;
  Skip([&] {
    const NetEditorSeams& s = CurrentNetEditorSeams();
    // Without an icon source the list stays empty, so every icon number of 1 or more counts as
    // unknown.
    if (s.unitIcons) icons = s.unitIcons();
  });
  int16_t icon = 0;
  Skip([&] { icon = GetUnitIcon(unit); });
  // An icon number of 0 or less clears the picture, one from 1 to the icon count shows image icon
  // - 1, and a larger number leaves the previous picture.
  const bool known = icon >= 1 && icon <= static_cast<int>(icons.size());
  Skip([&] {
    if (icon < 1)
      c.image.SetPicture(QImage());
    else if (known)
      c.image.SetPicture(icons[static_cast<size_t>(icon - 1)]);
  });
  LabelPreviewIn in;
  in.labelStyle = u.labelStyle;
  in.icon = icon;
  in.iconCount = static_cast<int>(icons.size());
  in.iconWidth = c.image.Width();
  in.iconHeight = c.image.Height();
  in.enabled = c.enabled.Value() == 1;
  in.transparent = c.transparent.Value() == 1;
  in.noLabel = c.noLabel.Value() == 1;
  in.boxLeft = c.smallFont.Left();
  in.boxTop = c.smallFont.Top();
  in.boxWidth = c.smallFont.Width();
  in.boxHeight = c.smallFont.Height();
  in.labelWidth = c.label.Width();
  // The layout is computed from the three check boxes, the smallFont box and the label's width
  // after AutoSize.
  const LabelPreviewOut o = LayoutLabelPreview(in);
  Skip([&] {
    c.label.SetLeft(o.labelLeft);
    c.label.SetTop(o.labelTop);
    c.label.SetVisible(o.labelVisible);
    c.label.SetBackStyle(o.opaque ? 1 : 0);
    c.label.SetForeColor(u.foreColor);
    c.label.SetBackColor(u.backColor);
  });
  Skip([&] {
    // Without an icon the image is not moved. Otherwise the caption reports the shown picture's
    // pixel size, such as "Icoon 32x32 Pixels".
    if (icon < 1) {
      c.iconCaption.SetCaption(Translate("Geen Icoon"));
    } else {
      c.image.Move(o.imageLeft, o.imageTop);
      const QImage& pic = c.image.Picture();
      c.iconCaption.SetCaption(Translate("Icoon ") + std::to_string(pic.width()) + "x" + std::to_string(pic.height()) +
                               Translate(" Pixels"));
    }
    c.image.SetVisible(o.imageVisible);
  });
}
