/*
 * Gathers shared helpers: a replaceable event loop, clock and sleeper; an application id,
 * temporary file names and a memory summary; file message texts; a byte reader TextFile with a
 * line reader and a field splitter on top; path helpers; and hex, XML, split and KML number text.
 * Timer, SleepMs and DoEvents call the functions installed with SetEventLoopSeams when present,
 * else the system clock and thread sleep. TextFile reads an open file or an in-memory buffer;
 * ReadTextLine and ReadFields pull bytes through it, keep its line count and pending empty lines,
 * and stop once a line passes its limit.
 */
#include "core/helpers.h"

#include <sys/stat.h>

#include <chrono>
#include <climits>
#include <cmath>
#include <ctime>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>
#include <utility>

#include "core/text.h"
#include "platform/appdirs.h"
#include "platform/codepage.h"
#include "platform/paths.h"
#include "platform/strings.h"
#include "platform/vbnum.h"

// When empty, TempFileName asks TempFolder() instead; the text is put directly before the file
// name, with no separator added.
std::string gTempFolder;

// ---------------------------------------------------------------------------
// Event loop, clock and sleep

namespace {

// A function-local static, built on first use, so the seams exist before any caller in another
// translation unit reaches them.
EventLoopSeams& InstalledEventLoop() {
  static EventLoopSeams seams;
  return seams;
}

// Seconds since local midnight with the sub-second part of the system clock added, e.g.
// 01:02:03.25 gives 3723.25.
double SystemTimer() {
  using namespace std::chrono;
  auto now = system_clock::now();
  std::time_t t = system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&t, &local);
  double frac = duration<double>(now.time_since_epoch()).count();
  frac -= std::floor(frac);
  return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + frac;
}

}  // namespace

// Returns the seams that were installed before, so a caller can put them back when it is done.
EventLoopSeams SetEventLoopSeams(EventLoopSeams seams) {
  return std::exchange(InstalledEventLoop(), std::move(seams));
}

// The reference stays valid, but what it holds changes with the next SetEventLoopSeams.
const EventLoopSeams& CurrentEventLoopSeams() { return InstalledEventLoop(); }

void DoEvents() {
  // A copy: the pass may install other seams while it runs.
  if (auto doEvents = InstalledEventLoop().doEvents) doEvents();
}

double Timer() {
  // An installed timer replaces the local clock fully, so tests can drive WaitSeconds and
  // TempFileName.
  if (const auto& timer = InstalledEventLoop().timer) return timer();
  return SystemTimer();
}

