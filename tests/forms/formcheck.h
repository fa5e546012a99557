// What a user sees of a form, checked control by control, for the tests that
// show a window:
//  - every caption and label text fits its control by the metrics of the
//    control's font (width, and height for wrapped and multi-line texts);
//  - no caption is covered by a control drawn over it (a later sibling, or a
//    control of a frame over the frame's caption);
//  - every control shown lies inside the form or frame that holds it (picture
//    boxes, which the windows scroll, may stand out); with
//    Options::desktopFrame, a fixed-size form sized by its outer size is
//    checked with
//    the client area a desktop leaves it under a title bar of 20 pixels and
//    borders of 4, where the window system here draws a smaller frame;
//  - the window's title bar holds its whole caption (forms::TitleBarWidth:
//    the caption in the title-bar font, the icon, three title buttons and the
//    borders);
//  - every disabled control is drawn disabled: its palette's disabled text
//    colour differs from the enabled one, and the pixels of the control differ
//    from those it would show with the enabled colours.
// Controls parked wholly outside their container (pages moved out of sight)
// and what stands on picture boxes (unit labels over a map) are passed over.
//
//   frmData& f = Open();
//   EXPECT_TRUE(formcheck::LooksRight(f));
#pragma once
#include <gtest/gtest.h>

#include <QImage>
#include <string>
#include <vector>

namespace forms {
class Form;
}

namespace formcheck {

// One thing wrong with a control: its name ("Label4", "Text7(2)") and what.
struct Fault {
  std::string control;
  std::string what;
};

struct Options {
  // Check the controls of a form sized by its outer size against the client
  // area a desktop title bar and borders leave (see above).
  bool desktopFrame = false;
};

// The faults of a shown form (events are processed first, so the layout is
// the one the user sees). A form that is not shown is one fault.
std::vector<Fault> Faults(forms::Form& form, Options options = {});

// Success when Faults finds none; otherwise the faults, one per line.
::testing::AssertionResult LooksRight(forms::Form& form, Options options = {});

// LooksRight over every loaded form that is shown now.
::testing::AssertionResult AllShownFormsLookRight();

// A picture of the form as a desktop shows it, for screenshots: its window
// (menu bar and client area) inside borders of 4 pixels under a title bar of
// 20, which holds the icon's room, the caption in the title-bar font (cut
// short with "..." where the window is too narrow for it) and three title
// buttons. A child window is taken with the frame it has here.
QImage WithTitleBar(forms::Form& form);

}  // namespace formcheck
