// The binary network file: codec and the adapters on the model in memory.
#include "network/netfile.h"

#include "bridge.h"
#include "network/seams.h"
#include "platform/bytes.h"
#include "platform/codepage.h"
#include "platform/paths.h"
#include "platform/strings.h"
#include "terrain/grid.h"
#include "terrain/landcover.h"
#include "core/helpers.h"

namespace {

// The first four bytes of a file are compared with these floats to tell its layout. EncodeNetFile
// always writes kV4000, DecodeNetFile refuses kV5000, and any other value is taken as the oldest
// layout, which starts with a map-name length instead.
constexpr float kV4000 = 4000.0f;
constexpr float kV3000 = 3000.0f;
constexpr float kV2000 = 2000.0f;
constexpr float kV5000 = 5000.0f;

// A variable text: Int16 length and the code-page bytes (none for an empty
// text), cut at the largest length an Int16 can give.
void PutText(bytes::Writer& w, std::string_view utf8) {
  // The text is converted before it is cut, so the cap counts code-page bytes, not UTF-8 bytes. A
  // 40000-byte text is written with length 32767 and only its first 32767 bytes.
  std::string b = cp::ToCp1252(utf8);
  if (b.size() > 32767) b.resize(32767);
  w.i16(static_cast<int16_t>(b.size()));
  w.raw(b);
}

// The fields are read in exactly the order PutUnitRecord writes them. If one is swapped or
// resized, every later field and record shifts.
UnitRecord GetUnitRecord(bytes::Reader& r) {
  UnitRecord u;
  u.lon = r.f32();
  u.lat = r.f32();
  u.elev = r.f32();
  u.flags = r.i16();
  u.labelStyle = r.u8();
  u.locked = r.u8();
  u.foreColor = r.i32();
  u.backColor = r.i32();
  u.name = cp::FromFixedField(r.raw(kUnitNameLen));
  return u;
}

// This reads the fields back in PutSystemRecord's order, with the name last as a fixed field.
SystemRecord GetSystemRecord(bytes::Reader& r) {
  SystemRecord s;
  s.txPower = r.f32();
  s.rxThreshold = r.f32();
  s.lineLoss = r.f32();
  s.antGain = r.f32();
  s.antHeight = r.f32();
  s.name = cp::FromFixedField(r.raw(kSystemNameLen));
  return s;
}

// This reads the fields back in PutNetRecord's order. The Int16 and float fields are interleaved,
// so each type must match the writer's.
NetRecord GetNetRecord(bytes::Reader& r) {
  NetRecord n;
  n.fmin = r.f32();
  n.fmax = r.f32();
  n.polarization = r.i16();
  n.permittivity = r.f32();
  n.conductivity = r.f32();
  n.refractivity = r.f32();
  n.climate = r.i16();
  n.statMode = r.i16();
  n.pctTime = r.f32();
  n.pctLocations = r.f32();
  n.pctSituations = r.f32();
  n.maxRelays = r.i16();
  n.topology = r.i16();
  n.name = cp::FromFixedField(r.raw(kNetNameLen));
  return n;
}

// This reads the fields back in PutStyleRecord's order. The antenna file is a fixed field in the
// middle of the record, not at its end.
CoverageStyle GetStyleRecord(bytes::Reader& r) {
  CoverageStyle c;
  c.dMax = r.f32();
  c.aztMin = r.f32();
  c.aztMax = r.f32();
  c.aztInc = r.f32();
  c.antAzt = r.f32();
  c.antFile = cp::FromFixedField(r.raw(kStyleAntFileLen));
  c.thresholdMode = r.i16();
  c.threshold = r.f32();
  c.area = r.i16();
  c.colorArea = r.i32();
  c.contour = r.i16();
  c.colorContour = r.i32();
  c.sensorH = r.f32();
  c.targetH = r.f32();
  c.dMin = r.f32();
  c.visualColor = r.i32();
  return c;
}

// Reads the elements of an array while whole elements remain; false when the
// array was cut short (the file ends inside it).
template <class T, class Get>
bool ReadArray(bytes::Reader& r, std::vector<T>& v, Get get, size_t elemBytes) {
  // Each element is read only when a whole element remains. With 10 bytes left and elemBytes 4,
  // two elements are read and false comes on the third; the rest keep the values they had.
  for (T& e : v) {
    if (r.left() < elemBytes) return false;
    // The reader's value is converted to the element type, so an Int16 or byte from the file fills
    // an element of the array's own type.
    e = static_cast<T>(get());
  }
  return true;
}

// An Int16 that must be `want` (a count of the model's tables or a block's
// mark); false when the file ends before it or it holds another number.
bool ReadExpected(bytes::Reader& r, int32_t want) { return r.left() >= 2 && r.i16() == want; }

// Items 1..count of `texts`, each a variable text (an empty one leaves its
// item as it is); false when the file ends inside them.
template <class Texts>
bool ReadTexts(bytes::Reader& r, int32_t count, Texts& texts) {
  // The items are addressed from 1 to count, as the model's arrays are.
  for (int32_t i = 1; i <= count; ++i) {
    if (r.left() < 2) return false;
    const int16_t l = r.i16();
    // A length of 0 or less reads no bytes and leaves the item unchanged.
    if (l > 0) {
      // A length past the remaining bytes means the file ends inside this text.
      if (static_cast<size_t>(l) > r.left()) return false;
      texts(i) = cp::FromCp1252(r.raw(static_cast<size_t>(l)));
    }
  }
  return true;
}

// Each decoding error except the newer-version refusal gets this translated prefix before its
// reason.
std::string Damaged(const std::string& why) {
  return Translate("Ongeldig netwerkbestand") + ": " + why;
}

// Everything after the style record: map name, picture list and blocks.
// False with an error when the map name is damaged.
bool ReadTail(bytes::Reader& r, NetworkModel& m, NetFileExtras& x, std::string& error) {
  // These are the bounds of the model as DecodeNetFile sized it. Blocks 6 to 8 must repeat them,
  // or reading stops there.
  const int32_t nets = m.nets.UBound(), units = m.units.UBound(), systems = m.systems.UBound();
  x.style = GetStyleRecord(r);
  // The map name's Int16 length follows the style record directly. The reader's state and the
  // remaining size are both checked, so a damaged length cannot read past the data.
  int16_t len = r.i16();
  if (!r.ok() || len < 0 || static_cast<size_t>(len) > r.left()) {
    error = Damaged(Translate("naam van het kaartbestand"));
    return false;
  }
  x.mapFile = cp::FromCp1252(r.raw(static_cast<size_t>(len)));

  // Picture list; a path cut short ends the file.
  while (r.left() > 0) {
    // With fewer than 2 bytes left the length counts as 0, which ends the list just as the zero
    // written by EncodeNetFile does.
    int16_t l = r.left() >= 2 ? r.i16() : 0;
    if (l < 1) break;
    // A path cut short still counts as success, keeping the pictures read so far.
    if (static_cast<size_t>(l) > r.left()) return true;
    std::string p = cp::FromCp1252(r.raw(static_cast<size_t>(l)));
    if (!p.empty()) x.pictures.push_back(p);
  }

  // Blocks: each is read only when the file has not ended before it; a block
  // cut short keeps what it read and ends the file there.
  if (r.left() == 0) return true;
  // Each block is optional. A file that stops between blocks keeps the values InitNetworkModel
  // gave to everything after the stop.
  if (!ReadArray(r, m.netAntHeight.data(), [&] { return r.f32(); }, 4)) return true;
  if (r.left() == 0) return true;
  if (!ReadArray(r, m.unitIcon.data(), [&] { return r.u8(); }, 1)) return true;
  if (r.left() == 0) return true;
  if (!ReadArray(r, m.systemExtraLoss.data(), [&] { return r.f32(); }, 4)) return true;
  if (r.left() == 0) return true;
  // The number of threshold bytes is the size of x.thresholds, which DecodeNetFile sets to
  // kDefaultLinkThresholds. A cut list leaves its tail at those defaults.
  for (uint8_t& t : x.thresholds) {
    if (r.left() < 1) return true;
    t = r.u8();
  }
  // The selector needs four whole bytes; otherwise it stays 0 as DecodeNetFile set it.
  if (r.left() < 4) return true;
  x.modelSelector = r.i32();
  if (r.left() == 0) return true;
  // Block 5 holds doubles of 8 bytes each.
  if (!ReadArray(r, m.netClutterPct.data(), [&] { return r.f64(); }, 8)) return true;
  // Block 6: antenna files and azimuths.
  if (!ReadExpected(r, systems) || !ReadTexts(r, systems, m.systemAntenna)) return true;
  // The azimuths follow the antenna texts with no count mark of their own.
  if (!ReadArray(r, m.netAntAzimuth.data(), [&] { return r.i16(); }, 2)) return true;
  // Block 7: descriptions.
  if (!ReadExpected(r, units) || !ReadTexts(r, units, m.unitText)) return true;
  // Block 8: tilts.
  if (!ReadExpected(r, nets) || !ReadExpected(r, units)) return true;
  // Both counts must match before the tilts are read; otherwise the tilts keep their initial
  // values.
  if (!ReadArray(r, m.netAntTilt.data(), [&] { return r.i16(); }, 2)) return true;
  // Block 9: library number.
  if (!ReadExpected(r, 4000) || r.left() < 2) return true;
  // The library number is taken only after the mark 4000 and with two whole bytes left; otherwise
  // it keeps the caller's value.
  x.radioSysIndex = r.i16();
  // Block 10: land-height file.
  if (r.left() < 2) return true;
  // A length of 0, a negative length or one past the end leaves landHeightFile empty, as
  // DecodeNetFile cleared it, and the file still counts as read.
  int16_t l = r.i16();
  if (l > 0 && static_cast<size_t>(l) <= r.left())
    x.landHeightFile = cp::FromCp1252(r.raw(static_cast<size_t>(l)));
  // Reaching here means every block was present and whole.
  return true;
}

}  // namespace

