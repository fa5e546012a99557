/*
 * Builds a network report as a list of layout items: text, tab stops, colours, row marks and line
 * ends. A window renders these items directly, while ReportText flattens them into space-padded
 * plain text. ReportInputsFromGlobals gathers the titles, map data and lookup callbacks, and
 * ReportContent adds a general part for multi-net printed or file reports, then one block per net
 * with a member matrix. NetBlock sets gTopology for each net it lists. SaveReportFile writes
 * either KML or the flattened text, then opens the file.
 */
#include "analysis/report.h"

#include <QDateTime>
#include <algorithm>
#include <cctype>

#include "analysis/netkml.h"
#include "core/globals.h"
#include "core/helpers.h"
#include "core/pixels.h"
#include "core/postext.h"
#include "core/text.h"
#include "core/ui.h"
#include "network/queries.h"
#include "platform/constants.h"
#include "platform/paths.h"
#include "platform/strings.h"
#include "platform/vbnum.h"
#include "terrain/grid.h"

namespace analysis {
namespace {

const std::string kCrLf = "\r\n";
const std::string kDashes(75, '-');
constexpr int kNameColumn = 21;
constexpr int kHeightColumn = 66;
constexpr int kMatrixColumn = 28;
constexpr int kCellWidth = 3;
constexpr int kSystemColumn = 42;
constexpr int kAntennaColumn = 66;
constexpr int kDirectionColumn = 74;
constexpr int kSystemNameChars = 20;
constexpr int kMemberSystemChars = 18;
constexpr int16_t kStarTopology = 1;
constexpr uint8_t kRoleIndexMask = 3;

// Collects ReportItem entries in order. Colour and RowTop are recorded only for the window target,
// since flattening to text ignores them.
class Items {
 public:
  explicit Items(bool window) : window_(window) {}
  void Text(std::string t) { items_.push_back({ReportItem::Kind::Text, std::move(t), 0, 0}); }
  void Tab(int col) { items_.push_back({ReportItem::Kind::Tab, {}, col, 0}); }
  void Colour(int32_t rgb) {
    if (window_) items_.push_back({ReportItem::Kind::Colour, {}, 0, rgb});
  }
  void RowTop() {
    if (window_) items_.push_back({ReportItem::Kind::RowTop, {}, 0, 0});
  }
  void Row(int i) { items_.push_back({ReportItem::Kind::Row, {}, i, 0}); }
  void LineEnd() { items_.push_back({ReportItem::Kind::LineEnd, {}, 0, 0}); }
  std::vector<ReportItem> Take() { return std::move(items_); }

