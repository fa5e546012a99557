// Small shared helpers: environment probes, file helpers (whole-file read,
// the delimited line reader, folder listing, path splitting), number and text
// helpers, and the event-loop/clock seams that waits and the task frame use.
//
// Text is UTF-8 inside the program. Readers that take bytes from the
// program's 8-bit files convert them from Windows-1252 (see TextFile).
#pragma once
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/paths.h"

// ---------------------------------------------------------------------------
// Event loop, clock and sleep. The window layer installs the event loop;
// tests install clocks and sleepers so nothing waits for real.

// What waits and the task frame call outside the logic. Every member is
// optional; an empty one means the default written beside it.
struct EventLoopSeams {
  // One pass of the window layer's event loop (default: nothing to do).
  std::function<void()> doEvents;
  // Seconds since local midnight (default: the system clock).
  std::function<double()> timer;
  // Sleeps the thread for ms milliseconds (default: a real sleep).
  std::function<void(int ms)> sleep;
};
// Installs a set and returns the one it replaces.
EventLoopSeams SetEventLoopSeams(EventLoopSeams seams);
// The installed set.
const EventLoopSeams& CurrentEventLoopSeams();

// Lets pending window events run once (no-op without an event loop).
void DoEvents();
// Seconds since local midnight, with fractions (jumps back to 0 at midnight).
double Timer();
// Sleeps the thread for ms milliseconds (through the installed sleeper).
void SleepMs(int ms);

// Lets events run over and over, with a SleepMs(1) between passes, until
// Timer() has moved by at least the given number of seconds from its value at
// the start (so a wait across midnight ends at midnight, when the timer jumps
// back). Every timed wait of the programs goes through here.
void WaitSeconds(double seconds);

// ---------------------------------------------------------------------------
// Environment

// The private temporary folder, set once by start-up from TempFolder().
extern std::string gTempFolder;

// Always false on this platform; kept so callers read as they are written.
// Remembers its answer after the first call.
bool IsWine();

// Installation id: a 32-bit hash of the machine id (/etc/machine-id) in upper
// case hex without leading zeros; when there is no machine id (or it hashes to
// 0), the milliseconds since midnight, rounded.
std::string MakeAppId();

// The private temporary folder (mode 0700), with its closing "/".
std::string TempFolder();

// gTempFolder (or TempFolder() when start-up has not set it) + "kstmp" + hex
// of a random number 0..1000 + hex of the timer in hundredths + "." + ext.
// Upper-case hex without leading zeros. The file is not created; a name that
// already exists is not handed out.
std::string TempFileName(const std::string& ext);

// "<available>/<total> MB" of physical memory, from /proc/meminfo.
std::string MemoryText();

namespace helpers {
// The computations above with their inputs passed in (for tests).
std::string AppIdFrom(std::string_view machineIdText, double secondsSinceMidnight);
std::string MemoryTextFrom(std::string_view meminfo);
// Upper-case hex without leading zeros ("0" for 0), as the program writes it.
std::string HexText(uint32_t value);
}  // namespace helpers

// ---------------------------------------------------------------------------
// Files

// True when a file or folder matches the path (wildcards allowed in the last
// component; letter case and "\" are handled by the path layer).
bool FileExists(std::string_view path);

// The message for a path that names something other than an ordinary file
// (a folder, a named pipe, a device), which no reader opens (see
// paths::IsOrdinaryFile): "Geen gewoon bestand: " followed by the path.
std::string NotAFileText(std::string_view path);
// Why a log could not be opened for appending (error: the opening's
// paths::LastWriteError): NotAFileText when something other than an ordinary
// file is in its place, else "Kan niet schrijven naar <path> (<reason>)".
std::string AppendRefusalText(std::string_view path, int error);

// The file's raw bytes when it exists and is 1 to maxBytes bytes long (the
// bound of the caller's format); otherwise empty. No code-page conversion. A
// file over the bound is not read: when refusal is given it receives
// paths::TooLargeText for it (and is cleared otherwise), for the caller to
// show the way it shows its other read failures.
std::string ReadWholeFile(std::string_view path, unsigned long long maxBytes, std::string* refusal = nullptr);

