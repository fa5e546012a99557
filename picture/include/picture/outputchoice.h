// Where a drawn result goes (committed into its picture, moved into a new
// picture window, left on screen uncommitted, removed), and the name of the
// transparent overlay picture of a combined plot.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace picture {

enum class KeepAnswer : int16_t { Commit = 0, NewPicture = 1, Temporary = 2, Discard = 3 };

// The stored choice the dialog opens with: "Niet bewaren" (3) is never
// offered again, so it becomes 0; 0..2 stay. A value outside 0..3 stays too:
// it selects no option, and OK without a click then discards.
int16_t KeepChoiceOnOpen(int16_t keepChoice);
// What a stored choice does: 0, 1 and 2 as themselves, any other "Niet bewaren".
KeepAnswer KeepAnswerOf(int16_t choice);

// The decision without the dialog: no task running gives no answer at all
// (the drawing stays uncommitted); gNoKeepQuestion commits; otherwise the
// dialog must be asked (empty optional in `answer`, ask = true).
struct KeepDecision {
  bool ask = false;
  std::optional<KeepAnswer> answer;
};
KeepDecision DecideKeep(int16_t busy, bool noKeepQuestion);

// The caption of the keep dialog: "Bewaren " + noun + " in afbeelding?"
// (translated parts).
std::string KeepCaption(std::string_view noun);

// "W_" + the file-name part of a map window's name, cut after its first "."
// and given "png" (or ".png" appended when it has none).
std::string OverlayPngName(std::string_view windowFileName);

}  // namespace picture
