// Pixels between picture boxes, arrays, bitmaps and the clipboard, offscreen.
#include <FreeImage.h>
#include <QClipboard>
#include <QGuiApplication>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <optional>

#include "core/forms/pictures.h"
#include "core/picfiles.h"
#include "core/ui.h"
#include "forms/controls.h"
#include "forms/form.h"
#include "forms/formcheck.h"
#include "forms/picturebox.h"
#include "platform/seams.h"
#include "qt_app.h"

namespace fs = std::filesystem;

namespace {

// A form of two borderless picture boxes; Picture1 matches the 4 x 3 array that Sample builds, so
// a round trip through it neither crops nor pads.
class frmBoxes : public forms::Form {
 public:
  frmBoxes() : Form("frmBoxes") {
    Move(0, 0, 3000, 3000);
    Picture1.SetBorderStyle(0);
    Picture1.Move(0, 0, 60, 45);  // 4 x 3 pixels
    Picture2.SetBorderStyle(0);
    // Picture2 is twice Picture1's size and sits 600 twips lower, so the two boxes never overlap;
    // tests that show a bitmap in it resize it to that bitmap.
    Picture2.Move(0, 600, 120, 90);
  }
  forms::PictureBox Picture1{*this, "Picture1"};
  forms::PictureBox Picture2{*this, "Picture2"};
};

// Each test gets a freshly loaded frmBoxes. TearDown checks the shown forms, unloads, lets the
// events run and only then restores the seams, so the unload still sees the same seams as the
// test.
class PicturesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    f_ = forms::New<frmBoxes>();
    f_->Load();
    // Default-constructed picture window seams are held for the whole test; a test that needs
    // hooks stacks its own SeamGuard on top, and that guard ends first.
    noWindows_.emplace(SetPictureWindowSeams, PictureWindowSeams{});
  }
  void TearDown() override {
    EXPECT_TRUE(formcheck::AllShownFormsLookRight());  // what the test left shown
    f_->Unload();
    forms::DoEvents();
    noWindows_.reset();
  }
  // Held in an optional because the guard can only be made in SetUp, after the form exists, and
  // must end at a chosen point in TearDown.
  std::optional<ksv::SeamGuard<PictureWindowSeams>> noWindows_;
  frmBoxes* f_ = nullptr;
};

// Puts r in bits 16-23, g in bits 8-15 and b in bits 0-7: Bgr(40, 50, 7) is 0x283207.
uint32_t Bgr(int r, int g, int b) {
  return static_cast<uint32_t>(b) | (static_cast<uint32_t>(g) << 8) | (static_cast<uint32_t>(r) << 16);
}

// Each pixel of the 4 x 3 array differs: red follows the column and green the row, so (4, 3) is
// Bgr(160, 150, 7) = 0xA09607. A swapped axis or a flipped row shows up as a mismatch.
PixelArray Sample() {
  PixelArray p;
  // EXPECT rather than ASSERT, because gtest's ASSERT macros can only be used in functions
  // returning void.
  EXPECT_TRUE(AllocPixelArray(p, 4, 3));
  for (int y = 1; y <= 3; ++y)
    for (int x = 1; x <= 4; ++x) p(x, y) = Bgr(x * 40, y * 50, 7);
  return p;
}

TEST_F(PicturesTest, ArrayThroughTheBoxAndBack) {
  PixelArray in = Sample();
  int32_t rop = 0;
  // With a rop of 0, DibToPicture writes back the operation it used, and it leaves the box in
  // pixel scale.
  ASSERT_TRUE(DibToPicture(f_->Picture1, in, rop));
  EXPECT_EQ(rop, 0xCC0020);
  EXPECT_EQ(f_->Picture1.ScaleMode(), forms::vbPixels);
  PixelArray out;
  ASSERT_TRUE(PictureToDib(f_->Picture1, out, false));
  ASSERT_EQ(out.Width(), 4);
  ASSERT_EQ(out.Height(), 3);
  for (int y = 1; y <= 3; ++y)
    for (int x = 1; x <= 4; ++x) EXPECT_EQ(out(x, y), in(x, y)) << x << "," << y;
  PixelArray up;
  // With true the rows come back bottom first, so the first row of up is the last row of in.
  ASSERT_TRUE(PictureToDib(f_->Picture1, up, true));
  EXPECT_EQ(up(1, 1), in(1, 3));
}

