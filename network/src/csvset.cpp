// The CSV network set: quoting helpers, the writer and the reader.
#include "network/csvset.h"

#include <sys/stat.h>

#include <array>
#include <optional>

#include "bridge.h"
#include "core/task.h"
#include "network/model.h"
#include "network/queries.h"
#include "network/seams.h"
#include "platform/codepage.h"
#include "platform/paths.h"
#include "platform/strings.h"
#include "platform/vbnum.h"
#include "terrain/grid.h"
#include "core/helpers.h"

namespace {

// Section headers in the order of the Section codes: the header at index i has code i + 1.
// NetSectionName and NetSectionIndex convert between the two, and the writer's matrix loop walks
// the codes from kNetRole to kNetAntElv.
constexpr std::array<const char*, 15> kSections = {
    "$Version", "$Map",     "$Picture",  "$Land",          "$Include",
    "$Style",   "$Coverage", "$Net",     "$Unit",          "$System",
    "$NetRole", "$NetSystem", "$NetAntHeight", "$NetAntAzt", "$NetAntElv"};

// Codes are one more than the header's index in kSections. kNone (0) is the state before a file's
// first header line, and it is what NetSectionIndex returns for a line that is no header.
enum Section : int16_t {
  kNone = 0, kVersion, kMap, kPicture, kLand, kInclude, kStyle, kCoverage, kNet, kUnit,
  kSystem, kNetRole, kNetSystem, kNetAntHeight, kNetAntAzt, kNetAntElv
};

// Hex digits of a colour or byte value. A value outside 0..FFFFFF (negative
// colours included) is written with all eight digits, the form that reads
// back as the whole 32-bit value (ColourOf).
std::string Hex(int32_t v) {
  // HexText of the unsigned value. A value outside 0..FFFFFF gets leading zeros up to eight
  // digits, so ColourOf takes it whole instead of masking it to 24 bits. Values inside the range
  // keep HexText's own form.
  std::string h = helpers::HexText(static_cast<uint32_t>(v));
  if (v < 0 || v > 0xFFFFFF) h.insert(0, 8 - h.size(), '0');
  return h;
}
// Number-to-text helpers of the writer: integers in plain decimal, singles and doubles through the
// vb CStr conversions.
std::string Int(long long v) { return std::to_string(v); }
std::string Sng(float v) { return vb::CStrSingle(v); }
std::string Dbl(double v) { return vb::CStrDouble(v); }

// One line of quoted fields joined by the separator.
class Line {
 public:
  // Builds one CSV line. The separator goes between fields, never before the first.
  explicit Line(char sep) : sep_(sep) {}
  // q trims and quotes the field through QuoteText. raw appends text as it is; it is used for text
  // already quoted and for empty matrix cells.
  Line& q(std::string_view field) { return raw(QuoteText(field)); }
  Line& raw(std::string_view field) {
    // An empty raw field still counts as a field, so an empty cell shows as two adjacent
    // separators.
    if (!first_) s_ += sep_;
    s_ += field;
    first_ = false;
    return *this;
  }
  const std::string& str() const { return s_; }

 private:
  char sep_;
  bool first_ = true;
  std::string s_;
};

// Collects lines, each ended by CRLF. bytes converts the whole text to code page 1252 in one step
// at the end.
class FileText {
 public:
  void add(const std::string& line) { s_ += line + "\r\n"; }
  void add(const Line& line) { add(line.str()); }
  // A line holding one quoted field: the form of titles, section headers and single-value lines.
  void q(std::string_view single) { add(QuoteText(single)); }
  std::string bytes() const { return cp::ToCp1252(s_); }

 private:
  std::string s_;
};

}  // namespace

// Trims the text, wraps it in double quotes and doubles each inner quote. For example a"b becomes
// "a""b", and empty text becomes "".
std::string QuoteText(std::string_view text) {
  std::string t = str::Trim(text);
  std::string out = "\"";
  for (char c : t) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
  return out;
}

// Characters below 32 are dropped, except CR. CR becomes CRLF in mode 2 and a literal backslash-n
// in any other mode. A CRLF pair therefore yields one line break, since its LF is dropped. Only
// mode 0 quotes the result.
std::string UnitTextOf(std::string_view description, int16_t mode) {
  std::string t = str::Trim(description);
  std::string out;
  for (unsigned char c : t) {
    if (c > 31) {
      out += static_cast<char>(c);
    } else if (c == 13) {
      out += mode == 2 ? "\r\n" : "\\n";
    }
  }
  return mode == 0 ? QuoteText(out) : out;
}

std::string UnitText(int16_t unit, int16_t mode) {
  // A unit without a text entry gives an empty field in the same form: "" quoted for mode 0, empty
  // text otherwise.
  if (!gUnitText.InRange(unit)) return mode == 0 ? QuoteText("") : std::string();
  return UnitTextOf(gUnitText(unit), mode);
}