void SleepMs(int ms) {
  // An installed sleeper gets every value, zero and negatives included; the default sleeps only
  // for a positive count.
  if (const auto& sleep = InstalledEventLoop().sleep) {
    sleep(ms);
    return;
  }
  if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// The loop ends only when Timer() moves, so an installed timer must advance, for example from its
// sleeper; zero or negative seconds skip the loop.
void WaitSeconds(double seconds) {
  const double start = Timer();
  while (std::fabs(Timer() - start) < seconds) {
    DoEvents();
    // Give the processor back between passes (through the sleeper, so a
    // test's clock can skip the wait).
    SleepMs(1);
  }
}

// ---------------------------------------------------------------------------
// Environment

bool IsWine() {
  // There is no Wine under a native build; the answer never changes.
  static const bool wine = false;
  return wine;
}

namespace helpers {

// Upper-case hex without leading zeros, built by prepending the low nibble each pass, e.g. 255
// gives "FF".
std::string HexText(uint32_t value) {
  static const char* digits = "0123456789ABCDEF";
  if (value == 0) return "0";
  std::string s;
  while (value) {
    s.insert(s.begin(), digits[value & 15]);
    value >>= 4;
  }
  return s;
}

// Trims the machine id, hashes it with FNV-1a and returns the hash in hex; when the id is empty or
// hashes to 0, the milliseconds since midnight are used instead, e.g. 1.5 seconds gives "5DC".
std::string AppIdFrom(std::string_view machineIdText, double secondsSinceMidnight) {
  std::string id = str::Trim(machineIdText);
  while (!id.empty() && (id.back() == '\n' || id.back() == '\r' || id.back() == ' '))
    id.pop_back();
  uint32_t hash = 0;
  if (!id.empty()) {
    hash = 2166136261u;  // 32-bit FNV-1a
    for (unsigned char c : id) {
      hash ^= c;
      hash *= 16777619u;
    }
  }
  if (hash != 0) return HexText(hash);
  double ms = std::nearbyint(secondsSinceMidnight * 1000.0);
  if (ms < 0) ms = 0;
  return HexText(static_cast<uint32_t>(ms));
}

// Reads kB counts from /proc/meminfo text and returns "available/total MB"; a missing or negative
// field counts as 0, so empty input gives "0/0 MB".
std::string MemoryTextFrom(std::string_view meminfo) {
  auto field = [&](std::string_view name) -> double {
    // The first place the name occurs anywhere in the text is taken.
    size_t p = meminfo.find(name);
    if (p == std::string_view::npos) return 0;
    p += name.size();
    while (p < meminfo.size() && (meminfo[p] == ' ' || meminfo[p] == '\t')) ++p;
    double kb = vb::Val(meminfo.substr(p));
    return kb < 0 ? 0 : kb;
  };
  double avail = field("MemAvailable:");
  // Falls back to MemFree when MemAvailable is missing or zero.
  if (avail == 0) avail = field("MemFree:");
  double total = field("MemTotal:");
  auto mb = [](double kb) {
    // Rounds kB to whole MB, e.g. 2048000 kB gives "2000".
    return std::to_string(static_cast<unsigned long long>(std::nearbyint(kb / 1024.0)));
  };
  return mb(avail) + "/" + mb(total) + " MB";
}

}  // namespace helpers

namespace {
// /etc/machine-id holds 32 hex digits and a line end; a little room for a
// system that writes it otherwise.
constexpr unsigned long long kMachineIdMaxBytes = 256;
}  // namespace

std::string MakeAppId() {
  std::string id;
  // The read result is not checked; if the text stays empty, AppIdFrom falls back to the clock.
  paths::ReadFileBytes("/etc/machine-id", id, kMachineIdMaxBytes);
  return helpers::AppIdFrom(id, Timer());
}

std::string TempFolder() { return appdirs::TempFolder(); }

std::string TempFileName(const std::string& ext) {
  static std::mt19937 gen{std::random_device{}()};
  std::string folder = gTempFolder.empty() ? TempFolder() : gTempFolder;
  std::string name;
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::uniform_real_distribution<double> rnd(0.0, 1.0);
    uint32_t r = static_cast<uint32_t>(std::nearbyint(rnd(gen) * 1000.0));
    uint32_t t = static_cast<uint32_t>(std::nearbyint(Timer() * 100.0));
    name = folder + "kstmp" + helpers::HexText(r) + helpers::HexText(t) + "." + ext;
    if (!paths::FileExists(name)) break;
  }
  return name;
}

std::string MemoryText() {
  std::string info;
  // Without /proc/meminfo the text stays empty and the result is "0/0 MB".
  std::ifstream in("/proc/meminfo");
  if (in) {
    std::ostringstream ss;
    ss << in.rdbuf();
    info = ss.str();
  }
  return helpers::MemoryTextFrom(info);
}

// ---------------------------------------------------------------------------
// Files

bool FileExists(std::string_view path) {
  // An empty path is answered false without asking the platform layer.
  if (path.empty()) return false;
  return paths::FileExists(path);
}

std::string NotAFileText(std::string_view path) { return Translate("Geen gewoon bestand: ") + std::string(path); }

std::string AppendRefusalText(std::string_view path, int error) {
  // A path that exists but is not an ordinary file gets the not-a-file text; any other case gets
  // the write text with the reason for the error code.
  if (paths::FileExists(path) && !paths::IsOrdinaryFile(paths::ResolvePath(path))) return NotAFileText(path);
  return paths::WithWriteReason(Translate("Kan niet schrijven naar ") + std::string(path), error);
}