 private:
  bool window_;
  std::vector<ReportItem> items_;
};

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}
std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

uint8_t Entry(const LinkMatrix& mx, int16_t n, int16_t a, int16_t b) { return mx.InRange(n, a, b) ? mx(n, a, b) : 0; }

float AntennaHeightIn(const NetworkModel& m, int16_t n, int16_t u) {
  if (!m.netAntHeight.InRange(n, u)) return 0;
  if (m.netAntHeight(n, u) != 0) return m.netAntHeight(n, u);
  const int16_t s = m.netSystem(n, u);
  return m.systems.InRange(s) ? m.systems(s).antHeight : 0;
}

void GeneralPart(Items& out, const NetworkModel& m, const ReportInputs& in) {
  // East-west extent is the map size scaled by columns over rows and by 1 / cos(latitude): 10 km
  // on a 200 x 100 grid at latitude 60 gives 40 km. It is 0 when there are no rows.
  const double ew = in.gridRows > 0 ? in.mapSizeKm * static_cast<double>(in.gridColumns) / in.gridRows /
                                          std::cos(in.mapLat * kDegToRad)
                                    : 0;
  std::string t = kCrLf + in.title + kCrLf;
  t += Translate("Rapport gegenereerd op ") + in.time + Translate(" op ") + in.date + kCrLf;
  t += kDashes + kCrLf + Translate("Algemene informatie") + kCrLf + kDashes + kCrLf;
  t += Translate("Net bestand ") + Upper(in.netFile) + kCrLf;
  t += Translate("Kaart bestand ") + Upper(in.mapFile) + kCrLf;
  t += Translate(" Kaart midden ") + FormatLatDms(in.mapLat) + " " + FormatLonDms(in.mapLon) + " " +
       FormatLocator(in.mapLon, in.mapLat) + kCrLf;
  t += Translate(" Kaart grootte ") + vb::Format(in.mapSizeKm, "0.0 km ") + gHemNorth + "-" + gHemSouth + ", " +
       vb::Format(ew, "0.00 ") + gHemEast + "-" + gHemWest + kCrLf;
  t += kDashes + kCrLf + Translate("Actieve stations informatie") + kCrLf + kDashes;
  out.Text(t);

  out.Text(kCrLf + Translate("Naam"));
  out.Tab(kNameColumn);
  out.Text(Translate("Locatie"));
  out.Tab(kHeightColumn);
  out.Text(Translate("Hoogte") + kCrLf);
  for (int16_t u = 1; u <= m.UnitCount(); ++u) {
    const UnitRecord& r = m.units(u);
    // A unit is listed only if the onMap callback is set and accepts its position, and the unit is
    // enabled.
    if (!(in.onMap && in.onMap(r.lon, r.lat)) || (r.flags & kUnitEnabled) == 0) continue;
    out.Text(kCrLf + str::Trim(r.name));
    out.Tab(kNameColumn);
    out.Text(FormatLatDms(r.lat) + " " + FormatLonDms(r.lon) + " " + FormatLocator(r.lon, r.lat));
    out.Tab(kHeightColumn);
    out.Text(FormatSigned(r.elev, "0.0m"));
  }

  out.Text(kCrLf + kDashes + kCrLf + Translate("Systemen") + kCrLf + kDashes);
  const bool printer = in.target == ReportTarget::Printer;
  const struct {
    int column;
    const char* printerHead;
    const char* fileHead;
  } cols[] = {{21, "Vermogen Tx", "Vermogen Tx"}, {31, "Verlies", "verlies"},   {37, "Verlies (+)", "Verlies (+)"},
              {47, "Rx drempel", "Rx drempel"},   {57, "Ant. W.", "Ant. V."},   {65, "Ant. Type", "Ant. Type"}};
  out.Text(kCrLf + Translate("Naam"));
  for (const auto& c : cols) {
    out.Tab(c.column);
    const std::string head = printer ? c.printerHead : c.fileHead;
    out.Text(head == "Ant. Type" ? head : Translate(head));
  }
  out.Text(kCrLf);
  for (int16_t s = 1; s <= m.SystemCount(); ++s) {
    const SystemRecord& r = m.systems(s);
    const std::string antenna = m.systemAntenna.InRange(s) ? m.systemAntenna(s) : std::string();
    // Values must stay in the same order as cols, because the two are paired by index.
    const std::string values[] = {FormatSigned(r.txPower, "0.000W"),
                                  FormatSigned(r.lineLoss, "0.0dB"),
                                  vb::Format(m.systemExtraLoss.InRange(s) ? m.systemExtraLoss(s) : 0, "0.000dB/m"),
                                  FormatSigned(r.rxThreshold, "0.0dBm"),
                                  FormatSigned(r.antGain, "0.0dBi"),
                                  antenna.empty() ? std::string("omni.ant") : antenna};
    out.Text(kCrLf + str::Trim(postext::MidChars(r.name, 1, kSystemNameChars)));
    for (size_t c = 0; c < std::size(cols); ++c) {
      out.Tab(cols[c].column);
      out.Text(values[c]);
    }
  }
  out.Text(kCrLf + kDashes + kCrLf + Translate("Informatie over active netten") + kCrLf + kDashes + kCrLf);
}

// The index is clamped, so an out-of-range code shows the first or last caption instead of reading
// past the array.
std::string Caption(const char* const* texts, int count, int index) {
  return Translate(texts[std::clamp(index, 0, count - 1)]);
}

std::string Propagation(const NetworkModel& m, int16_t n) {
  static const char* const kPolar[] = {"Horizontaal", "Vertikaal"};
  static const char* const kVariability[] = {"Punt", "Toevallig", "Mobiel", "Uitzenden"};
  static const char* const kClimate[] = {"Equatoriaal",          "Continentaal subtropisch",    "Maritiem subtropisch",
                                         "Woestijn",             "Continentaal gematigd",       "Maritiem gematigd over land",
                                         "Maritiem gematigd over zee"};
  const NetRecord& r = m.nets(n);
  const double clutter = m.netClutterPct.InRange(n) ? m.netClutterPct(n) : 0;
  std::string t = kCrLf + Caption(kPolar, 2, r.polarization) + Translate(" polarisatie");
  // statMode % 100 picks the variability caption and its low two bits pick which percentages
  // follow; statMode / 100 below 2 labels clutter as cities, otherwise forests. For example, 203
  // gives the fourth caption, both time and location percentages, and forests.
  t += kCrLf + Translate("Variabiliteitsmode is ") + Caption(kVariability, 4, r.statMode % 100) + Translate(", bij") +
       kCrLf;
  if ((r.statMode & 3) != 0) t += vb::CStrSingle(r.pctTime) + Translate("% van tijd ");
  if ((r.statMode & 3) == 3) t += vb::CStrSingle(r.pctLocations) + Translate("% van plaats, ");
  t += vb::CStrSingle(r.pctSituations) + Translate("% van situaties,");
  if (clutter > 0)
    t += ", " + vb::CStrDouble(clutter) + (r.statMode / 100 < 2 ? Translate("% steden") : Translate("% bossen"));
  t += kCrLf + Translate("Brekingsindex= ") + vb::CStrSingle(r.refractivity) +
       Translate(" N-eenheden, geleidbaarheid= ") + vb::CStrSingle(r.conductivity) + Translate(" S/m, permittiviteit ") +
       vb::CStrSingle(r.permittivity);
  // The climate code is 1-based.
  t += kCrLf + Caption(kClimate, 7, r.climate - 1) + Translate(" Klimaat");
  return t;
}

// Empty for a missing antenna file or omni.ant, compared trimmed and lower-cased. An aim of
// kAimedAtUnit or more names a target unit, whose bearing and elevation angle are computed.
// Otherwise azimuth and tilt are stored in tenths of a degree, so 1234 reads 123.4.
std::string Direction(const NetworkModel& m, const ReportInputs& in, int16_t n, int16_t u) {
  const int16_t sys = m.netSystem(n, u);
  const std::string file = m.systemAntenna.InRange(sys) ? Lower(str::Trim(m.systemAntenna(sys))) : std::string();
  if (file.empty() || file == "omni.ant") return "";
  double az = 0, el = 0;
  const int16_t aim = m.netAntAzimuth(n, u);
  if (aim >= kAimedAtUnit) {
    const int16_t t = static_cast<int16_t>(aim - kAimedAtUnit);
    if (m.units.InRange(t)) {
      double back = 0;
      PositionBearings(m.units(u), m.units(t), az, back);
      if (in.elevationAngle) el = in.elevationAngle(n, u, t);
    }
  } else {
    az = aim / 10.0;
    el = m.netAntTilt(n, u) / 10.0;
  }
  return vb::Format(az, "000.0") + gDegText + (el > 0 ? " +" : " ") + vb::Format(el, "00.0") + gDegText;
}

void NetBlock(Items& out, const NetworkModel& m, const LinkMatrix& mx, const ReportInputs& in, int16_t n) {
  const NetRecord& net = m.nets(n);
  // gTopology is set here for each listed net and tested below for the star check.
  gTopology = static_cast<int16_t>(net.topology & kNetTopologyMask);
  std::vector<int16_t> members;
  for (int16_t u = 1; u <= m.UnitCount(); ++u)
    if ((m.units(u).flags & kUnitEnabled) != 0 && m.netMember.InRange(n, u) && (m.netMember(n, u) & kMemberBit) != 0)
      members.push_back(u);
  // A net with no enabled members adds nothing to the report.
  if (members.empty()) return;
  const bool window = in.target == ReportTarget::Window;
  const std::string topology = NetRoleNames();
  std::string t = kCrLf + str::Trim(net.name) + kCrLf + Translate("Topologie ") + topology + kCrLf;
  t += vb::Format(net.fmin, "0.0 MHz");
  if (net.fmax != net.fmin) t += Translate(" aan ") + vb::Format(net.fmax, "0.0 MHz");
  if (in.linkModel == 1) t += Translate(" (interferentie mode <Optimistisch>)");
  if (!window) t += Propagation(m, n);
  t += kCrLf + kCrLf + Translate("Deelnemers net:");
  out.Colour(kReportBlack);
  out.Text(t);

  const int count = static_cast<int>(members.size());
  // tail moves the role, system and antenna columns past the matrix, by one cell per member plus
  // one.
  const int tail = kCellWidth * (count + 1);
  out.Colour(kReportDarkBlue);
  out.Tab(kMatrixColumn);
  out.Text("#");
  out.RowTop();
  for (int j = 1; j <= count; ++j) {
    out.Tab(kMatrixColumn + kCellWidth * j);
    out.Text(vb::Format(j, "00"));
  }
  out.Colour(kReportBlack);
  out.Tab(kMatrixColumn + tail);
  out.Text(Translate("Rol:"));
  out.Tab(kSystemColumn + tail);
  out.Text(Translate("Systeem:"));
  out.Tab(kAntennaColumn + tail);
  out.Text(Translate("Antenne:"));

  const bool reach = in.mode == kReportModeRelay && gTopology != kStarTopology;
  for (int i = 1; i <= count; ++i) {
    const int16_t u = members[static_cast<size_t>(i - 1)];
    out.Colour(kReportBlack);
    out.Row(i);
    out.Text(str::Trim(m.units(u).name));
    out.Colour(kReportDarkBlue);
    out.Tab(kMatrixColumn);
    out.Text(vb::Format(i, "00"));
    for (int k = 1; k <= count; ++k) {
      // The margin is read with the higher-indexed unit first, and a zero entry leaves the cell
      // blank. In relay mode on a non-star net, the reverse entry (lo, hi) is shown instead: green
      // when nonzero, red otherwise.
      const int16_t hi = members[static_cast<size_t>(std::max(i, k) - 1)];
      const int16_t lo = members[static_cast<size_t>(std::min(i, k) - 1)];
      const uint8_t margin = Entry(mx, n, hi, lo);
      if (margin == 0) continue;
      int value = margin;
      int32_t colour = margin < kLinkDirectReach ? kReportRed : kReportGreen;
      if (reach) {
        value = Entry(mx, n, lo, hi);
        colour = value != 0 ? kReportGreen : kReportRed;
      }
      out.Colour(colour);
      out.Tab(kMatrixColumn + kCellWidth * k);
      out.Text(vb::Format(value, "00"));
    }
    out.Colour(kReportGrey);
    out.Tab(kMatrixColumn + tail);
    // The role index is the low two bits of the membership value; a role without a name shows "?".
    const int role = m.netMember(n, u) & kRoleIndexMask;
    out.Text(role < static_cast<int>(gRoleNames.size()) ? gRoleNames[static_cast<size_t>(role)] : std::string("?"));
    out.Tab(kSystemColumn + tail);
    const int16_t sys = m.netSystem(n, u);
    out.Text(m.systems.InRange(sys) ? str::Trim(postext::MidChars(m.systems(sys).name, 1, kMemberSystemChars)) : std::string());
    out.Tab(kAntennaColumn + tail);
    out.Text(vb::Format(AntennaHeightIn(m, n, u), "0.0m"));
    const std::string direction = Direction(m, in, n, u);
    if (!direction.empty()) {
      out.Tab(kDirectionColumn + tail);
      out.Text(direction);
    }
  }
  out.Colour(kReportDarkBlue);
  out.Text(kCrLf);
  out.Text(kCrLf);
  out.Tab(kMatrixColumn);
  out.Text(in.mode == kReportModeDirect ? Translate("Kwaliteit = 50 + signaalsterkte in dB")
                                        : Translate("Kwaliteit = 50 - aantal heruitzendingen"));
  out.Text(kCrLf);
  out.LineEnd();
}

}  // namespace