// Code 1..15 to its header; any other code gives empty text.
std::string NetSectionName(int n) {
  if (n < 1 || n > static_cast<int>(kSections.size())) return {};
  return kSections[static_cast<size_t>(n - 1)];
}

// The first character must be '$' before trimming, so a line with leading blanks is no header.
// After trimming, the match ignores case. A non-header gives 0.
int16_t NetSectionIndex(std::string_view text) {
  if (text.empty() || text[0] != '$') return 0;
  std::string t = str::Trim(text);
  for (size_t i = 0; i < kSections.size(); ++i)
    if (cp::EqualsNoCase(t, kSections[i])) return static_cast<int16_t>(i + 1);
  return 0;
}

// Builds the five files of the set as text from the globals. contents[i] belongs to paths[i].
// paths[0] is the given path, and the other four are derived from it.
NetCsvFiles BuildNetCsvSet(const std::string& path, char sep,
                           const std::vector<std::string>& pictures) {
  // The last four characters are taken as the extension. For example "set.csv" gives base "set"
  // and "set_Unit.csv". A path shorter than four characters is used whole.
  const std::string base = path.size() >= 4 ? path.substr(0, path.size() - 4) : path;
  NetCsvFiles f;
  f.paths = {path, base + "_Network.csv", base + "_Unit.csv", base + "_System.csv",
             base + "_NetData.csv"};
  // The table sizes: written in the $Net section and used as the bounds of every loop below.
  const int nets = gNets.UBound(), units = gUnits.UBound(), systems = gSystems.UBound();

  // Main file.
  FileText mainFile;
  mainFile.q(gTitle);
  // The $Version section has two lines. The reader accepts the set only when the first line reads
  // 4000, and it switches to semicolon fields when the second line is ";".
  mainFile.q("$Version");
  mainFile.q("4000");
  mainFile.q(std::string(1, sep));
  mainFile.q("$Map");
  mainFile.q(gMapFile);
  mainFile.q("$Picture");
  // One picture per line, in the order the caller gives them.
  for (const std::string& p : pictures) mainFile.q(p);
  mainFile.q("$Land");
  mainFile.q(gLandHeightFile);
  mainFile.q("$Include");
  // The four companion files with their full paths; index 0, the main file itself, is skipped.
  // When a listed path does not exist, the reader looks for the same file name in the main file's
  // folder.
  for (size_t i = 1; i < f.paths.size(); ++i) mainFile.q(f.paths[i]);

  // Network file.
  FileText netFile;
  netFile.q(gTitle);
  netFile.q("$Style");
  // Each table section has a line of column names and then data lines. The reader tells them apart
  // by the line's position after the header.
  netFile.add(Line(sep).q("Prop mode").q("Color 1").q("Color 2").q("Color 3"));
  // The three thresholds are read back as bytes (ByteOf of ColourOf), so only values 0..255
  // survive a round trip.
  netFile.add(Line(sep)
                  .q(Int(LinkModelSelector()))
                  .q(Hex(gLinkThresholds[0]))
                  .q(Hex(gLinkThresholds[1]))
                  .q(Hex(gLinkThresholds[2])));
  netFile.q("$Coverage");
  netFile.add(Line(sep)
                  .q("AntAzt").q("Area").q("Color area").q("Contour").q("Color contour")
                  .q("D min").q("D max").q("Azt min").q("Azt max").q("Azt inc")
                  .q("Threshold mode").q("Visual color").q("Sensor h").q("Target h"));
  const CoverageStyle& c = gStyle;
  netFile.add(Line(sep)
                  .q(Sng(c.antAzt)).q(Int(c.area)).q(Hex(c.colorArea)).q(Int(c.contour))
                  .q(Hex(c.colorContour)).q(Sng(c.dMin)).q(Sng(c.dMax)).q(Sng(c.aztMin))
                  .q(Sng(c.aztMax)).q(Sng(c.aztInc)).q(Int(c.thresholdMode))
                  .q(Hex(c.visualColor)).q(Sng(c.sensorH)).q(Sng(c.targetH)));
  netFile.q("$Net");
  netFile.add(Line(sep).q("Nbr nets").q("Nbr units").q("Nbr systems"));
  // The reader takes this line's first field as the net count and sizes its model from the three
  // counts.
  netFile.add(Line(sep).q(Int(nets)).q(Int(units)).q(Int(systems)));
  netFile.add(Line(sep)
                  .q("Net ID").q("Net name").q("Visible").q("Minimum fx").q("Max Fx")
                  .q("Refractivity").q("Conductivity").q("Permittivity").q("Polarization")
                  .q("Climate").q("Stat. mode").q("%Time").q("%Location").q("%Situation")
                  .q("Topology").q("Max Rebro").q("%Urban or Tree"));
  // The kNetVisible bit goes in the Visible column as "1" or "0". The bits under kNetTopologyMask
  // go in the Topology column, and NetRow joins the two again.
  for (int n = 1; n <= nets; ++n) {
    const NetRecord& r = gNets(n);
    netFile.add(Line(sep)
                    .q(Int(n)).q(r.name).q((r.topology & kNetVisible) ? "1" : "0")
                    .q(Sng(r.fmin)).q(Sng(r.fmax)).q(Sng(r.refractivity))
                    .q(Sng(r.conductivity)).q(Sng(r.permittivity)).q(Int(r.polarization))
                    .q(Int(r.climate)).q(Int(r.statMode)).q(Sng(r.pctTime))
                    .q(Sng(r.pctLocations)).q(Sng(r.pctSituations)).q(Int(r.topology & kNetTopologyMask))
                    .q(Int(r.maxRelays)).q(Dbl(gNetClutterPct(n))));
  }

  // Unit file.
  FileText unitFile;
  unitFile.q(gTitle);
  unitFile.q("$Unit");
  unitFile.add(Line(sep)
                   .q("Unit ID").q("Unit name").q("Enabled").q("Latitude").q("Longitude")
                   .q("Elevation").q("Icon").q("Forecolor").q("Style").q("Backcolor")
                   .q("Text").q("Locked"));
  for (int u = 1; u <= units; ++u) {
    const UnitRecord& r = gUnits(u);
    // A unit at exactly 0,0 gets no row, so reading the set back does not restore it.
    if (r.lat == 0 && r.lon == 0) continue;
    // The Text field uses raw because UnitText in mode 0 is already quoted. Its line breaks appear
    // as \n, so each unit stays on one line.
    unitFile.add(Line(sep)
                     .q(Int(u)).q(r.name).q((r.flags & kUnitEnabled) ? "1" : "0").q(Sng(r.lat))
                     .q(Sng(r.lon)).q(Sng(r.elev)).q(Int(GetUnitIcon(static_cast<int16_t>(u))))
                     .q(Hex(r.foreColor)).q(Int(r.labelStyle)).q(Hex(r.backColor))
                     .raw(UnitText(static_cast<int16_t>(u), 0)).q(Int(r.locked)));
  }

  // System file.
  FileText systemFile;
  systemFile.q(gTitle);
  systemFile.q("$System");
  systemFile.add(Line(sep)
                     .q("System ID").q("System name").q("Tx power(W)").q("Line loss(dB)")
                     .q("Supplemental Line loss(dB/m)").q("Antenna type").q("Antenna gain(dBi)")
                     .q("Antenna height(m)").q("Rx threshold(dBm)"));
  for (int s = 1; s <= systems; ++s) {
    const SystemRecord& r = gSystems(s);
    // An empty antenna is written as omni.ant. SystemRow stores nothing for omni.ant, so the two
    // forms match on a round trip.
    const std::string& ant = gSystemAntenna(s);
    systemFile.add(Line(sep)
                       .q(Int(s)).q(r.name).q(Sng(r.txPower)).q(Sng(r.lineLoss))
                       .q(Sng(gSystemExtraLoss(s))).q(ant.empty() ? "omni.ant" : ant)
                       .q(Sng(r.antGain)).q(Sng(r.antHeight)).q(Sng(r.rxThreshold)));
  }

  // Net data file: the matrices over the units and nets in use.
  std::vector<bool> unitUsed(static_cast<size_t>(units) + 1), netUsed(static_cast<size_t>(nets) + 1);
  // A unit or net takes part in the matrices only when it is a member (kMemberBit) of at least one
  // pair. Any other unit has no column, and any other net has no row.
  for (int u = 1; u <= units; ++u)
    for (int n = 1; n <= nets; ++n)
      if (gNetMember(n, u) & kMemberBit) unitUsed[u] = netUsed[n] = true;
  FileText dataFile;
  dataFile.q(gTitle);
  // All five matrix sections share one layout: a header line of "Net/Unit" and the used unit
  // numbers, then one line per used net with a cell per used unit. Cells of non-members are empty.
  for (int sec = kNetRole; sec <= kNetAntElv; ++sec) {
    dataFile.q(NetSectionName(sec));
    Line head(sep);
    head.q("Net/Unit");
    for (int u = 1; u <= units; ++u)
      if (unitUsed[u]) head.q(Int(u));
    dataFile.add(head);
    for (int n = 1; n <= nets; ++n) {
      if (!netUsed[n]) continue;
      Line row(sep);
      row.q(Int(n));
      for (int u = 1; u <= units; ++u) {
        if (!unitUsed[u]) continue;
        const bool member = gNetMember(n, u) & kMemberBit;
        const int a = gNetAntAzimuth(n, u);
        // An azimuth above kAimedAtUnit means the antenna is aimed at a unit: kAimedAtUnit + 7 is
        // written "U7" in both the azimuth and the elevation section.
        std::string aimed = a > kAimedAtUnit ? "U" + Int(a - kAimedAtUnit) : std::string();
        switch (sec) {
          case kNetRole:
            // The role is stored zero-based under kRoleMask and written one-based, so a member's
            // cell is never 0. MatrixRow subtracts 1 again.
            row.raw(member ? QuoteText(Int((gNetMember(n, u) & kRoleMask) + 1)) : "");
            break;
          case kNetSystem:
            row.raw(member ? QuoteText(Int(gNetSystem(n, u))) : "");
            break;
          case kNetAntHeight:
            row.raw(member ? QuoteText(Sng(UnitAntennaHeight(static_cast<int16_t>(n),
                                                              static_cast<int16_t>(u))))
                           : "");
            break;
          case kNetAntAzt:
            // Otherwise the azimuth is in tenths of a degree, so 1234 is written as 123.4. A value
            // of 0 or less is written as an empty cell.
            row.q(!member ? "" : a > kAimedAtUnit ? aimed : a > 0 ? Dbl(a / 10.0) : "");
            break;
          case kNetAntElv:
            // The tilt, also in tenths, is written only with a positive azimuth that does not aim
            // at a unit. A tilt of 0 with such an azimuth writes "0".
            row.q(!member ? "" : a > kAimedAtUnit ? aimed
                               : a > 0            ? Dbl(gNetAntTilt(n, u) / 10.0)
                                                  : "");
            break;
        }
      }
      dataFile.add(row);
    }
  }
  f.contents = {mainFile.bytes(), netFile.bytes(), unitFile.bytes(), systemFile.bytes(),
                dataFile.bytes()};
  return f;
}