// The longest line ReadFields takes (the bytes before the line end: CRs
// counted, but for the one of a CR LF line end). A longer line ends the
// read: ReadFields stops at the limit without looking for the line end, the
// file then reads as ended, and LineError() names the file and the line.
//  - kMaxTextLineBytes, every reader's default: route files (OziExplorer
//    tracks, NMEA logs, TAB text), track and label files and the object text
//    files, the APRS log, the multicast log, internet.dat, the city lists,
//    the coverage file and the best-sites position files other than unit
//    lists, the coverage data table; the GPS log replay's own line reader
//    keeps the same limit. Their longest lines are NMEA sentences (82
//    bytes), label names and a few numbers.
//  - kMaxNetworkLineBytes: the network's CSV sets and the station lists (and
//    a station list read as best-sites positions). A unit's text is up to
//    32767 bytes and doubles at most when written (quotes doubled, line ends
//    as "\n"); a net data row holds a value for each of up to 2000 units.
inline constexpr size_t kMaxTextLineBytes = 4096;
inline constexpr size_t kMaxNetworkLineBytes = 131072;

// "Regel <n> van <file> is langer dan <limit> bytes; het bestand is niet
// verder gelezen", translated.
std::string LineTooLongText(std::string_view file, int64_t line, size_t limit);
// "Regel <n> van <file> overgeslagen (onleesbare waarde)", translated: a
// line of an object, label or track file that gave no record (a value that
// is no number, a position off the globe) was passed over.
std::string SkippedLineText(std::string_view file, int64_t line);
// "Bestand te lang: alleen de eerste <lines> regels zijn gelezen: <file>",
// translated: a text file read up to a reader's cap, the rest left unread.
std::string FileCutText(std::string_view file, int64_t lines);

// Under TextFile::SetRecordLineEnds, the most CRs after a line's CR that one
// read of a line looks at: a run of CRs ended by an LF within them ends one
// line (CR LF, CR CR LF, ...); the CRs of a longer run end an empty line
// each, the rest of the run being read by the next reads. No read of a line
// scans more than its line limit and this many CRs.
inline constexpr int32_t kRecordCrRun = 4096;

// A file opened for binary reading, or a buffer read the same way: what the
// program's "file number" stands for. Move-only. The decoding says how
// ReadFields turns the bytes of a field into program text: Cp1252 for the
// program's 8-bit files (the default), Raw to keep the bytes (UTF-8 files).
class TextFile {
 public:
  enum class Decoding { Cp1252, Raw };

  TextFile();
  ~TextFile();
  TextFile(TextFile&&) noexcept;
  TextFile& operator=(TextFile&&) noexcept;
  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;

  // Opens a file (the path goes through the path layer). False on failure.
  // The path is the file's name in LineError().
  bool Open(std::string_view path, Decoding decoding = Decoding::Cp1252);
  // Reads from a copy of the bytes instead of a file; name stands for it in
  // LineError().
  void OpenBuffer(std::string bytes, Decoding decoding = Decoding::Cp1252, std::string name = {});
  // Closes the file; a line error stays until the next opening.
  void Close();
  bool IsOpen() const;

  // Next byte (0..255), or -1 at the end, when nothing is open or after a
  // line error.
  int ReadByte();
  // Up to n bytes (fewer at the end; none after a line error).
  std::string ReadBytes(size_t n);
  // True when the next read would find the end (always after a line error).
  bool AtEnd();
  // Byte position from the start and total length.
  uint64_t Position() const;
  uint64_t Length() const;
  // Seeking to 0 starts the line count again. False after a line error.
  bool Seek(uint64_t position);