// Each record is built in its own writer and appended, so out may already hold the header and
// earlier records.
void PutUnitRecord(std::string& out, const UnitRecord& u) {
  bytes::Writer w;
  w.f32(u.lon);
  w.f32(u.lat);
  w.f32(u.elev);
  w.i16(u.flags);
  w.u8(u.labelStyle);
  w.u8(u.locked);
  w.i32(u.foreColor);
  w.i32(u.backColor);
  // GetUnitRecord takes exactly kUnitNameLen bytes here, so this field must have that length.
  w.raw(cp::ToFixedField(u.name, kUnitNameLen));
  out += w.str();
}

// The field order must match GetSystemRecord's.
void PutSystemRecord(std::string& out, const SystemRecord& s) {
  bytes::Writer w;
  w.f32(s.txPower);
  w.f32(s.rxThreshold);
  w.f32(s.lineLoss);
  w.f32(s.antGain);
  w.f32(s.antHeight);
  w.raw(cp::ToFixedField(s.name, kSystemNameLen));
  out += w.str();
}

// The field order must match GetNetRecord's, including where the Int16 fields fall.
void PutNetRecord(std::string& out, const NetRecord& n) {
  bytes::Writer w;
  w.f32(n.fmin);
  w.f32(n.fmax);
  w.i16(n.polarization);
  w.f32(n.permittivity);
  w.f32(n.conductivity);
  w.f32(n.refractivity);
  w.i16(n.climate);
  w.i16(n.statMode);
  w.f32(n.pctTime);
  w.f32(n.pctLocations);
  w.f32(n.pctSituations);
  w.i16(n.maxRelays);
  w.i16(n.topology);
  w.raw(cp::ToFixedField(n.name, kNetNameLen));
  out += w.str();
}