ReportInputs ReportInputsFromGlobals(int16_t firstNet, int16_t lastNet, int16_t mode, ReportTarget target) {
  ReportInputs in;
  in.firstNet = firstNet;
  in.lastNet = lastNet;
  in.mode = mode;
  in.target = target;
  in.title = gTitle;
  const QDateTime now = QDateTime::currentDateTime();
  in.time = now.toString("HH:mm:ss").toStdString();
  in.date = now.toString("MM-dd-yyyy").toStdString();
  in.netFile = gNetFile;
  in.mapFile = gMapFile;
  in.mapLon = gMap.lon;
  in.mapLat = gMap.lat;
  in.mapSizeKm = gMap.sizeKm;
  in.gridColumns = gElevGrid.nx();
  in.gridRows = gElevGrid.ny();
  in.linkModel = LinkModelSelector();
  in.onMap = [](float lon, float lat) {
    float h = 0;
    return ElevationAt(lon, lat, h);
  };
  in.elevationAngle = [](int16_t n, int16_t a, int16_t b) { return UnitElevationAngle(n, a, b); };
  return in;
}

std::vector<ReportItem> ReportContent(const NetworkModel& m, const LinkMatrix& matrix, const ReportInputs& in) {
  Items out(in.target == ReportTarget::Window);
  // A net range outside 1..NetCount gives an empty list.
  if (in.firstNet < 1 || in.lastNet > m.NetCount()) return out.Take();
  // The general part appears only when several nets are reported and the target is not the window.
  if (in.firstNet != in.lastNet && in.target != ReportTarget::Window) GeneralPart(out, m, in);
  for (int16_t n = in.firstNet; n <= in.lastNet; ++n) NetBlock(out, m, matrix, in, n);
  return out.Take();
}

