// The station editor's label preview, in a window with the editor's boxes:
// the label placed by the position code as the maps place it, the icon
// centred under the box with its size, and what shows for a disabled unit,
// "Geen etiket" and no icon.
#include "core/globals.h"
#include "core/text.h"
#include "dialogs_fixture.h"
#include "program_icons.h"
#include "forms/controls.h"
#include "mainwin/forms/icons.h"
#include "network/forms/labelpreview.h"
#include "network/labelpreview.h"
#include "network/model.h"
#include "network/queries.h"

namespace {

// The part of the station editor that the preview works on.
class PreviewHost : public forms::Form {
 public:
  PreviewHost() : Form("frmPreviewHost") {
    Move(0, 0, 4200, 3600);
    Check1.SetCaption("Geactiveerd");
    Check1.Move(120, 120, 1800, 255);
    Check2.SetCaption("Transparant");
    Check2.Move(120, 420, 1800, 255);
    Check5.SetCaption("Geen etiket");
    Check5.Move(120, 720, 1800, 255);
    Check6.SetCaption("Small font");
    Check6.Move(1200, 1080, 1800, 255);
    Label6.Move(120, 3000, 3000, 255);
    Check1.SetValue(1);
  }
  forms::CheckBox Check1{*this, "Check1"};
  forms::CheckBox Check2{*this, "Check2"};
  forms::CheckBox Check5{*this, "Check5"};
  forms::CheckBox Check6{*this, "Check6"};
  forms::Label Label4{*this, "Label4"};
  forms::Image Image1{*this, "Image1"};
  forms::Label Label6{*this, "Label6"};
  LabelPreviewControls Controls() { return {*this, Label4, Image1, Label6, Check6, Check1, Check2, Check5}; }
};

class LabelPreviewTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    InstallSeams(WithProgramIcons());
    host = forms::New<PreviewHost>();
    host->Load();
    host->Show();
    forms::DoEvents();
    gUiFontName = "MS Sans Serif";
    gUiFontSize = 8;
    gUnitFontSize = 0;
    gUnits(1).foreColor = forms::RGB(255, 255, 0);
    gUnits(1).backColor = forms::RGB(0, 0, 128);
  }
  double Centre() const { return host->Check6.Left() + host->Check6.Width() / 2; }
  PreviewHost* host = nullptr;
};

TEST_F(LabelPreviewTest, LabelStandsAsTheMapsDrawIt) {
  struct Case {
    int code;
    LabelPlace place;
  };
  const Case cases[] = {{0, LabelPlace::Centre}, {1, LabelPlace::Right}, {2, LabelPlace::Left}, {5, LabelPlace::Left}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    gUnits(1).labelStyle = static_cast<uint8_t>(c.code << 1);
    DrawLabelPreview(host->Controls(), 1);
    const double left = host->Label4.Left(), width = host->Label4.Width();
    EXPECT_EQ(host->Label4.Caption(), "Voorbeeld");
    switch (c.place) {
      case LabelPlace::Centre: EXPECT_NEAR(left + width / 2, Centre(), 15); break;
      case LabelPlace::Right: EXPECT_NEAR(left, Centre(), 15); break;
      case LabelPlace::Left: EXPECT_NEAR(left + width, Centre(), 15); break;
    }
  }
}

TEST_F(LabelPreviewTest, IconAndCaption) {
  SetUnitIcon(1, 0);
  DrawLabelPreview(host->Controls(), 1);
  EXPECT_EQ(host->Label6.Caption(), "Geen Icoon");
  EXPECT_NEAR(host->Label4.Top(), host->Check6.Top() + 2 * host->Check6.Height(), 1);
  EXPECT_FALSE(host->Image1.Visible());
  SetUnitIcon(1, 8);  // image 7: 32 x 32
  DrawLabelPreview(host->Controls(), 1);
  EXPECT_EQ(host->Label6.Caption(), "Icoon 32x32 Pixels");
  EXPECT_TRUE(host->Image1.Visible());
  EXPECT_NEAR(host->Image1.Left() + host->Image1.Width() / 2, Centre(), 15);
  EXPECT_NEAR(host->Label4.Top(), host->Image1.Top() + host->Image1.Height(), 1);
  EXPECT_EQ(host->Label4.ForeColor(), forms::RGB(255, 255, 0));
  Screenshot(*host, "labelpreview");
  // A number beyond the images keeps the picture shown before.
  SetUnitIcon(1, 500);
  DrawLabelPreview(host->Controls(), 1);
  EXPECT_EQ(host->Image1.Picture().width(), 32);
}

TEST_F(LabelPreviewTest, WhatShowsFollowsTheBoxes) {
  SetUnitIcon(1, 3);
  host->Check5.SetValue(1);  // "Geen etiket": only the icon
  DrawLabelPreview(host->Controls(), 1);
  EXPECT_FALSE(host->Label4.Visible());
  EXPECT_TRUE(host->Image1.Visible());
  host->Check5.SetValue(0);
  host->Check1.SetValue(0);  // a disabled unit: nothing
  DrawLabelPreview(host->Controls(), 1);
  EXPECT_FALSE(host->Label4.Visible());
  EXPECT_FALSE(host->Image1.Visible());
}

}  // namespace
