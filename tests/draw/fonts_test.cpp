// The fonts the program draws with: font names to installed families, and a
// font asked for by its name resolving to that family even when fontconfig
// prefers another one. This binary runs under its own fontconfig file, made
// before the application starts, that points the generic families and the
// names the program uses at "DejaVu Serif".
#include <gtest/gtest.h>

#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "draw/fontnames.h"
#include "draw/surface.h"
#include "gui_env.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kPreferred = "DejaVu Serif";

// The fontconfig file of this binary, in a folder of its own that goes when
// the binary ends.
class FontconfigFile {
 public:
  FontconfigFile() {
    dir_ = fs::temp_directory_path() / ("ksv_fonts_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    std::ofstream f(dir_ / "fonts.conf");
    f << "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n<fontconfig>\n"
         "  <dir>/usr/share/fonts</dir>\n  <dir>/usr/local/share/fonts</dir>\n"
         "  <cachedir>"
      << (dir_ / "cache").string() << "</cachedir>\n  <cachedir>/var/cache/fontconfig</cachedir>\n";
    for (const char* family :
         {"sans-serif", "serif", "monospace", "Arial", "MS Sans Serif", "Courier New", "Times New Roman"})
      f << "  <match target=\"pattern\"><test qual=\"any\" name=\"family\"><string>" << family
        << "</string></test><edit name=\"family\" mode=\"prepend\" binding=\"strong\"><string>" << kPreferred
        << "</string></edit></match>\n";
    f << "</fontconfig>\n";
    ::setenv("FONTCONFIG_FILE", (dir_ / "fonts.conf").c_str(), 1);
  }
  ~FontconfigFile() {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

 private:
  fs::path dir_;
};

// Made at start-up, before the test environment makes the application.
const FontconfigFile kFontconfig;

TEST(FontNames, TheProgramsNamesStandForInstalledFamiliesOfTheSameWidths) {
  const struct {
    const char* name;
    const char* family;
  } cases[] = {
      {"MS Sans Serif", "Liberation Sans"},
      {"ms sans serif", "Liberation Sans"},
      {"  Arial ", "Liberation Sans"},
      {"Microsoft Sans Serif", "Liberation Sans"},
      {"Small Fonts", "Liberation Sans"},
      {"", "Liberation Sans"},  // the forms' default
      {"Courier New", "Liberation Mono"},
      {"COURIER", "Liberation Mono"},
      {"Times New Roman", "Liberation Serif"},
      {"MS Serif", "Liberation Serif"},
      {"DejaVu Sans", "DejaVu Sans"},  // a font the user chose stays
      {"URW Bookman", "URW Bookman"},
  };
  for (const auto& c : cases) EXPECT_EQ(forms::InstalledFontFamily(c.name), c.family) << c.name;
}

TEST(FontNames, EveryFontHasFallbacksOfItsKind) {
  using V = std::vector<std::string>;
  EXPECT_EQ(forms::FontFamilies("Arial"), (V{"Liberation Sans", "DejaVu Sans"}));
  EXPECT_EQ(forms::FontFamilies("Courier New"), (V{"Liberation Mono", "DejaVu Sans Mono"}));
  EXPECT_EQ(forms::FontFamilies("Times New Roman"), (V{"Liberation Serif", "DejaVu Serif"}));
  // A name not installed here falls to the sans-serif families, never to
  // what fontconfig would pick for it.
  EXPECT_EQ(forms::FontFamilies("Tahoma"), (V{"Tahoma", "Liberation Sans", "DejaVu Sans"}));
}

TEST(FontNames, AFontResolvesToItsFamilyWhateverFontconfigPrefers) {
  // The file is in effect: a plain request for a generic family gets the
  // preferred font.
  QFont generic(QStringLiteral("sans-serif"));
  generic.setPixelSize(11);
  ASSERT_EQ(QFontInfo(generic).family(), kPreferred);

  const struct {
    const char* name;
    const char* family;
  } cases[] = {
      {"MS Sans Serif", "Liberation Sans"},  {"Arial", "Liberation Sans"},
      {"Courier New", "Liberation Mono"},    {"Times New Roman", "Liberation Serif"},
      {"Small Fonts", "Liberation Sans"},    {"No Such Font Here", "Liberation Sans"},
  };
  for (const auto& c : cases) {
    forms::Font f;
    f.Name = c.name;
    EXPECT_EQ(QFontInfo(forms::ToQFont(f)).family().toStdString(), c.family) << c.name;
    EXPECT_EQ(QFontInfo(forms::NamedQFont(c.name)).family().toStdString(), c.family) << c.name;
  }
  // The width of a caption is that of the family, wherever the program runs.
  forms::Font msSans;
  QFont liberation(QStringLiteral("Liberation Sans"));
  liberation.setPixelSize(forms::ToQFont(msSans).pixelSize());
  liberation.setHintingPreference(QFont::PreferFullHinting);
  liberation.setStyleStrategy(QFont::StyleStrategy(QFont::NoAntialias | QFont::NoSubpixelAntialias));
  const QString caption = QStringLiteral("Dekking berekenen");
  EXPECT_EQ(QFontMetrics(forms::ToQFont(msSans)).horizontalAdvance(caption),
            QFontMetrics(liberation).horizontalAdvance(caption));
}

TEST(FontNames, TheApplicationsDefaultFontIsTheFormsDefault) {
  const QFont before = QGuiApplication::font();
  forms::UseProgramFontAsDefault();
  EXPECT_EQ(QFontInfo(QGuiApplication::font()).family(), QStringLiteral("Liberation Sans"));
  EXPECT_EQ(QGuiApplication::font().pixelSize(), 11);  // 8.25 points at 96 dpi
  QGuiApplication::setFont(before);
}

}  // namespace