// A second draw with 0xEE0086 ORs the new pixels into those already there: at (2, 2), 0x506407 |
// 0x010208 gives 0x51660F.
TEST_F(PicturesTest, SourcePaintCombines) {
  PixelArray a = Sample();
  int32_t rop = 0;
  DibToPicture(f_->Picture1, a, rop);
  PixelArray b;
  AllocPixelArray(b, 4, 3);
  for (int y = 1; y <= 3; ++y)
    for (int x = 1; x <= 4; ++x) b(x, y) = Bgr(1, 2, 8);
  // The rop is taken by non-const reference, so it has to be a named variable and not a literal.
  int32_t paint = 0xEE0086;
  DibToPicture(f_->Picture1, b, paint);
  PixelArray out;
  PictureToDib(f_->Picture1, out, false);
  EXPECT_EQ(out(2, 2), a(2, 2) | b(2, 2));
}

TEST_F(PicturesTest, BoxToBitmapAndShowBitmap) {
  PixelArray in = Sample();
  int32_t rop = 0;
  DibToPicture(f_->Picture1, in, rop);
  // A rectangle of all zeros takes the whole box, which gives a 4 pixel wide, 24-bit bitmap.
  FIBITMAP* b = PictureRectToFreeImage(f_->Picture1, nullptr, 0, 0, 0, 0);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(FreeImage_GetWidth(b), 4u);
  EXPECT_EQ(FreeImage_GetBPP(b), 24u);
  PixelArray fromBitmap;
  ASSERT_TRUE(FreeImageToDib(b, fromBitmap, false));
  EXPECT_EQ(fromBitmap(3, 2), in(3, 2));
  // A part of the box; the old bitmap is freed by the call.
  FIBITMAP* part = PictureRectToFreeImage(f_->Picture1, b, 1, 1, 2, 2);
  // The rectangle starts at offset 1, 1 of the box while arrays are 1-based, so the part's first
  // pixel is in(2, 2).
  ASSERT_NE(part, nullptr);
  PixelArray partPixels;
  FreeImageToDib(part, partPixels, false);
  EXPECT_EQ(partPixels(1, 1), in(2, 2));
  // Shown in the second box, which takes the bitmap's size.
  ASSERT_TRUE(ShowFreeImage(f_->Picture2, part));
  EXPECT_EQ(f_->Picture2.PixelWidth(), 2);
  EXPECT_EQ(f_->Picture2.PixelHeight(), 2);
  PixelArray shown;
  PictureToDib(f_->Picture2, shown, false);
  // The part covers columns and rows 2-3 of in, so its pixel (2, 2) is in(3, 3).
  EXPECT_EQ(shown(2, 2), in(3, 3));
  // b was already freed by the call that made part, so part is the only bitmap left for the test
  // to unload.
  FreeImage_Unload(part);
  EXPECT_FALSE(ShowFreeImage(f_->Picture2, nullptr));
}

// A bitmap of each depth is shown as its pixel array reads: 24 and 32 bits
// straight from the bitmap, a palette through the array.
TEST_F(PicturesTest, ShownBitmapHasThePixelsOfItsArrayAtEveryDepth) {
  PixelArray in = Sample();
  int32_t rop = 0;
  ASSERT_TRUE(DibToPicture(f_->Picture1, in, rop));
  FIBITMAP* b24 = PictureRectToFreeImage(f_->Picture1, nullptr, 0, 0, 0, 0);
  ASSERT_NE(b24, nullptr);
  for (const unsigned bpp : {24u, 32u, 8u}) {
    SCOPED_TRACE(bpp);
    // The 24-bit case is cloned so every depth hands the loop a bitmap of its own to unload at the
    // end.
    FIBITMAP* b = bpp == 24 ? FreeImage_Clone(b24) : bpp == 32 ? FreeImage_ConvertTo32Bits(b24)
                                                                : FreeImage_ConvertTo8Bits(b24);
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(FreeImage_GetBPP(b), bpp);
    PixelArray want;
    // The expected pixels are read from the converted bitmap itself, so colours that the palette
    // conversion changes do not fail the comparison.
    ASSERT_TRUE(FreeImageToDib(b, want, false));
    ASSERT_TRUE(ShowFreeImage(f_->Picture2, b));
    PixelArray shown;
    ASSERT_TRUE(PictureToDib(f_->Picture2, shown, false));
    ASSERT_EQ(shown.Width(), 4);
    ASSERT_EQ(shown.Height(), 3);
    for (int y = 1; y <= 3; ++y)
      for (int x = 1; x <= 4; ++x) EXPECT_EQ(shown(x, y), want(x, y)) << x << "," << y;
    // Only the 24 and 32-bit bitmaps must still carry the original colours; the 8-bit conversion
    // need not keep them.
    if (bpp != 8) EXPECT_EQ(shown(4, 1), in(4, 1));
    FreeImage_Unload(b);
  }
  FreeImage_Unload(b24);
}

