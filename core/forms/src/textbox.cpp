// Text boxes filled by the dialogs.
#include "core/forms/textbox.h"

#include "forms/controls.h"
#include "core/helpers.h"
#include "core/postext.h"
#include "platform/vbnum.h"

void SetTextSelected(const std::string& value, forms::TextBox& box) {
  // Only spaces are trimmed, not tabs. For example, "  12.5 " becomes "12.5", and the whole text
  // is then selected.
  size_t b = 0, e = value.size();
  while (b < e && value[b] == ' ') ++b;
  while (e > b && value[e - 1] == ' ') --e;
  const std::string text = value.substr(b, e - b);
  box.SetText(text);
  box.SetSelStart(0);
  // The selection length counts characters, not bytes, so a multi-byte character such as ° counts
  // as one.
  box.SetSelLength(static_cast<int>(postext::CharCount(text)));
}

void SetTextSelected(double value, forms::TextBox& box) { SetTextSelected(vb::CStrDouble(value), box); }

double CheckRange(double lower, double upper, forms::TextBox& box) {
  // The text colour comes from the range check, and its value is returned to the caller.
  const RangeCheck r = CheckRangeValue(lower, upper, box.Text());
  box.SetForeColor(r.color);
  return r.value;
}
