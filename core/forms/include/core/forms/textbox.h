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