bool CsvDialogLoad() {
  // Loads the saved separator (default ",") and returns whether it is a semicolon.
  gNetSaveType = GetSettingValue("NetSaveType", ",");
  return gNetSaveType == ";";
}

void CsvDialogOk(bool semicolon) {
  gNetSaveType = semicolon ? ";" : ",";
  SaveSettingValue("NetSaveType", gNetSaveType);
}

// An empty gNetSaveType is what WriteNetCsvSet takes as a cancel.
void CsvDialogCancel() { gNetSaveType.clear(); }

CsvWriteResult WriteNetCsvSet(const std::string& path, std::string& error) {
  // With a dialog seam, the dialog decides gNetSaveType. Without one, the saved setting is used as
  // it is.
  if (CurrentNetworkSeams().showCsvSeparatorDialog)
    CurrentNetworkSeams().showCsvSeparatorDialog();
  else
    CsvDialogLoad();
  if (gNetSaveType.empty()) {
    gBusy = 0;
    return CsvWriteResult::Cancelled;
  }
  // Any value other than ";" writes commas.
  const char sep = gNetSaveType == ";" ? ';' : ',';
  if (CurrentNetworkSeams().busyPointer) CurrentNetworkSeams().busyPointer(true);
  std::vector<std::string> pictures;
  if (CurrentNetworkSeams().openPictureFiles) pictures = CurrentNetworkSeams().openPictureFiles();
  NetCsvFiles f = BuildNetCsvSet(path, sep, pictures);
  // The set is replaced as a whole: a half-replaced set would pair new units
  // with old net data.
  std::vector<paths::FileImage> images;
  for (size_t i = 0; i < f.paths.size(); ++i) images.push_back({f.paths[i], f.contents[i]});
  // WriteFilesAtomic gives the index of the file that failed, or a negative value when all five
  // were written. The error names that file's path together with the write reason.
  if (const int failed = paths::WriteFilesAtomic(images); failed >= 0) {
    error = WithWriteReason(Translate("Schrijven mislukt") + ": " + f.paths[static_cast<size_t>(failed)],
                            paths::LastWriteError());
    return CsvWriteResult::Failed;
  }
  // The network path is set only after the whole set is written, with its last four characters
  // replaced by ".csv". For example "set.txt" gives "set.csv".
  gNetFile = path.substr(0, path.size() >= 4 ? path.size() - 4 : 0) + ".csv";
  return CsvWriteResult::Written;
}

