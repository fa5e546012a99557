/*
 * Builds the two export forms of a link between two units, a KML document and a tab-separated text
 * profile, and writes either one to a file. Both forms start with PutProfileEnds, which checks the
 * interval count in gProfile[1] and overwrites the first and last profile elevations with the
 * units' ground elevations. The KML form then refills gProfileGeo with a great-circle profile at
 * antenna height before LinkKmlText reads it. The text form reads gProfile, gProfileCover and
 * gProfileLoss directly, or asks the extractor for ready-made rows. ExportLink picks the form from
 * the file extension, and both writers turn table exceptions into a false result.
 */
#include "link/export.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <string_view>

#include "core/globals.h"
#include "core/helpers.h"
#include "core/pixels.h"
#include "core/startup.h"
#include "core/text.h"
#include "link/details.h"
#include "network/csvset.h"
#include "network/model.h"
#include "platform/appdirs.h"
#include "platform/codepage.h"
#include "platform/paths.h"
#include "platform/vbnum.h"
#include "terrain/landcover.h"
#include "terrain/profile.h"

namespace {

// Every emitted line ends with this pair, in both the KML and the text output.
constexpr const char* kCrLf = "\r\n";
// k factor of the standard atmosphere, written when the units share no net.
constexpr double kNoNetKFactor = 1.333;

// Strips only spaces, not tabs, and an all-space or empty input gives an empty string; for example
// "  A1 " gives "A1".
std::string Trimmed(std::string_view s) {
  const size_t b = s.find_first_not_of(' ');
  if (b == std::string_view::npos) return {};
  const size_t e = s.find_last_not_of(' ');
  return std::string(s.substr(b, e - b + 1));
}

// "Versie <major>.<minor>" from the program's version text.
std::string VersionLine() {
  const std::string_view v = kProgramVersion;
  // For example "3.12.5" gives dot1 1 and dot2 4, so the line ends in "3.12"; with only one dot
  // the minor part runs to the end of the text.
  const size_t dot1 = v.find('.');
  const size_t dot2 = v.find('.', dot1 + 1);
  return Translate("Versie ") + std::string(v.substr(0, dot1)) + "." +
         std::string(v.substr(dot1 + 1, dot2 == std::string_view::npos ? std::string_view::npos : dot2 - dot1 - 1));
}


// "b0" and the class colour as the RGB Long gives it (blue, green, red), six
// upper-case hexadecimal digits.
std::string ClassColorText(uint8_t cls) {
  static const char* const kHex = "0123456789ABCDEF";
  // Only the low 24 bits of the class colour are kept, and the loop writes them from the highest
  // nibble down; a colour of 0x0000FF gives "b00000FF".
  const uint32_t c = static_cast<uint32_t>(LandCoverColor(cls)) & 0xFFFFFFu;
  std::string s = "b0";
  for (int shift = 20; shift >= 0; shift -= 4) s += kHex[(c >> shift) & 0xF];
  return s;
}

// The common start of an export: false (gProfile untouched) when the profile
// has fewer than 3 intervals; else the units' ground elevations at both ends.
bool PutProfileEnds(int16_t unitA, int16_t unitB) {
  // gProfile[1] holds the interval count and gProfile[3] the first of n + 1 elevations, so index n
  // + 3 is the far end.
  const int n = static_cast<int>(gProfile[1]);
  if (n < 3 || n > kMaxProfileIntervals) return false;
  const double elevA = gUnits(unitA).elev;
  const double elevB = gUnits(unitB).elev;
  gProfile[3] = elevA;
  gProfile[n + 3] = elevB;
  return true;
}

}  // namespace