void PutStyleRecord(std::string& out, const CoverageStyle& c) {
  bytes::Writer w;
  w.f32(c.dMax);
  w.f32(c.aztMin);
  w.f32(c.aztMax);
  w.f32(c.aztInc);
  w.f32(c.antAzt);
  // The antenna file may hold NULs (never set): written as they are.
  std::string f = cp::ToCp1252(c.antFile);
  // The name is padded with spaces or cut to exactly kStyleAntFileLen bytes, the size
  // GetStyleRecord reads.
  f.resize(kStyleAntFileLen, ' ');
  w.raw(f);
  w.i16(c.thresholdMode);
  w.f32(c.threshold);
  w.i16(c.area);
  w.i32(c.colorArea);
  w.i16(c.contour);
  w.i32(c.colorContour);
  w.f32(c.sensorH);
  w.f32(c.targetH);
  w.f32(c.dMin);
  w.i32(c.visualColor);
  out += w.str();
}

// The order is: version, counts, unit and system records, member bytes, net systems, net records,
// style, map name, picture list, then blocks 1 to 10. DecodeNetFile's kV4000 branch and ReadTail
// read them in this order.
std::string EncodeNetFile(const NetworkModel& m, const NetFileExtras& x) {
  const int16_t nets = m.NetCount(), units = m.UnitCount(), systems = m.SystemCount();
  std::string out;
  bytes::Writer w;
  w.f32(kV4000);
  w.i16(nets);
  w.i16(units);
  w.i16(systems);
  // The header goes to out first, because the unit and system records are appended to out
  // directly; the writer then collects the next stretch.
  out = w.take();
  for (const UnitRecord& u : m.units.data()) PutUnitRecord(out, u);
  for (const SystemRecord& s : m.systems.data()) PutSystemRecord(out, s);
  // A member takes one byte and a net system two. The two bytes per net system are what set kV4000
  // apart from kV3000 when reading.
  for (uint8_t b : m.netMember.data()) w.u8(b);
  for (int16_t v : m.netSystem.data()) w.i16(v);
  out += w.take();
  for (const NetRecord& n : m.nets.data()) PutNetRecord(out, n);
  // The style record is appended directly; everything after it goes through the writer and is
  // appended at the end.
  PutStyleRecord(out, x.style);
  PutText(w, x.mapFile);
  for (const std::string& p : x.pictures) {
    // An empty path would be written with length 0, which ends the list when read, so it is
    // skipped.
    if (p.empty()) continue;
    PutText(w, p);
  }
  // This zero length ends the picture list.
  w.i16(0);
  for (float h : m.netAntHeight.data()) w.f32(h);                 // block 1
  for (uint8_t b : m.unitIcon.data()) w.u8(b);                     // block 2
  for (float f : m.systemExtraLoss.data()) w.f32(f);               // block 3
  for (uint8_t t : x.thresholds) w.u8(t);                          // block 4
  w.i32(x.modelSelector);
  for (double d : m.netClutterPct.data()) w.f64(d);                // block 5
  // The counts here and in blocks 7 and 8, and the 4000 of block 9, are the marks ReadExpected
  // checks on reading.
  w.i16(systems);                                                  // block 6
  for (const std::string& a : m.systemAntenna.data()) PutText(w, a);
  for (int16_t v : m.netAntAzimuth.data()) w.i16(v);
  w.i16(units);                                                    // block 7
  for (const std::string& t : m.unitText.data()) PutText(w, t);
  w.i16(nets);                                                     // block 8
  w.i16(units);
  for (int16_t v : m.netAntTilt.data()) w.i16(v);
  w.i16(4000);                                                     // block 9
  w.i16(x.radioSysIndex);
  PutText(w, x.landHeightFile);                                    // block 10
  out += w.take();
  return out;
}