// The status hook lives only in the inner block, so the normal status seam is back before the
// recorded lines are checked.
TEST_F(PicturesTest, BitmapTooLargeForAnArrayShowsWhyInTheStatusLine) {
  std::vector<std::string> status;
  {
    UiSeams ui = CurrentUiSeams();
    ui.status = [&status](const std::string& t) { status.push_back(t); };
    ksv::SeamGuard guard(SetUiSeams, ui);
    // 12001 pixels by 1 is more than a pixel array takes. The box refuses it and puts exactly one
    // status line naming both sizes.
    FIBITMAP* wide = FreeImage_Allocate(12001, 1, 24, 0, 0, 0);
    ASSERT_NE(wide, nullptr);
    EXPECT_FALSE(ShowFreeImage(f_->Picture2, wide));
    FreeImage_Unload(wide);
  }
  ASSERT_EQ(status.size(), 1u);
  const std::string& t = status[0];
  // rfind with position 0 only matches at the very start, so this checks that the text begins with
  // the marker.
  EXPECT_EQ(t.rfind("*** ", 0), 0u) << t;
  EXPECT_NE(t.find(" W=12001 H=1 ***"), std::string::npos) << t;
  EXPECT_EQ(t.find('\r'), std::string::npos) << t;  // no line break inside the line
  EXPECT_EQ(t.find('\n'), std::string::npos) << t;
}

// Copying 4 x 3 pixels onto 8 x 6 doubles each pixel: in(2, 2) fills 0-based columns and rows 2-3
// of Picture2, which are out(3, 3) to out(4, 4).
TEST_F(PicturesTest, StretchCopyDoublesPixels) {
  PixelArray in = Sample();
  int32_t rop = 0;
  DibToPicture(f_->Picture1, in, rop);
  StretchCopy(f_->Picture1, f_->Picture2, 0, 0, 4, 3, 0, 0, 8, 6, 0xCC0020);
  PixelArray out;
  // Only Picture1 was put in pixel scale by DibToPicture, so Picture2 is set by hand before it is
  // read back.
  f_->Picture2.SetScaleMode(forms::vbPixels);
  PictureToDib(f_->Picture2, out, false);
  EXPECT_EQ(out(3, 3), in(2, 2));
  EXPECT_EQ(out(4, 4), in(2, 2));
}

TEST_F(PicturesTest, Clipboard) {
  // The clipboard is cleared first so that the first paste finds nothing and must leave the hooks
  // uncalled.
  QGuiApplication::clipboard()->clear();
  int sets = 0, clears = 0;
  PictureWindowSeams hooks;
  hooks.picSet = [&](forms::Form&) { ++sets; };
  hooks.picCls = [&](forms::Form&) { ++clears; };
  ksv::SeamGuard guard(SetPictureWindowSeams, hooks);
  PasteClipboardPicture(f_->Picture2);  // nothing on the clipboard: nothing happens
  EXPECT_EQ(sets, 0);
  PixelArray in = Sample();
  int32_t rop = 0;
  DibToPicture(f_->Picture1, in, rop);
  CopyPictureToClipboard(f_->Picture1, 0, 0, 0, 0);
  const QImage img = QGuiApplication::clipboard()->image();
  // Some offscreen platforms keep no clipboard image; the test is then skipped rather than failed.
  if (img.isNull()) GTEST_SKIP() << "no clipboard on this platform";
  EXPECT_EQ(img.width(), 4);
  // QImage pixels are 0-based, so (1, 1) is in(2, 2); the mask drops the alpha byte.
  EXPECT_EQ(img.pixel(1, 1) & 0xFFFFFFu, in(2, 2));
  PasteClipboardPicture(f_->Picture2);
  EXPECT_EQ(sets, 1);
  EXPECT_EQ(clears, 1);
}

