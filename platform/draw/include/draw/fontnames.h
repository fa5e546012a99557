// The font families the program draws and writes with. Forms, pictures and
// settings name fonts as the program was designed with them ("MS Sans Serif",
// "Arial", "Courier New", "Times New Roman", ...); those names stand for the
// installed families of the same character widths (the Liberation fonts),
// with the DejaVu fonts of the same kind behind them. Every font the program
// makes asks for these families by name, so a machine's extra fonts or its
// fontconfig preferences never change a caption's width, a legend or a map
// label. A name of no known kind (a font the user chose) is asked for as it
// stands, with the sans-serif families behind it.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace forms {

inline constexpr const char* kSansFamily = "Liberation Sans";
inline constexpr const char* kSerifFamily = "Liberation Serif";
inline constexpr const char* kMonoFamily = "Liberation Mono";

// The installed family a font name stands for: the Liberation family of its
// kind for the known names (any letter case, blanks around ignored; an empty
// name is the forms' default "MS Sans Serif"), the name itself otherwise.
std::string InstalledFontFamily(std::string_view name);

// The families a font asks for, in order: the family the name stands for,
// then the fallbacks of its kind (for a name of no known kind, the
// sans-serif ones).
std::vector<std::string> FontFamilies(std::string_view name);

}  // namespace forms