std::string LineTooLongText(std::string_view file, int64_t line, size_t limit) {
  return Translate("Regel") + " " + std::to_string(line) + " " + Translate("van") + " " + std::string(file) + " " +
         Translate("is langer dan") + " " + std::to_string(limit) + " " +
         Translate("bytes; het bestand is niet verder gelezen");
}

std::string SkippedLineText(std::string_view file, int64_t line) {
  return Translate("Regel") + " " + std::to_string(line) + " " + Translate("van") + " " + std::string(file) + " " +
         Translate("overgeslagen (onleesbare waarde)");
}

std::string FileCutText(std::string_view file, int64_t lines) {
  return Translate("Bestand te lang: alleen de eerste") + " " + std::to_string(lines) + " " +
         Translate("regels zijn gelezen") + ": " + std::string(file);
}

// Returns empty for a missing file and for any failed read, so an empty result does not tell an
// empty file from a failure. The refusal text is set only when the file is larger than maxBytes.
std::string ReadWholeFile(std::string_view path, unsigned long long maxBytes, std::string* refusal) {
  if (refusal) refusal->clear();
  if (!FileExists(path)) return {};
  std::string bytes;
  const paths::ReadResult r = paths::ReadFileBytes(path, bytes, maxBytes);
  if (r.TooLarge() && refusal) *refusal = r.refusal;
  if (!r) return {};
  return bytes;
}

TextFile::TextFile() = default;
TextFile::~TextFile() { Close(); }

// The source is left closed, with no file handle and no buffer mode, so its destructor does not
// close the handle now owned here.
TextFile::TextFile(TextFile&& o) noexcept
    : file_(o.file_), memory_(o.memory_), buffer_(std::move(o.buffer_)), pos_(o.pos_),
      decoding_(o.decoding_), name_(std::move(o.name_)), lineLimit_(o.lineLimit_),
      lineNumber_(o.lineNumber_), lineError_(std::move(o.lineError_)), loneCrEndsLine_(o.loneCrEndsLine_),
      recordLineEnds_(o.recordLineEnds_), pendingLineEnds_(o.pendingLineEnds_) {
  o.file_ = nullptr;
  o.memory_ = false;
  o.pos_ = 0;
}

TextFile& TextFile::operator=(TextFile&& o) noexcept {
  if (this != &o) {
    // Closes this object's own file first so its handle is not lost.
    Close();
    file_ = o.file_;
    memory_ = o.memory_;
    buffer_ = std::move(o.buffer_);
    pos_ = o.pos_;
    decoding_ = o.decoding_;
    name_ = std::move(o.name_);
    lineLimit_ = o.lineLimit_;
    lineNumber_ = o.lineNumber_;
    lineError_ = std::move(o.lineError_);
    loneCrEndsLine_ = o.loneCrEndsLine_;
    recordLineEnds_ = o.recordLineEnds_;
    pendingLineEnds_ = o.pendingLineEnds_;
    o.file_ = nullptr;
    o.memory_ = false;
    o.pos_ = 0;
  }
  return *this;
}

// Line count, pending empty lines and line error are reset even when opening fails; decoding and
// name change only on success. Line limit and line-end modes carry over from before.
bool TextFile::Open(std::string_view path, Decoding decoding) {
  Close();
  lineError_.clear();
  lineNumber_ = 0;
  pendingLineEnds_ = 0;
  file_ = paths::OpenForReading(paths::ResolvePath(path));
  if (!file_) return false;
  decoding_ = decoding;
  name_ = std::string(path);
  return true;
}

void TextFile::OpenBuffer(std::string bytes, Decoding decoding, std::string name) {
  Close();
  lineError_.clear();
  lineNumber_ = 0;
  pendingLineEnds_ = 0;
  buffer_ = std::move(bytes);
  memory_ = true;
  pos_ = 0;
  decoding_ = decoding;
  name_ = std::move(name);
}

// Hands out one empty line left over from a CR run; ReadTextLine asks this before reading any
// byte.
bool TextFile::TakePendingLineEnd() {
  if (pendingLineEnds_ <= 0) return false;
  --pendingLineEnds_;
  return true;
}

