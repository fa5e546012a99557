/*
 * Small rules for the "keep in picture?" step and its overlay file. They set how a stored choice
 * is read back, whether to ask the user at all, and the question's caption and file name.
 */
#include "picture/outputchoice.h"

#include <cmath>

#include "core/helpers.h"
#include "core/text.h"
#include "platform/vbnum.h"

namespace picture {

int16_t KeepChoiceOnOpen(int16_t keepChoice) {
  // A stored choice of 3 falls back to 0 when opened, and every other value passes through.
  return keepChoice == 3 ? int16_t{0} : keepChoice;
}

KeepAnswer KeepAnswerOf(int16_t choice) {
  // Only 0..2 name an answer. Any other value discards.
  if (choice >= 0 && choice <= 2) return static_cast<KeepAnswer>(choice);
  return KeepAnswer::Discard;
}

KeepDecision DecideKeep(int16_t busy, bool noKeepQuestion) {
  // With nothing pending the default decision is returned. When asking is switched off, the work
  // is committed without a question.
  if (busy <= 0) return {};
  if (noKeepQuestion) return {false, KeepAnswer::Commit};
  return {true, std::nullopt};
}

std::string KeepCaption(std::string_view noun) {
  return Translate("Bewaren ") + std::string(noun) + Translate(" in afbeelding?");
}

// The name is cut at its first dot. "map.v1.txt" becomes "W_map.png", and a name without a dot
// just gets ".png" appended.
std::string OverlayPngName(std::string_view windowFileName) {
  std::string name = "W_" + FileNameOf(windowFileName);
  const size_t dot = name.find('.');
  if (dot != std::string::npos) return name.substr(0, dot + 1) + "png";
  return name + ".png";
}

}  // namespace picture