  // Puts back the byte just read (one byte at most), so that the next read
  // finds it again.
  void PutBack(int c);
  // When set, a CR alone ends a line too (a CR LF still ends one line): for
  // files whose line ends are CR alone. Off until set.
  void SetLoneCrEndsLine(bool on) { loneCrEndsLine_ = on; }
  bool LoneCrEndsLine() const { return loneCrEndsLine_; }
  // Chooses the line ends of a file just opened from its first bytes: a file
  // whose first kMaxTextLineBytes + 2 bytes hold a CR and no LF (as older tools and
  // some receivers write it) has lines ended by CR alone; any other file keeps
  // LF (or CR LF) as its line end. The file is read again from its start.
  // True when a CR alone ends its lines.
  bool ChooseLineEnds();
  // The line ends of track and label files, whatever tool or copy wrote
  // them: LF, CR LF, LF CR, CR alone, and CR CR LF (a file converted twice),
  // each ending one line, so that a CR never joins two records, wherever in
  // the file it stands. A CR right after a line's LF belongs to that line's
  // end (LF CR); a CR after a CR LF, or a run of CRs without an LF after
  // them, ends an empty line of its own. A run of CRs is looked at
  // kRecordCrRun CRs at a time (see there). Off until set; while set,
  // LoneCrEndsLine is not used.
  void SetRecordLineEnds(bool on) { recordLineEnds_ = on; }
  bool RecordLineEnds() const { return recordLineEnds_; }
  // Under RecordLineEnds: CRs read after a line's CR that end empty lines
  // of their own (a CR CR not followed by LF), given back as such lines. At
  // most kRecordCrRun are added by one read, and all are given back before
  // the next byte is read.
  void AddPendingLineEnds(int32_t n) { pendingLineEnds_ += n; }
  bool TakePendingLineEnd();

  // The longest line ReadFields takes; kMaxTextLineBytes until set.
  void SetLineLimit(size_t bytes) { lineLimit_ = bytes; }
  size_t LineLimit() const { return lineLimit_; }
  // The lines ReadFields has begun since the opening (or Seek(0)).
  int64_t LineNumber() const { return lineNumber_; }
  // The message of the line that was too long; empty while none was.
  const std::string& LineError() const { return lineError_; }
  // The name the file was opened under (its path, or the buffer's name).
  const std::string& Name() const { return name_; }
  bool LineTooLong() const { return !lineError_.empty(); }
  // Called by ReadFields when the current line passes the limit.
  void FailLine();
  void CountLine() { ++lineNumber_; }

  Decoding decoding() const { return decoding_; }
  // Program text of raw bytes under this file's decoding.
  std::string Decode(std::string_view bytes) const;

 private:
  std::FILE* file_ = nullptr;
  bool memory_ = false;
  std::string buffer_;
  size_t pos_ = 0;
  Decoding decoding_ = Decoding::Cp1252;
  std::string name_;
  size_t lineLimit_ = kMaxTextLineBytes;
  int64_t lineNumber_ = 0;
  std::string lineError_;
  bool loneCrEndsLine_ = false;
  bool recordLineEnds_ = false;
  int32_t pendingLineEnds_ = 0;
};

// Opens the file for binary reading when FileExists(path); False when it does
// not exist or cannot be opened (any earlier file of `file` is closed first).
bool OpenForRead(TextFile& file, std::string_view path,
                 TextFile::Decoding decoding = TextFile::Decoding::Cp1252);

// Reads the next line of the file as raw bytes (up to LF or the end; every CR
// dropped, or up to a CR too under LoneCrEndsLine() or RecordLineEnds(), whose
// line ends are said there; no code-page conversion) into `line`. False, with `line` empty, at
// the end of the file, when nothing is open, or when the line is longer than
// the file's LineLimit() (the file then reads as ended, with its
// LineError()). Holds one line at a time whatever the file's size: the
// reader of files that are large by nature. A UTF-8 byte order mark at the
// very start of the file (as Windows editors write it) is passed over: every
// text reader sees the first line without it.
bool ReadTextLine(TextFile& file, std::string& line);

// Reads the next line of the file (up to LF or the end; every CR dropped) and
// splits it into fields[lowerBound .. fields.size() - 1]; a line longer than
// the file's LineLimit() is not read further (the file then reads as ended,
// with its LineError()) and gives 0:
//  - every element of that range is emptied first; the vector is not resized;
//  - mode 1 splits at TAB and quotes are ordinary characters; mode 5 splits at
//    ";"; any other mode at ","; outside TAB mode a double quote toggles a
//    quoted part in which the separator does not split;
//  - fields beyond the last element are dropped;
//  - outside TAB mode a field that begins and ends with a double quote loses
//    them and each doubled quote inside becomes one; a lone quote inside is
//    kept (a field of one or two characters becomes empty).
// Returns the number of fields (at most the range's size); 0 for an empty
// line, at the end of the file, or when the range is empty or nothing is open.
int16_t ReadFields(TextFile& file, std::vector<std::string>& fields, int16_t mode,
                   size_t lowerBound = 0);