// ---------------------------------------------------------------------------
// Reader

namespace {

// Both types unwind CsvReader::Run. CsvFailure carries its own message and gives Failed. CsvStop
// gives Stopped with the general message of DecodeNetCsvSet.
struct CsvFailure {
  std::string what;
};
struct CsvStop {};


// A copy with CommaToPoint applied, for cells that are not passed through PointFields.
std::string PointForm(std::string s) {
  CommaToPoint(s);
  return s;
}

double Number(std::string_view s) { return vb::Val(s); }

// Throws CsvFailure, quoting the original text, when ToInt16 gives no value for the number.
int16_t Int16OfValue(double value, std::string_view s) {
  std::optional<int16_t> v = vb::ToInt16(value);
  if (!v) throw CsvFailure{Translate("Overloop") + ": " + std::string(s)};
  return *v;
}

int16_t Int16Of(std::string_view s) { return Int16OfValue(Number(s), s); }

int32_t Int32Of(std::string_view s) {
  std::optional<int32_t> v = vb::ToInt32(Number(s));
  if (!v) throw CsvFailure{Translate("Overloop") + ": " + std::string(s)};
  return *v;
}

// Any value outside 0..255, for example 256, is a CsvFailure.
uint8_t ByteOf(double v, std::string_view s) {
  std::optional<int32_t> i = vb::ToInt32(v);
  if (!i || *i < 0 || *i > 255) throw CsvFailure{Translate("Overloop") + ": " + std::string(s)};
  return static_cast<uint8_t>(*i);
}

// A colour field, read by HexToInt: eight hex digits are the whole 32-bit
// value as the writer wrote it (negative colours included); any other text
// keeps the low 24 bits of its value, as sets written by hand or by older
// versions expect.
int32_t ColourOf(std::string_view s) {
  // For example "FF000000" (eight hex digits) is taken whole, while "1FF0000" is masked to FF0000.
  const std::string t = str::Trim(s);
  if (t.size() == 8 && t.find_first_not_of("0123456789ABCDEFabcdef") == std::string::npos) return HexToInt(t);
  return HexToInt(s) & 0xFFFFFF;
}

// The identity of a file on disk (device and inode), so that two names of
// the same file compare equal; the resolved path when it cannot be read.
struct FileId {
  dev_t dev = 0;
  ino_t ino = 0;
  std::string path;
  bool operator==(const FileId&) const = default;
};

// When stat succeeds, device and inode identify the file and the path is cleared, so two names of
// one file compare equal. When stat fails, the resolved path alone is compared, with device and
// inode at 0.
FileId IdentifyFile(const std::string& path) {
  FileId id;
  id.path = paths::ResolvePath(path);
  struct stat st;
  if (::stat(id.path.c_str(), &st) == 0) {
    id.dev = st.st_dev;
    id.ino = st.st_ino;
    id.path.clear();
  }
  return id;
}

// Reads the main file first, then each included file in the order the $Include lines name them.
// versionAccepted_, semicolon_ and map_ carry over from one file to the next. The section and the
// line count start again in each file.
class CsvReader {
 public:
  CsvReader(const std::string& path, NetworkModel& m, NetFileExtras& x)
      : mainPath_(path), m_(m), x_(x) {}

