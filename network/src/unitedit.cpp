// What the station editor stores into a unit.
#include "network/unitedit.h"

#include <algorithm>

#include "bridge.h"
#include "platform/codepage.h"
#include "platform/strings.h"

using str::Trim;

// The position code is the masked bits shifted down by one; any code above kLabelLeft reads as
// kLabelLeft, so the result never exceeds kLabelLeft.
int LabelPositionOf(uint8_t style) {
  const int code = (style & kLabelPositionMask) >> 1;
  return std::min(code, static_cast<int>(kLabelLeft));
}

// A position outside 0 .. kLabelLeft is clamped before it is shifted into the mask's bits; every
// style bit outside kLabelPositionMask is kept as it was.
uint8_t WithLabelPosition(uint8_t style, int position) {
  const int p = std::clamp(position, 0, static_cast<int>(kLabelLeft));
  return static_cast<uint8_t>((style & ~kLabelPositionMask) | (p << 1));
}

// Sets or clears the one flag and leaves every other style bit unchanged; WithNoLabel below works
// the same way on kLabelHidden.
uint8_t WithTransparent(uint8_t style, bool on) {
  return static_cast<uint8_t>((style & ~kLabelTransparent) | (on ? kLabelTransparent : 0));
}

uint8_t WithNoLabel(uint8_t style, bool on) {
  return static_cast<uint8_t>((style & ~kLabelHidden) | (on ? kLabelHidden : 0));
}

// Enabling only adds kUnitEnabled. Disabling keeps just the bits in kUnitFlagsKeptWhenDisabled, so
// any other flag is lost and is not brought back by enabling again.
int16_t WithEnabled(int16_t flags, bool on) {
  return on ? static_cast<int16_t>(flags | kUnitEnabled) : static_cast<int16_t>(flags & kUnitFlagsKeptWhenDisabled);
}

// The typed text is trimmed and fitted to kUnitNameLen before it is stored; the return value is
// the stored name trimmed again, so it shows whatever FixedText did to it.
std::string StoreUnitName(int16_t unit, const std::string& typed) {
  UnitRecord& u = gUnits(unit);
  u.name = FixedText(Trim(typed), kUnitNameLen);
  return Trim(u.name);
}

// Normalises the stored name in place; returns the trimmed text, not the fixed-length stored form.
std::string TrimUnitName(int16_t unit) {
  UnitRecord& u = gUnits(unit);
  const std::string t = Trim(u.name);
  u.name = FixedText(t, kUnitNameLen);
  return t;
}

// Pairs with RestoreUnitSnapshot, which writes these three copies back.
UnitSnapshot TakeUnitSnapshot(int16_t unit) {
  UnitSnapshot s;
  s.record = gUnits(unit);
  s.icon = gUnitIcon(unit);
  s.text = gUnitText(unit);
  return s;
}

// Net memberships are not part of the snapshot, so they stay as they are when it is restored.
void RestoreUnitSnapshot(int16_t unit, const UnitSnapshot& snapshot) {
  UnitRecord& u = gUnits(unit);
  uint8_t& icon = gUnitIcon(unit);
  std::string& text = gUnitText(unit);
  u = snapshot.record;
  icon = snapshot.icon;
  text = snapshot.text;
}

// Gives a blank name, foreground 0xFFFFFF, background 0, flags 1, and a zero position, elevation
// and label style. The unit's text and icon are cleared, and it is taken out of every net 1 ..
// gNets.UBound().
void ResetUnit(int16_t unit) {
  UnitRecord& u = gUnits(unit);
  u.name = FixedText("", kUnitNameLen);
  u.foreColor = 0xFFFFFF;
  u.backColor = 0;
  u.flags = 1;
  u.lon = 0;
  u.lat = 0;
  u.elev = 0;
  u.labelStyle = 0;
  u.locked = 0;
  gUnitText(unit).clear();
  gUnitIcon(unit) = 0;
  for (int16_t n = 1; n <= gNets.UBound(); ++n) gNetMember(n, unit) = 0;
}

// Copies colours, flags, label style and icon from unit from; names, positions, texts and nets are
// not copied. An empty selection means every other unit; otherwise selected[u - 1] picks unit u,
// and units past the vector's end are skipped. An out-of-range from does nothing.
void ApplyUnitStyle(int16_t from, const std::vector<bool>& selected) {
  if (!gUnits.InRange(from)) return;
  const UnitRecord src = gUnits(from);
  const uint8_t icon = gUnitIcon(from);
  for (int16_t u = 1; u <= gUnits.UBound(); ++u) {
    if (u == from) continue;
    if (!selected.empty() && (static_cast<size_t>(u) > selected.size() || !selected[u - 1])) continue;
    UnitRecord& d = gUnits(u);
    d.foreColor = src.foreColor;
    d.flags = src.flags;
    d.backColor = src.backColor;
    d.labelStyle = src.labelStyle;
    gUnitIcon(u) = icon;
  }
}

// Both sides go through cp::Lower, so the substring match ignores case. The result has one flag
// per entry, in the same order. An empty search matches every entry, because find of an empty
// string succeeds.
std::vector<bool> SearchUnitList(const std::vector<std::string>& entries, const std::string& search) {
  const std::string s = cp::Lower(search);
  std::vector<bool> hit(entries.size());
  for (size_t i = 0; i < entries.size(); ++i)
    hit[i] = cp::Lower(entries[i]).find(s) != std::string::npos;
  return hit;
}