std::string ReportText(const std::vector<ReportItem>& items) {
  std::string out;
  int col = 1;
  // Columns are 1-based. If the text is already past the stop, the line breaks first and padding
  // starts again from column 1. For example, at column 25 a tab to 21 gives a line break and 20
  // spaces. Row items use stop 0, which means a new line unless the text is at column 1.
  auto tab = [&](int n) {
    n = std::max(n, 1);
    if (col > n) {
      out += kCrLf;
      col = 1;
    }
    out.append(static_cast<size_t>(n - col), ' ');
    col = n;
  };
  for (const ReportItem& it : items) {
    switch (it.kind) {
      case ReportItem::Kind::Text:
        // Only CR LF pairs reset the column; a lone CR or LF is counted as one column of text.
        for (size_t i = 0; i < it.text.size(); ++i) {
          if (it.text[i] == '\r' && i + 1 < it.text.size() && it.text[i + 1] == '\n') {
            out += kCrLf;
            col = 1;
            ++i;
          } else {
            out += it.text[i];
            ++col;
          }
        }
        break;
      case ReportItem::Kind::Tab:
        tab(it.column);
        break;
      case ReportItem::Kind::Row:
        tab(0);
        break;
      case ReportItem::Kind::LineEnd:
        out += kCrLf;
        col = 1;
        break;
      case ReportItem::Kind::Colour:
      case ReportItem::Kind::RowTop:
        break;
    }
  }
  return out;
}