// The extras are reset first, so a file without tail blocks does not keep values from before.
// style, mapFile and radioSysIndex are not reset; they keep what the caller put in when the file
// lacks them.
NetFileResult DecodeNetFile(std::string_view data, NetworkModel& m, NetFileExtras& x) {
  NetFileResult res;
  x.thresholds = kDefaultLinkThresholds;
  x.modelSelector = 0;
  x.pictures.clear();
  x.landHeightFile.clear();
  bytes::Reader r(data);
  // Fewer than four bytes cannot hold the version float.
  if (data.size() < 4) {
    res.error = Damaged(Translate("het bestand is te kort"));
    return res;
  }
  const float v = r.f32();
  // The four bytes must hold exactly one of these floats to be taken as that layout.
  if (v == kV4000 || v == kV3000) {
    res.version = v == kV4000 ? NetFileVersion::V4000 : NetFileVersion::V3000;
    // The three Int16 counts need six bytes.
    if (r.left() < 6) {
      res.error = Damaged(Translate("het bestand is te kort"));
      return res;
    }
    const int16_t n = r.i16(), u = r.i16(), s = r.i16();
    // Each count must lie between 1 and its maximum. The bad counts are quoted in the message.
    if (n < 1 || n > kMaxNets || u < 1 || u > kMaxUnits || s < 1 || s > kMaxSystems) {
      res.error = Damaged(Translate("aantal netten, stations of systemen buiten de grenzen") + " (" +
                          std::to_string(n) + ", " + std::to_string(u) + ", " +
                          std::to_string(s) + ")");
      return res;
    }
    // nu is the number of (net, unit) pairs, computed in size_t so the product of two Int16 values
    // cannot overflow.
    const size_t nu = static_cast<size_t>(n) * u;
    // The sum is a 10-byte header (version and counts), the records, one member byte per pair, net
    // systems of 2 bytes (kV4000) or 1 byte (kV3000), then the style and the map-name length. With
    // n = 2 and u = 3, nu is 6 and the net systems take 12 or 6 bytes.
    const size_t need = 10 + kUnitRecordBytes * u + kSystemRecordBytes * s + nu +
                        (v == kV4000 ? 2 : 1) * nu + kNetRecordBytes * n + kStyleRecordBytes + 2;
    if (data.size() < need) {
      res.error = Damaged(Translate("het bestand is te kort"));
      return res;
    }
    // The model is sized before the loops, so they read exactly n, u and s records. The size check
    // above keeps all these reads inside data.
    InitNetworkModel(m, n, u, s);
    for (UnitRecord& e : m.units.data()) e = GetUnitRecord(r);
    for (SystemRecord& e : m.systems.data()) e = GetSystemRecord(r);
    for (uint8_t& e : m.netMember.data()) e = r.u8();
    // kV3000 stores each net system in one byte.
    for (int16_t& e : m.netSystem.data()) e = v == kV4000 ? r.i16() : r.u8();
    for (NetRecord& e : m.nets.data()) e = GetNetRecord(r);
  } else if (v == kV2000) {
    res.version = NetFileVersion::V2000;
    // This layout has no counts, only the default sizes. Each net holds one member byte and one
    // system byte per unit, followed by its net record.
    const size_t need = 4 + kUnitRecordBytes * kDefaultUnits + kSystemRecordBytes * kDefaultSystems +
                        kDefaultNets * (2 * kDefaultUnits + kNetRecordBytes) + kStyleRecordBytes + 2;
    if (data.size() < need) {
      res.error = Damaged(Translate("het bestand is te kort"));
      return res;
    }
    InitNetworkModel(m, kDefaultNets, kDefaultUnits, kDefaultSystems);
    for (UnitRecord& e : m.units.data()) e = GetUnitRecord(r);
    for (SystemRecord& e : m.systems.data()) e = GetSystemRecord(r);
    // The data is interleaved net by net, unlike kV4000, which stores each array whole.
    for (int n = 1; n <= kDefaultNets; ++n) {
      for (int u = 1; u <= kDefaultUnits; ++u) m.netMember(n, u) = r.u8();
      for (int u = 1; u <= kDefaultUnits; ++u) m.netSystem(n, u) = r.u8();
      m.nets(n) = GetNetRecord(r);
    }
  } else if (v == kV5000) {
    res.version = NetFileVersion::V5000;
    // The version is set and the model is left untouched, so the caller can tell a newer file from
    // a damaged one.
    res.status = NetFileStatus::NotRead;
    res.error = Translate("Netwerkbestand van een nieuwere versie, niet gelezen");
    return res;
  } else {
    // Oldest layout: map name, 50 units (longitudes west positive), 25
    // systems, 25 nets and nothing more.
    res.version = NetFileVersion::Oldest;
    // Without a version mark, the first two bytes are read again as the map-name length.
    r.seek(0);
    const int16_t len = r.i16();
    const size_t need = 2 + static_cast<size_t>(len < 0 ? 0 : len) +
                        kUnitRecordBytes * kDefaultUnits + kSystemRecordBytes * kDefaultSystems +
                        kNetRecordBytes * kDefaultNets;
    // A negative length is refused even if the file is long enough.
    if (len < 0 || data.size() < need) {
      res.error = Damaged(Translate("onbekende versie of het bestand is te kort"));
      return res;
    }
    x.mapFile = cp::FromCp1252(r.raw(static_cast<size_t>(len)));
    InitNetworkModel(m, kDefaultNets, kDefaultUnits, kDefaultSystems);
    for (UnitRecord& e : m.units.data()) {
      e = GetUnitRecord(r);
      // The sign is turned to the opposite convention of the later layouts.
      e.lon = -e.lon;
    }
    for (SystemRecord& e : m.systems.data()) e = GetSystemRecord(r);
    for (NetRecord& e : m.nets.data()) e = GetNetRecord(r);
    // This layout has no tail, so the model is repaired and reported as read right here.
    res.repaired = RepairModelIndices(m);
    res.status = NetFileStatus::Read;
    return res;
  }
  // Only a damaged map name fails, and the status then stays short of Read with the error set.
  if (!ReadTail(r, m, x, res.error)) return res;
  res.repaired = RepairModelIndices(m);
  res.status = NetFileStatus::Read;
  return res;
}

