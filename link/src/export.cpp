#include "link/export.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <string_view>

#include "core/globals.h"
#include "core/pixels.h"
#include "core/startup.h"
#include "core/text.h"
#include "network/model.h"
#include "platform/codepage.h"
#include "platform/paths.h"
#include "platform/vbnum.h"
#include "terrain/landcover.h"
#include "terrain/profile.h"

namespace {

constexpr const char* kCrLf = "\r\n";
// k factor of the standard atmosphere, written when the units share no net.
constexpr double kNoNetKFactor = 1.333;

std::string Trimmed(std::string_view s) {
  const size_t b = s.find_first_not_of(' ');
  if (b == std::string_view::npos) return {};
  const size_t e = s.find_last_not_of(' ');
  return std::string(s.substr(b, e - b + 1));
}

// "Versie <major>.<minor>" from the program's version text.
std::string VersionLine() {
  const std::string_view v = kProgramVersion;
  const size_t dot1 = v.find('.');
  const size_t dot2 = v.find('.', dot1 + 1);
  return Translate("Versie ") + std::string(v.substr(0, dot1)) + "." +
         std::string(v.substr(dot1 + 1, dot2 == std::string_view::npos ? std::string_view::npos : dot2 - dot1 - 1));
}

}  // namespace

std::string ComposeProfileText(int16_t unitA, int16_t unitB, int16_t net) {
  const int n = static_cast<int>(gProfile[1]);
  if (n < 3 || n > kMaxProfileIntervals) return {};
  const UnitRecord& a = gUnits(unitA);
  const UnitRecord& b = gUnits(unitB);
  gProfile[3] = a.elev;
  gProfile[n + 3] = b.elev;
  const bool withNet = net >= 1;

  std::string t;
  const auto line = [&t](const std::string& s) { t += s + kCrLf; };
  line(gProductLine);
  line(VersionLine());
  for (const char* s : {"** Gegevens aan de linkerzijde **", " Naam", " Antennehoogte (m)",
                        "** Gegevens aan de rechterzijde **", " Naam", " Antennehoogte (m)",
                        "** Verbindingsgegevens **", " Frequentie (GHz)", " Aardkrommings factor",
                        "** Pad profiel **",
                        " Registreert: Afstand(km) Hoogte(m) Kleur(0-15) Hoogte(m) Padverlies(dB) [ Geog.Breedte(°) "
                        "Geogr.Lengte(°) Xmap Ymap RadiosignaalHoogte(m) Vrije ruimte(m) EersteFresnel(m) Ratio ]"})
    line(Translate(s));
  line("Start");
  line(Trimmed(a.name));
  line(FormatSigned(gLink.HeightA, "0.000"));
  line(Trimmed(b.name));
  line(FormatSigned(gLink.HeightB, "0.000"));
  if (withNet) {
    line(FormatSigned(gLink.FreqMHz / 1000, "0.000000"));
    line(FormatSigned(1 / (1 - 0.04665 * std::exp(gLink.Refractivity / 179.3)), "0.000000000"));
  } else {
    line(" 0 ");
    line(vb::Format(kNoNetKFactor, "0.000"));
  }

  if (gProfileLimit == 0) {
    for (int i = 0; i <= n; ++i) {
      const uint8_t cls = gProfileCover[i + 3];
      t += vb::Format(i * gProfile[2] / 1000, "0000.000") + "\t" + FormatSigned(gProfile[i + 3], "0000.0") + "\t " +
           std::to_string(cls) + " \t " + vb::CStrDouble(GetLandCoverHeight(cls)) + " \t" +
           vb::Format(std::max(0.0, gProfileLoss[i + 3]), "000.0") + kCrLf;
    }
  } else {
    std::string points;
    ExtractGreatCircleProfile(a.lat, a.lon, a.elev + gLink.HeightA, b.lat, b.lon, b.elev + gLink.HeightB,
                              gProfileLimit, 1, &points);
    t += points;
  }
  return t;
}

bool ExportProfileText(const std::string& path, int16_t unitA, int16_t unitB, int16_t net) {
  std::string text;
  try {
    text = ComposeProfileText(unitA, unitB, net);
  } catch (const std::exception&) {
    return false;  // a unit outside the table
  }
  if (text.empty()) return false;
  return paths::WriteFileAtomic(path, cp::ToCp1252(text));
}