std::string ReportFileProposal(const std::string& netFile, const std::string& dataFolder) {
  std::string name = netFile;
  // A dot four characters from the end marks an extension to drop, so "alps.net" becomes "alps". A
  // bare name is then placed in the data folder.
  if (name.size() >= 4 && name[name.size() - 4] == '.') name.resize(name.size() - 4);
  if (name.empty()) name = "report";
  if (name.find('/') == std::string::npos && name.find('\\') == std::string::npos) name = dataFolder + "/" + name;
  return name;
}

std::string ReportFileType(const std::string& path) {
  // Compares the last three characters, lower-cased, so "KML" also matches.
  return Lower(path.size() >= 3 ? path.substr(path.size() - 3) : path);
}

std::string SaveReportFile(const std::string& path, int16_t mode, const std::vector<ReportItem>& items) {
  // A KML path ignores items and rebuilds the network KML from globals in the given mode.
  const bool ok = ReportFileType(path) == "kml" ? WriteNetworkKml(path, mode)
                                                : paths::WriteFileAtomic(path, "\xEF\xBB\xBF" + ReportText(items));
  if (!ok) return WithWriteReason(Translate("Kan niet schrijven naar ") + path, paths::LastWriteError());
  // The report stays written when no program can show it.
  return OpenDocumentOrWhy(path);
}

}  // namespace analysis