void TextFile::FailLine() {
  // Keeps only the first error, with the line number current when the line was counted.
  if (lineError_.empty()) lineError_ = LineTooLongText(name_, lineNumber_, lineLimit_);
}

// The line error is kept; Open and OpenBuffer clear it.
void TextFile::Close() {
  if (file_) std::fclose(file_);
  file_ = nullptr;
  memory_ = false;
  buffer_.clear();
  pos_ = 0;
}

bool TextFile::IsOpen() const { return file_ != nullptr || memory_; }

// Returns a byte 0..255, or -1 at end, when nothing is open, or once LineTooLong() reports true.
int TextFile::ReadByte() {
  if (LineTooLong()) return -1;
  if (memory_) {
    if (pos_ >= buffer_.size()) return -1;
    return static_cast<unsigned char>(buffer_[pos_++]);
  }
  if (!file_) return -1;
  int c = std::fgetc(file_);
  return c == EOF ? -1 : c;
}

// In buffer mode this steps back one place whatever c is, so it must follow a ReadByte; a negative
// c, an end marker, is ignored so the end need not be special-cased.
void TextFile::PutBack(int c) {
  if (c < 0 || LineTooLong()) return;
  if (memory_) {
    if (pos_ > 0) --pos_;
    return;
  }
  if (file_) std::ungetc(c, file_);
}

std::string TextFile::ReadBytes(size_t n) {
  std::string out;
  if (LineTooLong()) return out;
  if (memory_) {
    // Reads at most what is left, none past the end.
    size_t k = pos_ < buffer_.size() ? std::min(n, buffer_.size() - pos_) : 0;
    out.assign(buffer_, pos_, k);
    pos_ += k;
    return out;
  }
  if (!file_) return out;
  out.resize(n);
  size_t got = std::fread(out.data(), 1, n, file_);
  out.resize(got);
  return out;
}

// Pending empty lines count as text still to read; for a file one byte is read and pushed back to
// look ahead.
bool TextFile::AtEnd() {
  if (LineTooLong()) return true;
  if (pendingLineEnds_ > 0) return false;
  if (memory_) return pos_ >= buffer_.size();
  if (!file_) return true;
  int c = std::fgetc(file_);
  if (c == EOF) return true;
  std::ungetc(c, file_);
  return false;
}

uint64_t TextFile::Position() const {
  if (memory_) return pos_;
  if (!file_) return 0;
  long p = std::ftell(file_);
  // A failed ftell reads as position 0.
  return p < 0 ? 0 : static_cast<uint64_t>(p);
}

uint64_t TextFile::Length() const {
  if (memory_) return buffer_.size();
  if (!file_) return 0;
  struct stat st {};
  // The size comes from fstat, so bytes still in the stream's buffer don't change it.
  if (::fstat(fileno(file_), &st) != 0) return 0;
  return static_cast<uint64_t>(st.st_size);
}

bool TextFile::Seek(uint64_t position) {
  if (LineTooLong()) return false;
  // Only a seek to 0 resets the line count, which lets the byte order mark check run again; any
  // seek drops pending empty lines.
  if (position == 0) lineNumber_ = 0;
  pendingLineEnds_ = 0;
  if (memory_) {
    if (position > buffer_.size()) return false;
    pos_ = position;
    return true;
  }
  if (!file_) return false;
  return std::fseek(file_, static_cast<long>(position), SEEK_SET) == 0;
}

bool TextFile::ChooseLineEnds() {
  // CR alone ends lines only when the first kMaxTextLineBytes + 2 bytes hold a CR and no LF; the
  // read always rewinds to 0.
  const std::string head = ReadBytes(kMaxTextLineBytes + 2);
  loneCrEndsLine_ = head.find('\n') == std::string::npos && head.find('\r') != std::string::npos;
  Seek(0);
  return loneCrEndsLine_;
}

std::string TextFile::Decode(std::string_view bytes) const {
  // Raw passes bytes unchanged; any other decoding reads them as code page 1252.
  if (decoding_ == Decoding::Raw) return std::string(bytes);
  return cp::FromCp1252(bytes);
}

