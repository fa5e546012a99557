/*
 * Moves the GPS options between the global settings and a GpsOptionsForm. GpsOptionsFromSettings
 * sets the form's flags from status bits and turns the numbers into text, and ApplyGpsOptions
 * writes the form back. It rebuilds the status word from the same bit table and clamps each number
 * text into its range.
 */
#include "live/options.h"

#include <algorithm>

#include "core/globals.h"
#include "core/optionbits.h"
#include "platform/strings.h"
#include "platform/vbnum.h"

namespace live {

namespace {

// The bits of the check boxes and option buttons, in one table.
struct Bit {
  bool GpsOptionsForm::*field;
  int32_t bit;
};
// Both directions walk this one table, so a new flag needs only one entry here to be read and
// written.
constexpr Bit kBits[] = {
    {&GpsOptionsForm::tcpSource, kGpsTcpSource}, {&GpsOptionsForm::useChecksum, kGpsUseChecksum},
    {&GpsOptionsForm::useGga, kGpsUseGga},       {&GpsOptionsForm::liveInput, kGpsLiveInput},
    {&GpsOptionsForm::sendOwn, kGpsSendOwn},     {&GpsOptionsForm::shareUdp, kGpsShareUdp},
    {&GpsOptionsForm::redrawTimed, kGpsRedrawTimed}, {&GpsOptionsForm::logOn, kGpsLogOn},
    {&GpsOptionsForm::drawTrack, kGpsDrawMode2}, {&GpsOptionsForm::recordAll, kGpsRecordAll},
};

// The leading number of a text, clamped; a text beyond any number (1E999)
// clamps like a large one.
double Clamped(const std::string& text, double lo, double hi) { return std::clamp(vb::Val(text), lo, hi); }

}  // namespace

std::string OptionNumberText(double value, bool single) {
  // A single value is narrowed to float and written with 7 digits, so a stored 0.1f shows as 0.1
  // rather than the 15-digit expansion of its double value.
  return vb::GeneralForm(single ? static_cast<double>(static_cast<float>(value)) : value, single ? 7 : 15, '.', true);
}

GpsOptionsForm GpsOptionsFromSettings(int highestUnit) {
  // This also rewrites the global: a unit above highestUnit (itself capped at 32767) or below 0 is
  // pulled into range before the form shows it.
  gGpsUnit = static_cast<int16_t>(std::clamp<int>(gGpsUnit, 0, std::max(0, std::min(highestUnit, 32767))));
  GpsOptionsForm f;
  for (const Bit& b : kBits) f.*b.field = (gGpsStatus & b.bit) != 0;
  f.speed9600 = gGpsSpeed == kSpeedHigh;
  f.unit = gGpsUnit;
  f.serial = OptionNumberText(gGpsSerial, false);
  f.udp = gGpsUdp;
  f.port = OptionNumberText(gGpsPort, false);
  f.ttl = OptionNumberText(gGpsTtl, false);
  f.tx = OptionNumberText(gGpsTx, true);
  f.draw = OptionNumberText(gGpsDraw, true);
  f.log = gGpsLog;
  f.play = OptionNumberText(gGpsPlay, true);
  f.host = gLocalGpsHost;
  f.hostPort = OptionNumberText(gLocalGpsPort, false);
  return f;
}

void ApplyGpsOptions(const GpsOptionsForm& f) {
  int32_t status = 0;
  for (const Bit& b : kBits) {
    if (f.*b.field) status |= b.bit;
  }
  // The whole word is replaced, so any bit not listed in kBits is cleared.
  gGpsStatus = status;
  // A serial text that does not convert to a 16-bit integer leaves the old port number unchanged.
  if (const auto serial = vb::ToInt16(vb::Val(f.serial))) gGpsSerial = *serial;
  gGpsSpeed = f.speed9600 ? kSpeedHigh : kSpeedLow;
  gGpsUnit = static_cast<int16_t>(std::clamp(f.unit, 0, 32767));
  gGpsUdp = str::Trim(f.udp);
  // Out-of-range text such as 1E999 clamps to the maximum instead of failing.
  gGpsPort = vb::CLng(Clamped(f.port, kUdpPortMin, kUdpPortMax));
  gGpsTtl = vb::CInt(Clamped(f.ttl, kTtlMin, kTtlMax));
  gGpsTx = static_cast<float>(Clamped(f.tx, kIntervalMin__s, kIntervalMax__s));
  gGpsDraw = static_cast<float>(Clamped(f.draw, kIntervalMin__s, kIntervalMax__s));
  gGpsLog = f.log;
  gGpsPlay = static_cast<float>(Clamped(f.play, kPlayMin__s, kPlayMax__s));
  gLocalGpsHost = str::Trim(f.host);
  gLocalGpsPort = vb::CLng(Clamped(f.hostPort, kUdpPortMin, kUdpPortMax));
}

}  // namespace live