  CsvReadStatus Run() {
    // fields_ holds the columns of the current line. Slots resizes it to the count each section
    // reads.
    fields_.assign(1, std::string());
    files_.push_back(mainPath_);
    fileIds_.push_back(IdentifyFile(mainPath_));
    includedBy_.push_back(0);
    // files_ grows inside this loop as $Include lines are handled, hence the index loop.
    for (size_t i = 0; i < files_.size(); ++i) {
      current_ = i;
      TextFile file;
      // A file that cannot be opened is skipped. If that is the main file, versionAccepted_ stays
      // false and the check after the loop stops the read.
      if (!OpenForRead(file, files_[i])) continue;
      file.SetLineLimit(kMaxNetworkLineBytes);
      section_ = kNone;
      j_ = 0;
      while (!file.AtEnd()) {
        // Once the second line of $Version has read ";", every later line, in included files too,
        // is read with 5 instead of 0.
        n_ = ReadFields(file, fields_, semicolon_ ? 5 : 0);
        if (file.LineTooLong()) throw CsvFailure{file.LineError()};
        // j_ counts the lines since the section header: the header itself is 0 and the next line
        // is 1.
        ++j_;
        s_ = cp::Lower(str::Trim(fields_[0]));
        const int16_t k = NetSectionIndex(s_);
        // Until $Version has been accepted, a header of any other section stops the read. j_ and
        // rowId_ are reset so that Handle sees j_ == 0 on the header line and can size the slots
        // there.
        if (k >= 1) {
          if (k != kVersion && !versionAccepted_) throw CsvStop{};
          section_ = k;
          j_ = 0;
          rowId_ = 0;
        } else {
          // Any other line's first field is read as a 16-bit row number; a value too large for 16
          // bits is a CsvFailure.
          rowId_ = Int16Of(s_);
        }
        Handle();
      }
    }
    // A file without an accepted "$Version" line (a spreadsheet's own CSV,
    // or a main file that could not be opened) holds no network: it must
    // not pass for one, or a later save would write over it.
    if (!versionAccepted_) throw CsvStop{};
    return CsvReadStatus::Complete;
  }