// The extras are gathered from the globals and the open pictures, then gModel is encoded whole in
// memory and written in one call. On failure, error names the path and the reason.
bool WriteNetFile(const std::string& path, std::string& error) {
  NetFileExtras x;
  x.style = gStyle;
  x.mapFile = gMapFile;
  if (CurrentNetworkSeams().openPictureFiles) {
    for (const std::string& p : CurrentNetworkSeams().openPictureFiles()) {
      // Picture paths are saved trimmed and in lower case; blank ones are dropped.
      std::string t = cp::Lower(str::Trim(p));
      if (!t.empty()) x.pictures.push_back(t);
    }
  }
  x.thresholds = gLinkThresholds;
  x.modelSelector = LinkModelSelector();
  x.radioSysIndex = gRadioSysIndex;
  x.landHeightFile = gLandHeightFile;
  if (!paths::WriteFileAtomic(paths::ResolvePath(path), EncodeNetFile(gModel, x))) {
    error = WithWriteReason(Translate("Schrijven mislukt") + ": " + path, paths::LastWriteError());
    return false;
  }
  return true;
}

// The file is decoded into a local model and extras. Only when the status is Read is the model
// swapped in and the extras copied to the globals, so a damaged or refused file leaves the open
// network as it was.
NetFileResult ReadNetFile(const std::string& path, std::vector<std::string>& pictures, size_t maxBytes) {
  NetFileResult res;
  std::string data;
  const paths::ReadResult read = paths::ReadFileBytes(paths::ResolvePath(path), data, maxBytes);
  if (read.TooLarge()) {
    res.error = paths::TooLargeText(path, read.size, read.bound);
    return res;
  }
  if (!read) {
    res.error = Translate("Kan het bestand niet lezen") + ": " + path;
    return res;
  }
  NetworkModel m;
  NetFileExtras x;
  // These are seeded from the current globals, so a file lacking them keeps the current values,
  // for example the oldest layout, which has no style record.
  x.style = gStyle;
  x.mapFile = gMapFile;
  x.radioSysIndex = gRadioSysIndex;
  res = DecodeNetFile(data, m, x);
  if (res.status != NetFileStatus::Read) return res;
  SwapModel(m);
  // The first unit becomes current, since the old number may not exist in the new model.
  gCurUnit = 1;
  gStyle = x.style;
  // The coverage colour is passed on only when it is positive.
  if (gStyle.colorArea > 0 && CurrentNetworkSeams().coverageColorRead)
    CurrentNetworkSeams().coverageColorRead(gStyle.colorArea);
  gMapFile = x.mapFile;
  gLinkThresholds = x.thresholds;
  LinkModelSelector() = x.modelSelector;
  gRadioSysIndex = x.radioSysIndex;
  // The land-height file is taken only when that file exists; otherwise the current one stays.
  if (!x.landHeightFile.empty() && paths::FileExists(x.landHeightFile)) {
    gLandHeightFile = x.landHeightFile;
    GetLandCoverHeight(-2);
  }
  // The picture paths go back to the caller, which opens them.
  pictures = x.pictures;
  return res;
}
