/*
 * Draws object files onto a georeferenced picture: label files that place names at positions,
 * track files drawn as lines or filled rings through GDI, and object text files made of style,
 * line and symbol sections. DrawObjects takes either the folder given in the pattern or a list of
 * folders that ObjectFolders builds from the program folder, the object drive and the degree tiles
 * the picture covers. It lists the matching files in each folder and passes each one to the label
 * or track drawer. For each file, problem lines come back as a single SkippedRecord: a line that
 * was too long, a cut-off read, or the first unreadable line.
 */
#include "render/objects.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>
#include <utility>

#include "core/globals.h"
#include "core/helpers.h"
#include "core/labelfile.h"
#include "core/task.h"
#include "core/text.h"
#include "core/trackfile.h"
#include "draw/canvas.h"
#include "draw/constants.h"
#include "draw/gdi.h"
#include "picture/target.h"
#include "platform/appdirs.h"
#include "platform/codepage.h"
#include "platform/paths.h"
#include "platform/strings.h"
#include "platform/vbnum.h"

namespace render {

namespace {

// Fields read of a line: label files six, object text files five.
constexpr size_t kLabelFields = 6;
constexpr size_t kSectionFields = 5;
// Off-picture points are held this many pixels around the picture.
constexpr int32_t kClampMargin = 100;
// About ten progress updates per track file.
constexpr double kProgressStep = 0.1;
constexpr int32_t kColourMask = 0xFFFFFF;

// A colon counts as a separator so that a drive prefix ends a folder part.
bool IsFolderChar(char c) { return c == '\\' || c == '/' || c == ':'; }

std::optional<float> ReadFloatField(std::string_view field) {
  const std::optional<double> v = ReadNumberField(field);
  // A value beyond the float range gives nothing rather than an infinity.
  if (!v || std::fabs(*v) > std::numeric_limits<float>::max()) return std::nullopt;
  return static_cast<float>(*v);
}

// A decimal colour field (24 bits used): nothing when unreadable or beyond
// 32 bits.
std::optional<int32_t> ReadDecimalColour(std::string_view field) {
  const std::optional<double> v = ReadNumberField(field);
  // Values up to 4294967295 are accepted so that unsigned colour numbers read; only the low 24
  // bits are kept, so 16777471 becomes 255.
  if (!v || *v < static_cast<double>(std::numeric_limits<int32_t>::min()) || *v > 4294967295.0)
    return std::nullopt;
  return static_cast<int32_t>(static_cast<int64_t>(std::llround(*v)) & kColourMask);
}

// A whole number held to 16 bits for widths, flags and placements.
std::optional<int32_t> ReadSmallInt(std::string_view field) {
  const std::optional<double> v = ReadNumberField(field);
  // Values are rounded to the nearest whole number; anything beyond 32767 either way is refused.
  if (!v || std::fabs(*v) > 32767.0) return std::nullopt;
  return static_cast<int32_t>(std::lround(*v));
}

// Only the first line passed over in a file is kept.
void NoteSkipped(std::optional<SkippedRecord>& skipped, const std::string& file, int32_t line) {
  if (!skipped) skipped = SkippedRecord{file, line};
}

// On leaving a track: a line too long that ended the reading is what the
// user is told about, before any line passed over earlier.
struct NoteTooLong {
  const trackfile::Reader& track;
  const std::string& path;
  std::optional<SkippedRecord>& skipped;
  // The destructor runs on every return from DrawTrackFile and overwrites any earlier note; it is
  // declared after track, so the reader still exists when this runs.
  ~NoteTooLong() {
    if (track.passed().tooLongLine > 0) skipped = SkippedRecord{path, track.passed().tooLongLine, true};
  }
};

// The file name after the last folder separator.
std::string NameOnly(const std::string& path) {
  size_t k = path.find_last_of("\\/:");
  return k == std::string::npos ? path : path.substr(k + 1);
}

// The device context of the picture's canvas.
gdi::HDC Dc(picture::PictureTarget& pic) { return &pic.DrawingCanvas().CanvasSurface(); }

}  // namespace

// A line that is too long is reported before a cut-off read, and a cut-off read before a skipped
// line.
std::string SkippedRecordText(const SkippedRecord& skipped) {
  if (skipped.tooLong) return LineTooLongText(skipped.file, skipped.line, kMaxTextLineBytes);
  if (skipped.cut) return FileCutText(skipped.file, skipped.line);
  return SkippedLineText(skipped.file, skipped.line);
}

std::string BlankLineText(const std::string& file, int32_t line) {
  return Translate("Import van") + " " + file + " " + Translate("gestopt bij de lege regel") + " " +
         std::to_string(line) + "; " + Translate("de regels erna zijn niet gelezen");
}


// --- Label files ---------------------------------------------------------------

namespace {

// Reads the lines of an opened label file, up to maxLines, and hands each
// record to take as soon as it is read: what is held at any time is one line.
template <class Take>
LabelFileContent ReadLabelLines(TextFile& f, bool ownList, int32_t maxLines, Take&& take) {
  LabelFileContent out;
  // The line ends of every track and label reader: a CR never joins two
  // records.
  f.SetRecordLineEnds(true);
  std::vector<std::string> fields(kLabelFields);
  labelfile::HeaderRule header;
  int32_t line = 1;
  // line counts every line read, including header lines and lines passed over, and reading stops
  // after maxLines lines.
  for (; line <= maxLines && !f.AtEnd(); ++line) {
    const int16_t n = ReadFields(f, fields, 0);
    // Header lines and records with fewer than three fields are dropped without being noted as
    // bad.
    if (header.Take(fields, n) != labelfile::HeaderRule::Line::Record || n < 3) continue;
    LabelRecord r;
    r.line = line;
    const std::optional<int32_t> colour = ReadHexValue(fields[0]);
    const std::optional<double> lat = ReadNumberField(fields[1]);
    const std::optional<double> lon = ReadNumberField(fields[2]);
    std::optional<int32_t> box;
    // Field 5 is a hex box colour only for files that are not the own list; "-1" means no box.
    const bool ownBox = !ownList && !fields[5].empty() && fields[5] != "-1";
    if (ownBox) box = ReadHexValue(fields[5]);
    // A position as the file gives it, within 90 and 360 degrees either way
    // as a track's (trackfile::OnTheGlobe): a longitude such as 5100.5 is a
    // typing error, not a place 14 turns round the Earth. The bound is the
    // same either way, so the sign of a headerless file changes nothing.
    if (!colour || !lat || !lon || !trackfile::OnTheGlobe(*lat, *lon) || (ownBox && !box)) {
      // Only the first unreadable record's line is kept.
      if (out.badLine == 0) out.badLine = line;
      continue;
    }
    r.colour = static_cast<int32_t>(*colour & kColourMask);
    r.lat = static_cast<float>(*lat);
    // The header rule converts the file's longitude into the one drawn.
    r.lon = static_cast<float>(header.Longitude(*lon));
    r.name = str::Trim(fields[3]);
    const std::optional<double> placement = ReadNumberField(fields[4]);
    // Only the whole numbers 0 to 4 are kept as placement, so 2.5 or 7 both become 0.
    r.placement = placement && *placement >= 0 && *placement <= 4 ? static_cast<int16_t>(*placement) : 0;
    if (placement && *placement != std::floor(*placement)) r.placement = 0;
    r.background = fields[5];
    take(std::move(r));
  }
  // A line that is too long wins; otherwise unread lines left at maxLines give the last line read,
  // for example 1000 when maxLines is 1000.
  if (f.LineTooLong())
    out.tooLongLine = static_cast<int32_t>(f.LineNumber());
  else if (!f.AtEnd())
    out.cutAfter = line - 1;
  return out;
}

}  // namespace

LabelFileContent DecodeLabelFile(std::string_view bytes, bool ownList, int32_t maxLines, size_t maxLineBytes) {
  TextFile f;
  f.OpenBuffer(std::string(bytes));
  f.SetLineLimit(maxLineBytes);
  std::vector<LabelRecord> records;
  LabelFileContent out =
      ReadLabelLines(f, ownList, maxLines, [&records](LabelRecord&& r) { records.push_back(std::move(r)); });
  out.records = std::move(records);
  return out;
}

LabelStyle LabelStyleFromGlobals() {
  LabelStyle s;
  // An empty font name or a size of zero or less falls back to MS Sans Serif at size 8.
  s.font.Name = gDrawFontName.empty() ? std::string("MS Sans Serif") : gDrawFontName;
  s.font.Size = gDrawFontSize > 0 ? gDrawFontSize : 8;
  s.font.Bold = gDrawFontBold;
  s.font.Italic = gDrawFontItalic;
  s.font.Charset = gCharset;
  s.transparent = gDrawTransparent;
  return s;
}

// Names beginning with "cities" in any case are looked up in the program folder, but only the
// exact cities file name counts as the own list; "Cities2.dat" is moved to the program folder with
// ownList false.
std::string ResolveLabelPath(const std::string& path, const std::string& programFolder, bool& ownList) {
  ownList = false;
  if (path.size() < 6 || !cp::EqualsNoCase(path.substr(0, 6), "cities")) return path;
  ownList = cp::EqualsNoCase(path, kCitiesFile);
  std::string folder = programFolder;
  if (!folder.empty() && !IsFolderChar(folder.back())) folder += '/';
  return folder + path;
}

namespace {

// The canvas settings every label is drawn with.
forms::Canvas& LabelCanvas(picture::PictureTarget& pic, const LabelStyle& style) {
  forms::Canvas& c = pic.DrawingCanvas();
  c.SetDrawFont(style.font);
  c.SetDrawWidth(1);
  c.SetDrawStyle(forms::vbSolid);
  c.SetDrawMode(forms::vbCopyPen);
  c.SetFontTransparent(true);
  return c;
}

void DrawLabelRecord(picture::PictureTarget& pic, forms::Canvas& c, const LabelRecord& r, bool ownList,
                     const LabelStyle& style) {
  float fx = 0, fy = 0;
  // A position that does not map onto the picture draws nothing.
  if (!pic.LonLatToXY(r.lon, r.lat, fx, fy)) return;
  double x = fx, y = fy;
  const int32_t fore = r.colour & kColourMask;
  c.CanvasSurface().foreColor = fore;
  // A small cross marks the point, except for placement 4, where the text is centred on it.
  if (r.placement != 4) {
    c.Line(x - 2, y, x + 3, y, fore);
    c.Line(x, y - 2, x, y + 3, fore);
  }
  const double w = c.TextWidth(r.name);
  const double h = c.TextHeight(r.name);
  // With y growing downward, 0 puts the text below right of the point, 1 above right, 2 above
  // left, 3 below left and 4 centred.
  switch (r.placement) {
    case 1: y -= h; break;
    case 2: x -= w; y -= h; break;
    case 3: x -= w; break;
    case 4: x -= w / 2; y -= h / 2; break;
    default: break;
  }
  const auto px = [](double v) { return static_cast<int32_t>(std::floor(v + 0.5)); };
  // Another file's field 5 gives its own box colour, and "-1" gives none. The own list, or an
  // empty field, gets a box in the inverse of the text colour unless the style is transparent; a
  // text colour of 0x0000FF, for example, gives a box of 0xFFFF00.
  if (!ownList && !r.background.empty()) {
    if (r.background != "-1") {
      const std::optional<int32_t> box = ReadHexValue(r.background);
      if (box) pic.FillBox(px(x), px(y), px(x + w), px(y + h), *box & kColourMask, true);
    }
  } else if (!style.transparent) {
    pic.FillBox(px(x), px(y), px(x + w), px(y + h), ~fore & kColourMask, true);
  }
  c.CanvasSurface().foreColor = fore;
  c.SetCurrentX(x);
  c.SetCurrentY(y);
  c.Print(r.name, false);
}

}  // namespace

void DrawLabelRecords(picture::PictureTarget& pic, const std::vector<LabelRecord>& records, bool ownList,
                      const LabelStyle& style) {
  forms::Canvas& c = LabelCanvas(pic, style);
  for (const LabelRecord& r : records) DrawLabelRecord(pic, c, r, ownList, style);
}

std::optional<SkippedRecord> DrawLabelFile(picture::PictureTarget& pic, const std::string& path, bool ownList,
                                           const LabelStyle& style, int32_t maxLines, size_t maxLineBytes) {
  TextFile f;
  // A missing file, or one that cannot be opened, returns nothing, the same result as a clean
  // file.
  if (!paths::IsOrdinaryFile(paths::ResolvePath(path)) || !OpenForRead(f, path)) return std::nullopt;
  f.SetLineLimit(maxLineBytes);
  forms::Canvas& c = LabelCanvas(pic, style);
  const LabelFileContent content = ReadLabelLines(
      f, ownList, maxLines, [&](const LabelRecord& r) { DrawLabelRecord(pic, c, r, ownList, style); });
  if (content.tooLongLine > 0) return SkippedRecord{path, content.tooLongLine, true};
  if (content.cutAfter > 0) return SkippedRecord{path, content.cutAfter, false, true};
  if (content.badLine == 0) return std::nullopt;
  return SkippedRecord{path, content.badLine};
}

// --- Object library --------------------------------------------------------------

std::string TileFolderName(int32_t lon, int32_t lat) {
  // The longitude is wrapped by one turn, so 180 becomes W180; longitude 5 and latitude -3 give
  // "E005/S03/".
  if (lon > 179) lon -= 360;
  if (lon < -180) lon += 360;
  char buf[32];
  std::snprintf(buf, sizeof buf, "%c%03d/%c%02d/", lon >= 0 ? 'E' : 'W', std::abs(lon), lat >= 0 ? 'N' : 'S',
                std::abs(lat));
  return buf;
}

std::string ObjectDriveFolder(const std::string& objectDrive) {
  std::string d = str::Trim(objectDrive);
  // A drive letter names no folder here, and neither does an empty setting.
  if (d.empty() || (d.size() == 1 && std::isalpha(static_cast<unsigned char>(d[0])))) return {};
  if (d.back() != '\\' && d.back() != '/') d += '/';
  return d;
}

std::vector<std::string> ObjectFolders(const std::string& programFolder, const std::string& objectDrive,
                                       const picture::PicGeo& corners) {
  // The program's object folder comes first, then the drive folder, then the tile folders.
  std::vector<std::string> folders;
  std::string prog = programFolder;
  if (!prog.empty() && !IsFolderChar(prog.back())) prog += '/';
  folders.push_back(prog + "object/");
  const std::string drive = ObjectDriveFolder(objectDrive);
  if (!drive.empty()) folders.push_back(drive);

  // The tile root: the drive folder without its trailing separator and
  // without a trailing "object" folder; without one, the program folder.
  std::string root = drive.empty() ? prog : drive;
  if (!root.empty() && (root.back() == '\\' || root.back() == '/')) root.pop_back();
  // A trailing "/object" is removed so that it is not doubled; "D:/maps/object/" becomes
  // "D:/maps", and then "D:/maps/object/" again.
  if (root.size() >= 7) {
    const std::string tail = root.substr(root.size() - 7);
    if ((tail[0] == '\\' || tail[0] == '/') && cp::EqualsNoCase(tail.substr(1), "object"))
      root.resize(root.size() - 7);
  }
  root += "/object/";

  float lonMin = corners.lon[0], lonMax = corners.lon[0], latMin = corners.lat[0], latMax = corners.lat[0];
  for (int i = 1; i < 4; ++i) {
    lonMin = std::min(lonMin, corners.lon[i]);
    lonMax = std::max(lonMax, corners.lon[i]);
    latMin = std::min(latMin, corners.lat[i]);
    latMax = std::max(latMax, corners.lat[i]);
  }
  // Corners that are no positions on the globe name no tiles.
  if (!std::isfinite(lonMin) || !std::isfinite(lonMax) || !std::isfinite(latMin) || !std::isfinite(latMax) ||
      lonMax - lonMin > 720 || latMax - latMin > 360)
    return folders;
  // The values are floored, so -0.5 gives tile -1. Corners spanning longitudes 4.2 to 5.7 and
  // latitudes 51.9 to 52.3 give four tiles: E004 and E005, each with N51 and N52.
  const int32_t lon0 = static_cast<int32_t>(std::floor(lonMin)), lon1 = static_cast<int32_t>(std::floor(lonMax));
  const int32_t lat0 = static_cast<int32_t>(std::floor(latMin)), lat1 = static_cast<int32_t>(std::floor(latMax));
  for (int32_t lon = lon0; lon <= lon1; ++lon)
    for (int32_t lat = lat0; lat <= lat1; ++lat) folders.push_back(root + TileFolderName(lon, lat));
  return folders;
}

ObjectInputs ObjectInputsFromGlobals() {
  ObjectInputs in;
  in.programFolder = appdirs::ProgramFolder();
  in.objectDrive = gObjectDrive;
  in.labelStyle = LabelStyleFromGlobals();
  return in;
}

bool DrawTrackFile(picture::PictureTarget& pic, const std::string& path, bool filled, bool showPositions,
                   std::optional<SkippedRecord>& skipped) {
  trackfile::Reader track;
  // false means the file was not drawn and does not count toward filesDrawn.
  if (!track.Open(path)) return false;
  const NoteTooLong tooLong{track, path, skipped};
  // The first header line must hold exactly one field.
  if (track.Header(1).fieldCount != 1) return false;
  const std::string name = NameOnly(path);
  // A third letter of m in the file name selects the mask pen, and rings drawn in this mode are
  // filled with !mask passed to FillPolygon.
  const bool mask = name.size() >= 3 && (name[2] == 'm' || name[2] == 'M');
  const trackfile::Line& style = track.Header(trackfile::kStyleLine);
  if (style.fieldCount < 3) return false;
  const std::optional<int32_t> width = ReadSmallInt(style.fields[1]);
  const std::optional<int32_t> colour = ReadDecimalColour(style.fields[2]);
  if (!width || !colour) {
    NoteSkipped(skipped, path, trackfile::kStyleLine);
    return false;
  }
  // The count line is not used: every point the file holds is drawn.

  int32_t w = 0, h = 0;
  pic.PicSize(w, h);
  forms::Canvas& c = pic.DrawingCanvas();
  gdi::HDC dc = Dc(pic);
  // The style line's field 1 is the pen width, at least 1, and field 2 is a decimal colour.
  gdi::HPEN pen = gdi::CreatePen(gdi::PS_SOLID, std::max(1, *width), *colour);
  gdi::HGDIOBJ oldPen = gdi::SelectObject(dc, pen);
  const int oldRop = gdi::SetROP2(dc, mask ? gdi::R2_MASKPEN : gdi::R2_COPYPEN);
  c.SetDrawMode(mask ? forms::vbMaskPen : forms::vbCopyPen);
  const auto mark = [&](const picture::PicPoint& p) {
    if (!showPositions) return;
    // The marks are thin; the track's own width comes back for its next line.
    const int lineWidth = c.DrawWidth();
    c.SetDrawWidth(1);
    c.Circle(p.x, p.y, 1, forms::vbWhite);
    c.Circle(p.x, p.y, 3, forms::vbBlack);
    c.SetDrawWidth(lineWidth);
  };

  std::vector<picture::PicPoint> ring;
  bool ringInside = false;
  // A ring is filled only when it has at least three points and one or more of them lies inside
  // the picture.
  const auto closeRing = [&] {
    if (ring.size() > 2 && ringInside) pic.FillPolygon(ring, *colour, !mask);
    ring.clear();
    ringInside = false;
  };
  bool first = true;
  picture::PicPoint prev;
  bool prevInside = false;
  double progressMark = 0;
  trackfile::Line line;
  for (trackfile::Step step; (step = track.Next(line)) != trackfile::Step::End;) {
    // The mark moves a tenth past the fraction read, so a file gets about ten progress updates.
    if (const double done = track.Fraction(); done > progressMark) {
      progressMark = done + kProgressStep;
      gProgressMax = 1;
      SetProgress(static_cast<float>(done));
      pic.ShowDrawing();
      DoEvents();
    }
    if (step == trackfile::Step::Turn) {
      // Only lines that are none passed over: the busy check below.
    } else if (!line.point) {
      NoteSkipped(skipped, path, line.number);
    } else {
      const trackfile::Point& q = *line.point;
      float fx = 0, fy = 0;
      const bool inside = pic.LonLatToXY(static_cast<float>(q.lon), static_cast<float>(q.lat), fx, fy);
      // Points are held to 100 pixels around the picture so GDI gets bounded numbers; for a width
      // of 800, a value of 5000 becomes 899 and a non-finite value becomes -100.
      const auto clamp = [](float v, int32_t hi) {
        if (!std::isfinite(v)) return -kClampMargin;
        return static_cast<int32_t>(
            std::lround(std::clamp(v, static_cast<float>(-kClampMargin), static_cast<float>(hi + kClampMargin - 1))));
      };
      const picture::PicPoint p{clamp(fx, w), clamp(fy, h)};
      const bool starts = first || q.segmentStart;
      if (filled) {
        if (starts) closeRing();
        ring.push_back(p);
        ringInside = ringInside || inside;
      } else if (starts) {
        mark(p);
      } else if (inside || prevInside) {
        gdi::MoveToEx(dc, prev.x, prev.y);
        gdi::LineTo(dc, p.x, p.y);
        mark(p);
      }
      first = false;
      prev = p;
      prevInside = inside;
    }
    if (gBusy == 0) break;
  }
  // After a stop, the ring still open is not filled.
  if (filled && gBusy != 0) closeRing();
  // The pen and raster mode are restored before the pen is deleted.
  gdi::SetROP2(dc, oldRop);
  gdi::SelectObject(dc, oldPen);
  gdi::DeleteObject(pen);
  c.SetDrawMode(forms::vbCopyPen);
  pic.ShowDrawing();
  return true;
}

ObjectDrawResult DrawObjects(picture::PictureTarget& pic, const std::string& pattern, bool filled,
                             bool showPositions, const ObjectInputs& in) {
  ObjectDrawResult out;
  const std::string trimmed = str::Trim(pattern);
  // When the pattern contains a folder, only that folder is searched and only its first listed
  // file is drawn.
  const size_t sep = trimmed.find_last_of("\\/:");
  const bool withFolder = sep != std::string::npos;
  std::vector<std::string> folders;
  std::string filePattern = trimmed;
  if (withFolder) {
    folders.push_back(trimmed.substr(0, sep + 1));
    filePattern = trimmed.substr(sep + 1);
  } else {
    folders = ObjectFolders(in.programFolder, in.objectDrive, pic.Geo());
  }
  for (const std::string& folder : folders) {
    if (gBusy < 1) break;
    std::vector<std::string> names;
    ListFiles(folder, filePattern, names, true);
    for (const std::string& file : names) {
      if (gBusy < 1) break;
      std::optional<SkippedRecord> skipped;
      const std::string name = NameOnly(file);
      // A name ending in "dat" in any case is read as a label file and counts as drawn even if it
      // could not be opened.
      const bool label = name.size() >= 3 && cp::EqualsNoCase(name.substr(name.size() - 3), "dat");
      bool drawn = false;
      if (label) {
        skipped = DrawLabelFile(pic, file, false, in.labelStyle);
        drawn = true;
      } else {
        drawn = DrawTrackFile(pic, file, filled, showPositions, skipped);
      }
      if (drawn) ++out.filesDrawn;
      if (skipped) out.skipped.push_back(*skipped);
      if (withFolder) return out;
    }
  }
  return out;
}

// --- Object text file --------------------------------------------------------------

forms::Font ImportTextFont() {
  forms::Font f;
  if (!gUiFontName.empty()) f.Name = gUiFontName;
  if (gUiFontSize > 0) f.Size = gUiFontSize;
  f.Charset = gCharset;
  return f;
}

ImportResult ImportObjectText(picture::PictureTarget& pic, const std::string& path, const forms::Font& textFont) {
  ImportResult out;
  TextFile f;
  // opened stays false when the file is missing or cannot be opened.
  if (!paths::IsOrdinaryFile(paths::ResolvePath(path)) || !OpenForRead(f, path)) return out;
  out.opened = true;
  forms::Canvas& c = pic.DrawingCanvas();
  c.SetDrawStyle(forms::vbSolid);
  c.SetFillStyle(forms::vbFSSolid);
  c.SetDrawWidth(1);
  c.SetDrawFont(textFont);
  c.SetFontTransparent(true);
  enum class Section { None, Style, Line, Symbol };
  Section section = Section::None;
  int32_t colour = 0, width = 1, boxColour = 0;
  bool box = false, penDown = false;
  picture::PicPoint pen;
  std::vector<std::string> fields(kSectionFields);
  for (int32_t line = 1; !f.AtEnd() && gBusy >= 1; ++line) {
    DoEvents();
    const int16_t n = ReadFields(f, fields, 0);
    // A blank line ends the import; blankLine is set only when a line with content comes after it.
    if (n == 0) {
      // A blank line ends the file; say so when more follows.
      while (!f.AtEnd()) {
        const int16_t rest = ReadFields(f, fields, 0);
        if (rest > 1 || (rest == 1 && !str::Trim(fields[0]).empty())) {
          out.blankLine = line;
          break;
        }
      }
      break;
    }
    // Section keys are matched without regard to case, after trimming.
    const std::string key = cp::Upper(str::Trim(fields[0]));
    if (key == "BEGIN STYLE") {
      section = Section::Style;
      continue;
    }
    if (key == "BEGIN LINE") {
      section = Section::Line;
      // A new line section lifts the pen, so it does not join on to the previous one.
      penDown = false;
      continue;
    }
    if (key == "BEGIN SYMBOL" || key == "BEGIN NOTE") {
      section = Section::Symbol;
      continue;
    }
    if (key == "END") {
      section = Section::None;
      continue;
    }
    // Longitude and latitude of a line or symbol record (latitude first); an
    // unreadable one is skipped and noted.
    const auto readPosition = [&]() -> std::optional<std::pair<float, float>> {
      const std::optional<float> lat = ReadFloatField(fields[0]);
      const std::optional<float> lon = ReadFloatField(fields[1]);
      if (lat && lon) return std::pair<float, float>{*lon, *lat};
      NoteSkipped(out.skipped, path, line);
      return std::nullopt;
    };
    // Records outside a section are ignored.
    switch (section) {
      case Section::None:
        break;
      case Section::Style: {
        const std::optional<int32_t> col = ReadDecimalColour(fields[0]);
        const std::optional<int32_t> wid = ReadSmallInt(fields[1]);
        const std::optional<int32_t> flag = ReadSmallInt(fields[2]);
        const std::optional<int32_t> boxCol = ReadDecimalColour(fields[3]);
        // All four style fields must read; otherwise the style in use stays as it was.
        if (!col || !wid || !flag || !boxCol) {
          NoteSkipped(out.skipped, path, line);
          break;
        }
        colour = *col;
        width = std::max(1, *wid);
        box = *flag != 0;
        boxColour = *boxCol;
        break;
      }
      case Section::Line: {
        const std::optional<std::pair<float, float>> pos = readPosition();
        if (!pos) break;
        float fx = 0, fy = 0;
        // The return value of this call is not used: points off the picture still take part in
        // lines, and only a non-finite value or one beyond a million pixels lifts the pen.
        pic.LonLatToXY(pos->first, pos->second, fx, fy);
        if (!std::isfinite(fx) || !std::isfinite(fy) || std::fabs(fx) > 1e6f || std::fabs(fy) > 1e6f) {
          penDown = false;
          break;
        }
        const picture::PicPoint p{static_cast<int32_t>(std::lround(fx)), static_cast<int32_t>(std::lround(fy))};
        if (penDown) pic.DrawLine(pen, p, colour, width);
        pen = p;
        penDown = true;
        break;
      }
      case Section::Symbol: {
        const std::optional<std::pair<float, float>> pos = readPosition();
        if (!pos) break;
        float fx = 0, fy = 0;
        // Symbols are drawn only at positions that map onto the picture, with the text centred on
        // the point.
        if (!pic.LonLatToXY(pos->first, pos->second, fx, fy)) break;
        const std::string& text = fields[2];
        const double w = c.TextWidth(text), h = c.TextHeight(text);
        const double x = fx - w / 2, y = fy - h / 2;
        const auto px = [](double v) { return static_cast<int32_t>(std::floor(v + 0.5)); };
        if (box) pic.FillBox(px(x), px(y), px(x + w - 1), px(y + h - 1), boxColour, true);
        c.CanvasSurface().foreColor = colour;
        c.SetCurrentX(x);
        c.SetCurrentY(y);
        c.Print(text, false);
        break;
      }
    }
  }
  pic.ShowDrawing();
  // A line that is too long replaces any earlier skipped-line note.
  if (f.LineTooLong()) out.skipped = SkippedRecord{path, static_cast<int32_t>(f.LineNumber()), true};
  return out;
}

}  // namespace render