 private:
  const std::string& F(int i) const { return fields_[static_cast<size_t>(i - 1)]; }
  void Slots(size_t n) { fields_.assign(n, std::string()); }
  void PointFields(int from, int to) {
    for (int i = from; i <= to && i <= static_cast<int>(fields_.size()); ++i)
      CommaToPoint(fields_[static_cast<size_t>(i - 1)]);
  }
  int32_t Units() const { return m_.units.UBound(); }

  // True when the file being read, or a file that included it (directly or
  // through others), is the file with that identity: including it would
  // repeat the same chain of files without end. The same file included along
  // two separate branches is no cycle.
  bool IncludesItself(const FileId& id) const {
    // Walks from the current entry up through the entries that included it, ending at the main
    // file, entry 0.
    for (size_t k = current_;; k = includedBy_[k]) {
      if (fileIds_[k] == id) return true;
      if (k == 0) return false;
    }
  }

  void Handle() {
    switch (section_) {
      case kVersion:
        if (j_ == 1) {
          // The first line is compared as a single, so "4000.0" is accepted too.
          if (static_cast<float>(Number(s_)) != 4000.0f) throw CsvStop{};
          versionAccepted_ = true;
        } else if (j_ == 2 && s_ == ";") {
          semicolon_ = true;
        }
        break;
      case kMap:
        // The map and land file keep the first field as written. Pictures take s_, which is
        // trimmed and lower-cased.
        if (j_ == 1) x_.mapFile = F(1);
        break;
      case kPicture:
        if (j_ >= 1 && !s_.empty()) x_.pictures.push_back(s_);
        break;
      case kLand:
        if (j_ >= 1 && !s_.empty()) x_.landHeightFile = F(1);
        break;
      case kInclude:
        if (j_ >= 1 && !s_.empty()) {
          // The first try is the lower-cased path; the second is the file name of the field as
          // written, in the main file's folder. An include that exists in neither place is passed
          // over without an error.
          std::string candidate = s_;
          if (!FileExists(candidate)) candidate = PathOf(mainPath_) + FileNameOf(F(1));
          if (FileExists(candidate)) {
            const FileId id = IdentifyFile(candidate);
            // A cycle, or a list reaching 32767 entries, is a CsvFailure.
            if (files_.size() >= 32767 || IncludesItself(id))
              throw CsvFailure{Translate("Te veel ingesloten bestanden")};
            files_.push_back(candidate);
            fileIds_.push_back(id);
            includedBy_.push_back(current_);
          }
        }
        break;
      case kStyle:
        if (j_ == 0) Slots(4);
        if (j_ == 2 && n_ >= 4) {
          x_.modelSelector = Int32Of(F(1));
          for (int i = 0; i < 3; ++i)
            x_.thresholds[static_cast<size_t>(i)] = ByteOf(ColourOf(F(i + 2)), F(i + 2));
        }
        break;
      case kCoverage:
        if (j_ == 0) Slots(14);
        if (j_ == 2 && n_ >= 14) {
          // Every column is converted to point form before Number reads it.
          PointFields(1, 14);
          CoverageStyle& c = x_.style;
          c.antAzt = static_cast<float>(Number(F(1)));
          c.area = Int16Of(F(2));
          c.colorArea = ColourOf(F(3));
          c.contour = Int16Of(F(4));
          c.colorContour = ColourOf(F(5));
          c.dMin = static_cast<float>(Number(F(6)));
          c.dMax = static_cast<float>(Number(F(7)));
          c.aztMin = static_cast<float>(Number(F(8)));
          c.aztMax = static_cast<float>(Number(F(9)));
          c.aztInc = static_cast<float>(Number(F(10)));
          c.thresholdMode = Int16Of(F(11));
          c.visualColor = ColourOf(F(12));
          c.sensorH = static_cast<float>(Number(F(13)));
          c.targetH = static_cast<float>(Number(F(14)));
        }
        break;
      case kNet:
        if (j_ == 0) Slots(3);
        if (j_ == 2) {
          if (n_ < 3) throw CsvStop{};
          const int16_t nets = rowId_, units = Int16Of(F(2)), systems = Int16Of(F(3));
          if (nets < 1 || units < 1 || systems < 1) throw CsvStop{};
          if (nets > kMaxNets || units > kMaxUnits || systems > kMaxSystems)
            throw CsvFailure{Translate("aantal netten, stations of systemen buiten de grenzen") +
                             " (" + Int(nets) + ", " + Int(units) + ", " + Int(systems) + ")"};
          InitNetworkModel(m_, nets, units, systems);
          resized_ = true;
          Slots(17);
        } else if (j_ >= 3 && n_ >= 17 && rowId_ >= 1) {
          NetRow();
        }
        break;
      case kUnit:
        if (j_ == 0) Slots(12);
        // Each row needs its full column count and a row number of at least 1, which leaves out
        // the column-name line.
        if (j_ >= 1 && n_ >= 12 && rowId_ >= 1) UnitRow();
        break;
      case kSystem:
        if (j_ == 0) Slots(9);
        if (j_ >= 1 && n_ >= 9 && rowId_ >= 1) SystemRow();
        break;
      case kNetRole:
        if (j_ == 0) {
          Slots(static_cast<size_t>(Units()) + 1);
          map_.clear();
        } else if (j_ == 1) {
          const int last = std::min<int>(Units() + 1, n_);
          for (int i = 2; i <= last; ++i) {
            const int16_t u = Int16Of(F(i));
            if (u < 1) continue;
            if (u > Units()) throw CsvStop{};
            map_.push_back(u);
          }
          if (!map_.empty()) Slots(map_.size() + 1);
        } else {
          MatrixRow();
        }
        break;
      case kNetSystem:
      case kNetAntHeight:
      case kNetAntAzt:
      case kNetAntElv:
        if (j_ >= 2) MatrixRow();
        break;
      default:
        break;
    }
  }