// Reads only globals: gProfileGeo must already hold count + 1 points from A to B, and gProfile[1]
// times the spacing in gProfile[2] gives the path length in metres used as the camera range.
// Returns an empty string when no geometry is loaded, otherwise the whole document passed through
// ToUtf8.
std::string LinkKmlText(int16_t unitA, int16_t unitB, int16_t net, const std::string& windowCaption) {
  if (gProfileGeo.empty()) return {};
  const UnitRecord& a = gUnits(unitA);
  const UnitRecord& b = gUnits(unitB);
  const bool withNet = net >= 1;
  const std::string netName = withNet ? Trimmed(gNets(net).name) : std::string();
  const int count = static_cast<int>(gProfileGeo.size()) - 1;
  const double length = gProfile[1] * gProfile[2];

  std::string title = Trimmed(a.name) + " - " + Trimmed(b.name);
  if (withNet) title += " [" + netName + "]";
  // With a net the description holds gLinkLines[0] to [3], with the net name after the first line;
  // without a net it is only the rounded distance in km.
  const std::string description =
      withNet ? gLinkLines[0] + kCrLf + netName + kCrLf + gLinkLines[1] + kCrLf + gLinkLines[2] + kCrLf + gLinkLines[3]
              : vb::Format(gLinkDistance, "0") + " km";
  // The camera looks at the middle point: count 5 gives 2.5, which nearbyint rounds to 2 under the
  // default rounding mode. The heading gAzimuthAB - 90 looks across the path rather than along it.
  const ProfileGeoPoint& mid = gProfileGeo[static_cast<size_t>(std::nearbyint(count / 2.0))];
  const std::string view = "<LookAt><altitudeMode>absolute</altitudeMode><longitude>" + KmlNumber(mid.lon) +
                           "</longitude><latitude>" + KmlNumber(mid.lat) + "</latitude><altitude>" +
                           KmlNumber(mid.rayHeight) + "</altitude><range>" + KmlNumber(length) +
                           "</range><tilt>80.0</tilt><heading>" + KmlNumber(gAzimuthAB - 90) +
                           "</heading></LookAt>";

  std::string t;
  const auto line = [&t](const std::string& s) { t += s + kCrLf; };
  line(XmlUtf8Header() + "<kml xmlns=\"http://www.opengis.net/kml/2.2\"><Document><name>" + XmlEscape(title) +
       "</name>");
  line("<description>" + XmlEscape(description) + "</description>");
  line(view);

  // Each end gets a camera whose range is the larger of a fiftieth of the path length and that
  // end's antenna height. It also gets a point at the ray height and a vertical line from the
  // ground up to that point.
  const auto placemark = [&](int16_t unit, const ProfileGeoPoint& p, double height, double heading) {
    line("<Placemark><name>" + XmlEscape(Trimmed(gUnits(unit).name)) + "</name>");
    line("<LookAt><altitudeMode>absolute</altitudeMode><longitude>" + KmlNumber(p.lon) + "</longitude><latitude>" +
         KmlNumber(p.lat) + "</latitude><altitude>" + KmlNumber(p.rayHeight) + "</altitude>");
    line("<range>" + KmlNumber(std::max(length / 50, height)) + "</range><tilt>70.0</tilt><heading>" +
         KmlNumber(heading) + "</heading></LookAt>");
    line("<description>" + XmlEscape(UnitText(unit, 2)) + "</description>");
    line("<Style><LineStyle><color>ffff0000</color><width>5</width></LineStyle>");
    line("<IconStyle><Icon><href>" + XmlEscape(appdirs::ProgramFolder() + "/" + kLinkKmlIconFile) +
         "</href></Icon></IconStyle></Style>");
    line("<MultiGeometry><Point><altitudeMode>absolute</altitudeMode>");
    line("<coordinates>" + KmlCoord(p.lon, p.lat, p.rayHeight) + "</coordinates></Point>");
    line("<LineString><altitudeMode>absolute</altitudeMode><coordinates>");
    line(KmlCoord(p.lon, p.lat, p.ground));
    line(KmlCoord(p.lon, p.lat, p.rayHeight) + "</coordinates></LineString></MultiGeometry></Placemark>");
  };
  // The two end cameras are turned 20 degrees off their azimuths, in opposite directions.
  placemark(unitA, gProfileGeo.front(), gLink.HeightA, gAzimuthAB - 20);
  placemark(unitB, gProfileGeo.back(), gLink.HeightB, gAzimuthBA + 20);

  line("<Folder><name>" + XmlEscape(windowCaption) + "</name><Placemark><name>" + Translate("Straalrichting") +
       "</name>");
  line(view);
  line("<Style><LineStyle><color>c0ff0000</color><width>3</width></LineStyle></Style>");
  line("<LineString><altitudeMode>absolute</altitudeMode><coordinates>");
  // The ray line joins the ray height of every profile point from A to B.
  for (const ProfileGeoPoint& p : gProfileGeo) line(KmlCoord(p.lon, p.lat, p.rayHeight));
  line("</coordinates></LineString></Placemark>");

  if (withNet) {
    // One Fresnel placemark: the label factor and suffix, its KML style, the multiple of the first
    // Fresnel radius drawn, and whether the outline is closed.
    struct Zone {
      double factor;
      const char* suffix;
      const char* style;
      double scale;   // of the first Fresnel radius
      bool ring;      // up along the top, back along the bottom
    };
    const char* const kOuterStyle =
        "<visibility>0</visibility><Style><LineStyle><color>b00000ff</color><width>2</width></LineStyle></Style>";
    // The 0.6 zone draws only its lower edge. The full first, second and third zones are closed
    // outlines with radii scaled by 1, the square root of 2 and the square root of 3, and the last
    // two start hidden. Their names come out as 0.6F1, 1.0F1, 1.0F2 and 1.0F3.
    const Zone zones[] = {
        {0.6, "F1", "<Style><LineStyle><color>b000ff00</color><width>2</width></LineStyle></Style>", 0.6, false},
        {1, "F1", "<Style><LineStyle><color>b000ffff</color><width>2</width></LineStyle></Style>", 1, true},
        {1, "F2", kOuterStyle, 1.4142135623731, true},
        {1, "F3", kOuterStyle, 1.73205080756888, true},
    };
    for (const Zone& z : zones) {
      line("<Placemark><name>" + vb::Format(z.factor, "0.0") + z.suffix + "</name>");
      line(view);
      line(z.style);
      line("<LineString><altitudeMode>absolute</altitudeMode><coordinates>");
      if (z.ring) {
        for (const ProfileGeoPoint& p : gProfileGeo) line(KmlCoord(p.lon, p.lat, p.rayHeight + z.scale * p.fresnel1));
      }
      // For a ring the lower edge runs back from B to A after the upper edge ran from A to B, so
      // the line closes on itself; otherwise the edge runs once from A to B.
      for (int i = z.ring ? count : 0; z.ring ? i >= 0 : i <= count; i += z.ring ? -1 : 1) {
        const ProfileGeoPoint& p = gProfileGeo[static_cast<size_t>(i)];
        line(KmlCoord(p.lon, p.lat, p.rayHeight - z.scale * p.fresnel1));
      }
      line("</coordinates></LineString></Placemark>");
    }
  }
  line("</Folder>");

  // One placemark for each land-cover class that has a positive height and occurs on at least one
  // profile point, drawn as vertical bars from the ground to the ground plus that height.
  if (gUseLandCover) {
    line("<Folder><name>" + Translate("Stoffering") + "</name>");
    for (int j = 0; j < kLandCoverClasses; ++j) {
      const double h = GetLandCoverHeight(static_cast<int16_t>(j));
      if (h <= 0) continue;
      const bool occurs = std::any_of(gProfileGeo.begin(), gProfileGeo.end(),
                                      [j](const ProfileGeoPoint& p) { return p.cls == j; });
      if (!occurs) continue;
      line("<Placemark><name>" + XmlEscape(gLandCoverNames[static_cast<size_t>(j)]) + "</name>");
      line(view);
      line("<visibility>1</visibility><Style><LineStyle><color>" + ClassColorText(static_cast<uint8_t>(j)) +
           "</color><width>10</width></LineStyle></Style><MultiGeometry>");
      for (const ProfileGeoPoint& p : gProfileGeo) {
        if (p.cls != j) continue;
        line("<LineString><altitudeMode>absolute</altitudeMode><coordinates>" + KmlCoord(p.lon, p.lat, p.ground) +
             KmlCoord(p.lon, p.lat, p.ground + h) + "</coordinates></LineString>");
      }
      line("</MultiGeometry></Placemark>");
    }
    line("</Folder>");
  }
  line("</Document></kml>");
  return ToUtf8(t);
}