bool OpenForRead(TextFile& file, std::string_view path, TextFile::Decoding decoding) {
  // Closed first, so a missing file leaves the TextFile closed.
  file.Close();
  if (!FileExists(path)) return false;
  return file.Open(path, decoding);
}

namespace {

// The UTF-8 byte order mark a Windows editor puts before a file's text.
constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

// At the start of a file: passes over a byte order mark there, so that every
// line reader sees the first line as the file's writer meant it.
void PassOverByteOrderMark(TextFile& file) {
  // Acts only at position 0 before any line is counted; if the three bytes are not the mark, it
  // rewinds to 0.
  if (file.Position() != 0 || file.LineNumber() != 0) return;
  if (file.ReadBytes(kUtf8ByteOrderMark.size()) != kUtf8ByteOrderMark) file.Seek(0);
}

}  // namespace

// Returns false at end of data and when a line passes the limit; a last line without a line end is
// still returned true. With neither line-end mode, only LF ends a line and every CR is dropped.
bool ReadTextLine(TextFile& file, std::string& line) {
  line.clear();
  if (!file.IsOpen()) return false;
  if (file.TakePendingLineEnd()) {
    // The empty line a CR of a CR CR (no LF after them) ended.
    file.CountLine();
    return true;
  }
  PassOverByteOrderMark(file);
  if (file.AtEnd()) return false;
  // Counted before reading, so a too-long message names the line being read.
  file.CountLine();
  // Up to LF, every CR dropped; never more than the limit is scanned or held.
  const size_t limit = file.LineLimit();
  for (size_t scanned = 0;; ++scanned) {
    int c = file.ReadByte();
    if (c < 0) break;
    if (c == '\n') {
      // LF CR ends one line, as CR LF does.
      if (file.RecordLineEnds()) {
        const int next = file.ReadByte();
        if (next != '\r') file.PutBack(next);
      }
      break;
    }
    if (c == '\r' && file.RecordLineEnds()) {
      // CR, CR LF and CR CR LF end this line; a CR CR without an LF after
      // them ends this line and an empty one. At most kRecordCrRun CRs after
      // the first are read here: those of a longer run end empty lines, and
      // the next read goes on with the rest of the run.
      int32_t more = 0;
      int next = file.ReadByte();
      // Example: "a CR CR CR b" reads "a", puts back "b" and leaves two pending empty lines, if
      // kRecordCrRun is at least 2.
      for (; next == '\r' && more < kRecordCrRun; next = file.ReadByte()) ++more;
      if (next != '\n') {
        file.PutBack(next);
        file.AddPendingLineEnds(more);
      }
      break;
    }
    if (c == '\r' && file.LoneCrEndsLine()) {
      const int next = file.ReadByte();
      if (next != '\n') file.PutBack(next);
      break;
    }
    // Line ends are tested before the limit, so a line of exactly the limit is kept. With limit 3,
    // "abc LF" reads "abc" while "abcd" fails; a CR at the limit is kept only when LF or the end
    // follows.
    if (scanned >= limit) {
      // Only the CR of a CR LF line end may follow a line of the limit.
      const int next = c == '\r' ? file.ReadByte() : 0;
      if (next < 0 || next == '\n') break;
      file.FailLine();
      line.clear();
      return false;
    }
    if (c == '\r') continue;
    line.push_back(static_cast<char>(c));
  }
  return true;
}