  void NetRow() {
    PointFields(4, 17);
    // A net number above the model's net count stops the read.
    if (rowId_ > m_.nets.UBound()) throw CsvStop{};
    NetRecord& r = m_.nets(rowId_);
    r.name = FixedText(F(2), kNetNameLen);
    // Joins the Visible column (any value above 0) and the masked Topology column into one word,
    // as the writer split them.
    r.topology = static_cast<int16_t>((Number(F(3)) > 0 ? kNetVisible : 0) + (Int16Of(F(15)) & kNetTopologyMask));
    r.fmin = static_cast<float>(Number(F(4)));
    r.fmax = static_cast<float>(Number(F(5)));
    r.refractivity = static_cast<float>(Number(F(6)));
    r.conductivity = static_cast<float>(Number(F(7)));
    r.permittivity = static_cast<float>(Number(F(8)));
    r.polarization = Int16Of(F(9));
    r.climate = Int16Of(F(10));
    r.statMode = Int16Of(F(11));
    r.pctTime = static_cast<float>(Number(F(12)));
    r.pctLocations = static_cast<float>(Number(F(13)));
    r.pctSituations = static_cast<float>(Number(F(14)));
    r.maxRelays = Int16Of(F(16));
    m_.netClutterPct(rowId_) = Number(F(17));
  }

  void UnitRow() {
    if (rowId_ > Units()) throw CsvStop{};
    PointFields(4, 6);
    UnitRecord& r = m_.units(rowId_);
    r.name = FixedText(F(2), kUnitNameLen);
    r.flags = Int16Of(F(3));
    r.lat = static_cast<float>(Number(F(4)));
    r.lon = static_cast<float>(Number(F(5)));
    r.elev = static_cast<float>(Number(F(6)));
    EncodeUnitIcon(Int16Of(F(7)), r.flags, m_.unitIcon(rowId_));
    r.foreColor = ColourOf(F(8));
    r.labelStyle = ByteOf(Number(F(9)), F(9));
    r.backColor = ColourOf(F(10));
    // The text is stored as read; the writer's \n is not turned back into a line break here.
    m_.unitText(rowId_) = F(11);
    r.locked = ByteOf(Number(F(12)), F(12));
  }

  void SystemRow() {
    if (rowId_ > m_.systems.UBound()) throw CsvStop{};
    PointFields(3, 9);
    SystemRecord& r = m_.systems(rowId_);
    r.name = FixedText(F(2), kSystemNameLen);
    r.txPower = static_cast<float>(Number(F(3)));
    r.lineLoss = static_cast<float>(Number(F(4)));
    m_.systemExtraLoss(rowId_) = static_cast<float>(Number(F(5)));
    std::string ant = cp::Lower(str::Trim(F(6)));
    // For omni.ant the system's antenna entry stays as it is. Any other name is stored trimmed and
    // lower-cased.
    if (ant != "omni.ant") m_.systemAntenna(rowId_) = ant;
    r.antGain = static_cast<float>(Number(F(7)));
    r.antHeight = static_cast<float>(Number(F(8)));
    r.rxThreshold = static_cast<float>(Number(F(9)));
  }