// PutProfileEnds runs first and can refuse the profile before any extraction. The point count is
// gProfileLimit when it is set, else the interval count, and the ray runs between the two antenna
// tops. Geometry of any size other than count + 1 points gives an empty result.
std::string ComposeLinkKml(int16_t unitA, int16_t unitB, int16_t net, const std::string& windowCaption) {
  if (!PutProfileEnds(unitA, unitB)) return {};
  const UnitRecord& a = gUnits(unitA);
  const UnitRecord& b = gUnits(unitB);
  const int count = gProfileLimit != 0 ? gProfileLimit : static_cast<int>(gProfile[1]);
  ExtractGreatCircleProfile(a.lat, a.lon, a.elev + gLink.HeightA, b.lat, b.lon, b.elev + gLink.HeightB, count, -1);
  if (gProfileGeo.size() != static_cast<size_t>(count) + 1) return {};
  return LinkKmlText(unitA, unitB, net, windowCaption);
}

bool IsKmlPath(const std::string& path) {
  // Compares only the last three characters, ignoring case, so "link.KML" passes and no dot is
  // required.
  return path.size() >= 3 && cp::Lower(path.substr(path.size() - 3)) == "kml";
}

bool ExportLink(const std::string& path, int16_t unitA, int16_t unitB, int16_t net,
                const std::string& windowCaption) {
  // Any other extension writes the text profile, which has no use for the window caption.
  if (!IsKmlPath(path)) return ExportProfileText(path, unitA, unitB, net);
  std::string text;
  try {
    text = ComposeLinkKml(unitA, unitB, net, windowCaption);
  } catch (const std::exception&) {
    return false;  // a unit or net outside the table
  }
  if (text.empty()) return false;
  // An empty composition means the profile was refused, so nothing is written.
  return paths::WriteFileAtomic(path, text);
}