// After RefreshPicture, Cls clears only what is drawn over the picture, so the line drawn before
// the refresh still reads back at pixel (1, 0).
TEST_F(PicturesTest, RefreshPictureKeepsTheDrawing) {
  f_->Picture1.SetScaleMode(forms::vbPixels);
  f_->Picture1.Line(0, 0, 3, 0, 0x0000FF);
  RefreshPicture(f_->Picture1);  // not a picture window's box: the box keeps it
  EXPECT_FALSE(f_->Picture1.Picture().isNull());
  f_->Picture1.Cls();
  EXPECT_EQ(f_->Picture1.Point(1, 0), 0x0000FF);
}

TEST_F(PicturesTest, SavePictureFileFromTheBox) {
  // The directory name carries the process id so that runs in parallel do not write into each
  // other's files.
  const fs::path dir = fs::temp_directory_path() / ("ksv_pics_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  PixelArray in = Sample();
  int32_t rop = 0;
  DibToPicture(f_->Picture1, in, rop);
  // The source flag is taken by reference, hence a named variable; true saves the box's own
  // pixels.
  bool fromBox = true;
  ASSERT_TRUE(SavePictureFile(f_->Picture1, (dir / "box.bmp").string(), fromBox));
  PixelArray back;
  ASSERT_TRUE(LoadImageFile((dir / "box.bmp").string(), back));
  EXPECT_EQ(back(4, 3), in(4, 3));
  // The extension in any letter case; an unknown one writes nothing.
  ASSERT_TRUE(SavePictureFile(f_->Picture1, (dir / "box.BMP").string(), fromBox));
  ASSERT_TRUE(LoadImageFile((dir / "box.BMP").string(), back));
  EXPECT_EQ(back(4, 3), in(4, 3));
  EXPECT_FALSE(SavePictureFile(f_->Picture1, (dir / "box.txt").string(), fromBox));
  EXPECT_FALSE(fs::exists(dir / "box.txt"));
  // The window's own bitmap.
  FIBITMAP* dib = NewBitmap24(5, 5);
  PictureWindowSeams hooks;
  hooks.windowBitmap = [dib](forms::PictureBox&) { return dib; };
  ksv::SeamGuard guard(SetPictureWindowSeams, hooks);
  // With false the saved pixels come from the windowBitmap hook; the bitmap stays the test's to
  // free afterwards.
  bool fromWindow = false;
  ASSERT_TRUE(SavePictureFile(f_->Picture1, (dir / "win.bmp").string(), fromWindow));
  ASSERT_TRUE(LoadImageFile((dir / "win.bmp").string(), back));
  EXPECT_EQ(back.Width(), 5);
  EXPECT_NE(FreeImage_GetWidth(dib), 0u);  // still the window's
  FreeImage_Unload(dib);
  fs::remove_all(dir);
}

}  // namespace

// Without a bitmap of the window nothing is saved and the window side says why.
TEST_F(PicturesTest, SaveWithoutAWindowBitmapShowsTheMissingMessage) {
  // The message box hook records each text and style and answers 1 without waiting.
  std::vector<std::pair<std::string, int>> shown;
  UiSeams ui = CurrentUiSeams();
  ui.msgBox = [&](const std::string& text, int style, const std::string&) {
    shown.emplace_back(text, style);
    return 1;
  };
  ksv::SeamGuard guard(SetUiSeams, ui);
  const fs::path path =
      fs::temp_directory_path() / ("ksv_nobitmap_" + std::to_string(::getpid()) + ".png");
  // The fixture's default-constructed seams give no windowBitmap hook, so there is no window
  // bitmap to save.
  bool fromBox = false;
  EXPECT_FALSE(SavePictureFile(f_->Picture1, path.string(), fromBox));
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].first, "DLL Vrije afbeelding ontbeekt");
  EXPECT_EQ(shown[0].second, 16);
  EXPECT_FALSE(fs::exists(path));
}