  void MatrixRow() {
    const size_t k = map_.size();
    // The row is skipped when it has no net number, when no columns are mapped, or when it has
    // fewer fields than the mapped columns plus the net column.
    if (rowId_ < 1 || k < 1 || static_cast<size_t>(n_) <= k) return;
    const int16_t net = rowId_;
    if (net > m_.nets.UBound())
      throw CsvFailure{Translate("Net buiten de tabel") + ": " + Int(net)};
    for (size_t i = 1; i <= k; ++i) {
      const int16_t unit = map_[i - 1];
      // fields_[i] is the column of map_[i - 1]; fields_[0] holds the net number.
      std::string cell = fields_[i];
      switch (section_) {
        case kNetRole: {
          const int16_t v = Int16Of(cell);
          // The file's one-based role becomes the member bit plus the zero-based role: "3" stores
          // kMemberBit + 2. An empty cell or a value below 1 leaves the pair as it was.
          if (v >= 1) m_.netMember(net, unit) = static_cast<uint8_t>(kMemberBit + ((v - 1) & kRoleMask));
          break;
        }
        case kNetSystem: {
          const int16_t v = Int16Of(cell);
          if (v >= 1) m_.netSystem(net, unit) = v;
          break;
        }
        case kNetAntHeight: {
          const double h = Number(PointForm(str::Trim(cell)));
          // Only a positive height is stored.
          if (h > 0) m_.netAntHeight(net, unit) = static_cast<float>(h);
          break;
        }
        case kNetAntAzt: {
          std::string t = PointForm(str::Trim(cell));
          if (t.empty()) break;
          // "U7" is stored as kAimedAtUnit + 7, and "123.4" as 1234 tenths. Either value
          // overflowing 16 bits is a CsvFailure.
          if (t[0] == 'u' || t[0] == 'U')
            m_.netAntAzimuth(net, unit) = Int16OfValue(Number(t.substr(1)) + kAimedAtUnit, t);
          else
            m_.netAntAzimuth(net, unit) = Int16OfValue(Number(t) * 10, t);
          break;
        }
        case kNetAntElv: {
          std::string t = PointForm(cell);
          // An empty cell or an aim at a unit is skipped, since the azimuth cell already holds the
          // aim.
          if (t.empty() || t[0] == 'u' || t[0] == 'U') break;
          m_.netAntTilt(net, unit) = Int16OfValue(Number(t) * 10, t);
          break;
        }
        default:
          break;
      }
    }
  }

  const std::string mainPath_;
  NetworkModel& m_;
  NetFileExtras& x_;
  std::vector<std::string> files_;
  std::vector<FileId> fileIds_;      // of each entry of files_
  std::vector<size_t> includedBy_;   // the entry whose $Include added it (0 for the main file)
  size_t current_ = 0;               // the entry being read
  std::vector<std::string> fields_;
  // The unit number of each mapped matrix column, in column order.
  std::vector<int16_t> map_;
  // The first field of the current line, trimmed and lower-cased.
  std::string s_;
  int16_t section_ = kNone;
  int32_t j_ = 0;
  // The field count ReadFields gave for the current line.
  int16_t n_ = 0;
  // The current line's first field read as a number; 0 on header lines.
  int16_t rowId_ = 0;
  bool semicolon_ = false;
  bool versionAccepted_ = false;
  bool resized_ = false;

 public:
  bool resized() const { return resized_; }
};

}  // namespace

// Fills the given model and extras. The thrown types become a status and a message, and the model
// indices are repaired only after a complete read.
CsvReadResult DecodeNetCsvSet(const std::string& path, NetworkModel& m, NetFileExtras& x) {
  CsvReadResult res;
  CsvReader reader(path, m, x);
  try {
    res.status = reader.Run();
  } catch (const CsvStop&) {
    res.status = CsvReadStatus::Stopped;
    res.error = Translate("Het CSV-netwerk werd niet volledig gelezen") + ": " + path;
  } catch (const CsvFailure& f) {
    res.status = CsvReadStatus::Failed;
    res.error = f.what;
  } catch (const std::exception& e) {
    res.status = CsvReadStatus::Failed;
    res.error = e.what();
  }
  res.resized = reader.resized();
  if (res.status == CsvReadStatus::Complete) res.repaired = RepairModelIndices(m);
  return res;
}

CsvReadResult ReadNetCsvSet(const std::string& path, std::vector<std::string>& pictures) {
  // The read works on a copy of the model, with the extras seeded from the globals, so sections
  // the set lacks keep their current values. A stopped or failed read leaves every global as it
  // was.
  NetworkModel m = gModel;
  NetFileExtras x;
  x.style = gStyle;
  x.mapFile = gMapFile;
  x.thresholds = gLinkThresholds;
  x.modelSelector = LinkModelSelector();
  x.radioSysIndex = gRadioSysIndex;
  x.landHeightFile = gLandHeightFile;
  CsvReadResult res = DecodeNetCsvSet(path, m, x);
  if (res.status != CsvReadStatus::Complete) return res;
  SwapModel(m);
  // After $Net has resized the model, the current unit is reset to unit 1.
  if (res.resized) gCurUnit = 1;
  gStyle = x.style;
  gLinkThresholds = x.thresholds;
  LinkModelSelector() = x.modelSelector;
  gMapFile = x.mapFile;
  gLandHeightFile = x.landHeightFile;
  pictures = x.pictures;
  return res;
}