// Writes the product and version lines, translated labels, both ends' names and antenna heights,
// the frequency and k factor, then one row for each profile point. Returns an empty string when
// PutProfileEnds refuses the profile.
std::string ComposeProfileText(int16_t unitA, int16_t unitB, int16_t net) {
  if (!PutProfileEnds(unitA, unitB)) return {};
  const int n = static_cast<int>(gProfile[1]);
  const UnitRecord& a = gUnits(unitA);
  const UnitRecord& b = gUnits(unitB);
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
    // Frequency is stored in MHz and written in GHz. The k factor comes from the refractivity: N =
    // 315 gives exp(315 / 179.3) ≈ 5.794, so 1 / (1 - 0.2703) ≈ 1.370.
    line(FormatSigned(1 / (1 - 0.04665 * std::exp(gLink.Refractivity / 179.3)), "0.000000000"));
  } else {
    // Without a net the frequency field holds 0 and the k factor is the fixed 1.333.
    line(" 0 ");
    line(vb::Format(kNoNetKFactor, "0.000"));
  }

  if (gProfileLimit == 0) {
    // Rows i = 0..n give the distance in km from the metre spacing in gProfile[2], then the
    // elevation, land-cover class, that class's height and the path loss clamped at zero,
    // separated by tabs.
    for (int i = 0; i <= n; ++i) {
      const uint8_t cls = gProfileCover[i + 3];
      t += vb::Format(i * gProfile[2] / 1000, "0000.000") + "\t" + FormatSigned(gProfile[i + 3], "0000.0") + "\t " +
           std::to_string(cls) + " \t " + vb::CStrDouble(GetLandCoverHeight(cls)) + " \t" +
           vb::Format(std::max(0.0, gProfileLoss[i + 3]), "000.0") + kCrLf;
    }
  } else {
    // With a point limit the extractor, in mode 1, writes its own rows into points at that
    // resolution in place of the stored profile.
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
  // The text is converted to code page 1252 before writing, whereas the KML goes out as UTF-8.
  return paths::WriteFileAtomic(path, cp::ToCp1252(text));
}
