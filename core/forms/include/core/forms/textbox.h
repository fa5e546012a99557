// Writing a value into a text box the way the dialogs do: the text trimmed
// and selected as a whole, so the next key press replaces it.
#pragma once
#include <string>

namespace forms {
class TextBox;
}

// Sets the box's text to the value with blanks at both ends removed, then
// selects the whole text.
void SetTextSelected(const std::string& value, forms::TextBox& box);
// A number written as the program writes numbers in the user's locale
// (15 significant digits, the user's decimal separator).
void SetTextSelected(double value, forms::TextBox& box);

// The numeric text box with a range: the text read as a number in the user's
// format (no number counts as 0), the text coloured red while that number
// lies outside lower..upper and black otherwise; returns the number clamped
// (the lower bound wins when the bounds cross). The text is not changed.
double CheckRange(double lower, double upper, forms::TextBox& box);