// Appends to `names` the names of the folder's ordinary files that match the
// DOS wildcard pattern, sorts the names added by this call without regard to
// letter case, and, with withFolder, puts the folder (with a closing
// separator) in front of each. Returns the new number of names (the upper
// bound of the 1-based list). A second call appends after the first's names.
int32_t ListFiles(const std::string& folder, const std::string& pattern,
                  std::vector<std::string>& names, bool withFolder);

// After trimming blanks: everything up to and including the last "\", "/" or
// ":"; empty when there is none.
std::string PathOf(std::string_view path);
// After trimming blanks: everything after the last "\", "/" or ":"; the whole
// text when there is none; empty when the path ends in one of them.
std::string FileNameOf(std::string_view path);

// ---------------------------------------------------------------------------
// Numbers and text

// The one reading of hexadecimal texts (colours above all), as the program
// writes them (HexText: upper-case digits, no prefix; other writers may use
// lower case or leading zeros): the digits left to right after
// upper-casing, digit = code - 48, and 7 less when that is above 9; result =
// result * 16 + digit. No character is rejected. A value of up to 32 bits is
// taken as the bits of an Int32, so that the eight digits HexText writes for
// a negative value (a system colour, FF0000FF) read back as that value.
// Nothing when the value needs more than 32 bits (or, through characters
// below "0", falls below -2^31).
std::optional<int32_t> ReadHexValue(std::string_view text);
// ReadHexValue for readers that take every text: beyond 32 bits a step that
// would leave them is skipped and the value so far kept.
int32_t HexToInt(std::string_view text);

// a when a < b, else b (equal values give b).
template <class A, class B>
auto MinV(A a, B b) -> std::common_type_t<A, B> {
  using T = std::common_type_t<A, B>;
  return static_cast<T>(a) < static_cast<T>(b) ? static_cast<T>(a) : static_cast<T>(b);
}
// a when a > b, else b (equal values give b). Clamp: MaxV(lo, MinV(hi, x)).
template <class A, class B>
auto MaxV(A a, B b) -> std::common_type_t<A, B> {
  using T = std::common_type_t<A, B>;
  return static_cast<T>(a) > static_cast<T>(b) ? static_cast<T>(a) : static_cast<T>(b);
}

// "&", "<", ">", "'" and the double quote as XML entities; nothing else changes.
std::string XmlEscape(std::string_view text);

// The parts of the text between the separators (one part for a text
// without any; empty parts kept).
std::vector<std::string> SplitText(std::string_view text, std::string_view separator);

// Replaces every "," by "." in place.
void CommaToPoint(std::string& text);

// A number of a KML document in its shortest general form: "." as the
// separator, no zero before the point of a value between -1 and 1, no blanks.
std::string KmlNumber(double v);
// One KML coordinate tuple: longitude and latitude rounded to 6 decimals, the
// altitude to 2 (halves to even), each in the shortest decimal form (up to 15
// significant digits, "." as separator, no zero before the point of a value
// between -1 and 1), joined by "," and followed by one blank.
std::string KmlCoord(double lon, double lat, double alt);

// The logic of the numeric text box with a range: the text read as a number
// in the user's locale (a text that is no number counts as 0), the colour the
// text gets (red RGB(255, 0, 0) = 255 outside the range, black 0 inside), and
// the number clamped as MaxV(min, MinV(max, number)). The forms layer's
// CheckRange applies the colour to its box and returns `value`.
inline constexpr int32_t kRangeCheckRed = 255;   // RGB(255, 0, 0)
inline constexpr int32_t kRangeCheckBlack = 0;
struct RangeCheck {
  double value;    // clamped number
  double number;   // the number as read
  int32_t color;   // text colour for the box
};
RangeCheck CheckRangeValue(double min, double max, std::string_view text);

// Joins a folder and a name with one "/" between them.
std::string JoinPath(std::string_view folder, std::string_view name);

// A save failure's message with the system's reason after it (the save
// layer's paths::WithWriteReason).
using paths::WithWriteReason;
