// The logic of the main window's picture commands: the geo-reference text
// that travels with a picture through the clipboard, and the proposal of
// the picture save dialog (type, name, filter list).
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace mainwin {

// The geo-reference of a picture on the clipboard: the four corners from
// north-west clockwise, the picture kind and its source text.
struct GeoClipboard {
  std::array<float, 4> lon{};
  std::array<float, 4> lat{};
  int16_t Pictype = 0;
  std::string Source;
};

// Ten fields, each followed by a TAB: lon1, lat1, ..., lon4, lat4 with five
// decimals, Pictype as a whole number, Source. Numbers are written with "."
// whatever the user's locale, so copies under other locales read them; a
// TAB inside the source becomes a blank so the fields stay apart.
std::string EncodeGeoClipboardText(const GeoClipboard& g);
// Reads the fields into g: a corner that does not convert (either decimal
// separator is taken) keeps its value in g; Pictype is the field's leading
// number held to 0..20; Source as it stands. A field without its TAB is
// empty (and the search starts again at the first character).
void DecodeGeoClipboardText(std::string_view text, GeoClipboard& g);

// The picture types the save dialog offers, in the order offered.
inline constexpr std::array<const char*, 7> kPictureTypes = {"bmp", "jpeg", "jpg", "png", "tif", "tiff", "gif"};

// What the save dialog is opened with for a picture named name.
struct SavePicProposal {
  std::string type;              // lower case: the proposed type
  std::string proposedName;      // the name offered (the last folder in front when it has none)
  std::string firstDescription;  // the first filter entry
  std::string filterPattern;     // its pattern, then the further entries joined by NUL
};
// The type is what follows the first "." among the last five characters of
// the file name ("bmp" without one); the entry of that type comes first.
// An unknown type gets an entry of its own in front of the seven and the
// whole name is offered.
SavePicProposal ProposeSavePic(const std::string& name, const std::string& lastFolder);
// The type of a saved path: after the first "." of its last five
// characters (lower case), and after a second "." when there is one; empty
// when there is none.
std::string SavedPictureType(const std::string& path);

}  // namespace mainwin