// Splits one line into fields[lowerBound..end] by tab (mode 1), semicolon (mode 5) or comma, and
// returns how many fields it filled, or 0 on end or an empty line. Splitting runs on raw bytes;
// decoding comes after.
int16_t ReadFields(TextFile& file, std::vector<std::string>& fields, int16_t mode,
                   size_t lowerBound) {
  if (lowerBound >= fields.size()) return 0;
  const size_t ub = fields.size() - 1;
  // Fields in range are cleared first, so a short line leaves the rest empty.
  for (size_t i = lowerBound; i <= ub; ++i) fields[i].clear();

  std::string line;
  if (!ReadTextLine(file, line) || line.empty()) return 0;

  const bool tabMode = mode == 1;
  const char delim = tabMode ? '\t' : (mode == 5 ? ';' : ',');
  std::vector<std::string> raw(ub - lowerBound + 1);
  size_t idx = lowerBound;
  bool quoted = false;
  for (char ch : line) {
    // Quotes toggle the in-quotes state and stay in the text until the stripping pass below; in
    // tab mode they are plain characters.
    if (!tabMode && ch == '"') quoted = !quoted;
    if (ch == delim && !quoted) {
      ++idx;
      continue;
    }
    // Text after the last field in range is dropped.
    if (idx <= ub) raw[idx - lowerBound].push_back(ch);
  }
  // Example: three fields and "a,"b,c",d,e" give "a", "b,c", "d"; "e" is dropped and 3 is
  // returned.
  if (idx > ub) idx = ub;

  for (size_t i = lowerBound; i <= idx; ++i) {
    std::string& f = raw[i - lowerBound];
    // A field of one or two quote characters becomes empty; "x""y" inside quotes gives x"y.
    if (!tabMode && !f.empty() && f.front() == '"' && f.back() == '"') {
      if (f.size() > 2) {
        const std::string inner = f.substr(1, f.size() - 2);
        std::string out;
        for (size_t k = 0; k < inner.size(); ++k) {
          out.push_back(inner[k]);
          // A doubled quote stands for one; a lone quote is kept as it is.
          if (inner[k] == '"' && k + 1 < inner.size() && inner[k + 1] == '"') ++k;
        }
        f = out;
      } else {
        f.clear();
      }
    }
  }
  for (size_t i = lowerBound; i <= ub; ++i) fields[i] = file.Decode(raw[i - lowerBound]);
  return static_cast<int16_t>(idx - lowerBound + 1);
}

int32_t ListFiles(const std::string& folder, const std::string& pattern,
                  std::vector<std::string>& names, bool withFolder) {
  std::string dir = folder;
  // A folder with "/" and no backslash gets "/"; any other, an empty one too, gets a backslash.
  if (dir.empty() || (dir.back() != '\\' && dir.back() != '/')) {
    // Keep the separator style of the folder text.
    bool slashes = dir.find('/') != std::string::npos && dir.find('\\') == std::string::npos;
    dir += slashes ? '/' : '\\';
  }
  const size_t first = names.size();
  for (const std::string& n : paths::MatchFiles(dir, pattern)) names.push_back(n);

  // Exchange sort of the names added now, without regard to letter case.
  for (size_t i = first; i < names.size(); ++i) {
    for (size_t j = i + 1; j < names.size(); ++j) {
      if (cp::Lower(names[i]) > cp::Lower(names[j])) std::swap(names[i], names[j]);
    }
  }
  if (withFolder) {
    for (size_t i = first; i < names.size(); ++i) names[i] = dir + names[i];
  }
  // Counts all names in the vector, earlier ones included.
  return static_cast<int32_t>(names.size());
}

std::string PathOf(std::string_view path) {
  std::string p = str::Trim(path);
  // Example: "C:\a\b.txt" gives "C:\a\"; "C:b.txt" gives "C:", since a colon also splits.
  size_t k = p.find_last_of("\\/:");
  if (k == std::string::npos) return {};
  return p.substr(0, k + 1);
}

std::string FileNameOf(std::string_view path) {
  std::string p = str::Trim(path);
  size_t k = p.find_last_of("\\/:");
  // With no separator the whole trimmed text is the name.
  if (k == std::string::npos) return p;
  return p.substr(k + 1);
}

// Drops leading separators of the name and adds "/" only when the folder is non-empty and lacks
// one, e.g. "dir" and "/x" give "dir/x".
std::string JoinPath(std::string_view folder, std::string_view name) {
  std::string out(folder);
  while (!name.empty() && (name.front() == '/' || name.front() == '\\')) name.remove_prefix(1);
  if (!out.empty() && out.back() != '/' && out.back() != '\\') out += '/';
  out += name;
  return out;
}

// ---------------------------------------------------------------------------
// Numbers and text

namespace {

// The hex reading of ReadHexValue and HexToInt; with skipSteps a step that
// would leave the 32 bits is skipped, else it ends the reading (nothing).
std::optional<int32_t> HexValue(std::string_view text, bool skipSteps) {
  constexpr int64_t kLowest = INT32_MIN;
  constexpr int64_t kHighest = UINT32_MAX;
  // Each byte gives digit = byte - 48, less 7 above 9, so "A" gives 10; "1F" gives 31.
  const std::string bytes = cp::ToCp1252(cp::Upper(text));
  int64_t result = 0;
  for (unsigned char c : bytes) {
    int64_t digit = static_cast<int64_t>(c) - 48;
    if (digit > 9) digit -= 7;
    const int64_t next = result * 16 + digit;
    // Keeps result inside INT32_MIN..UINT32_MAX; nine F digits stop after eight, so ReadHexValue
    // gives nothing and HexToInt keeps FFFFFFFF.
    if (next > kHighest || next < kLowest) {
      if (!skipSteps) return std::nullopt;
      continue;
    }
    result = next;
  }
  // The 32 bits are read as signed, so "FFFFFFFF" gives -1.
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(result)));
}

}  // namespace

std::optional<int32_t> ReadHexValue(std::string_view text) { return HexValue(text, false); }

// Skipping never yields an empty result, so the dereference always has a value.
int32_t HexToInt(std::string_view text) { return *HexValue(text, true); }

std::string XmlEscape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      // Each character is replaced once, so an existing "&amp;" becomes "&amp;amp;".
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '\'': out += "&apos;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

// n separators give n + 1 parts, empty ones kept, e.g. "a,,b" gives "a", "", "b"; an empty
// separator or empty text gives one part.
std::vector<std::string> SplitText(std::string_view text, std::string_view separator) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    size_t k = separator.empty() ? std::string_view::npos : text.find(separator, start);
    if (k == std::string_view::npos) {
      parts.emplace_back(text.substr(start));
      return parts;
    }
    parts.emplace_back(text.substr(start, k - start));
    start = k + separator.size();
  }
}

void CommaToPoint(std::string& text) {
  for (char& c : text)
    if (c == ',') c = '.';
}

namespace {

// Round to the given number of decimals, halves to the even neighbour.
double RoundDecimals(double v, int decimals) {
  double scale = std::pow(10.0, decimals);
  double scaled = v * scale;
  // An overflowing scale returns the value unrounded.
  if (!std::isfinite(scaled)) return v;
  // Example: 1.2345678 to 6 decimals gives 1234567.8, then 1234568, then 1.234568.
  return std::nearbyint(scaled) / scale;
}

// The shortest general decimal form with "." and no zero before the point.
}  // namespace

std::string KmlNumber(double v) {
  // Comparing equal to 0 turns -0.0 into 0.0.
  if (v == 0) v = 0.0;  // no "-0"
  std::string s = vb::StrDouble(v);
  // One leading space is removed, then a zero before the point: "0.5" gives ".5" and "-0.5" gives
  // "-.5".
  if (!s.empty() && s.front() == ' ') s.erase(0, 1);
  if (s.rfind("0.", 0) == 0) s.erase(0, 1);
  else if (s.rfind("-0.", 0) == 0) s.erase(1, 1);
  return s;
}

// Longitude and latitude round to 6 decimals and altitude to 2, e.g. 0.125 gives 0.12; the
// trailing space lets coordinates be joined into a list.
std::string KmlCoord(double lon, double lat, double alt) {
  return KmlNumber(RoundDecimals(lon, 6)) + "," + KmlNumber(RoundDecimals(lat, 6)) + "," +
         KmlNumber(RoundDecimals(alt, 2)) + " ";
}

RangeCheck CheckRangeValue(double min, double max, std::string_view text) {
  // Unparsable text counts as 0 and is then checked like any number.
  double number = vb::ParseLocaleNumber(text).value_or(0.0);
  RangeCheck r{};
  r.number = number;
  r.color = (number < min || number > max) ? kRangeCheckRed : kRangeCheckBlack;
  // Example: min 0, max 10 and "12" give number 12, red, and value 10.
  r.value = MaxV(min, MinV(max, number));
  return r;
}

