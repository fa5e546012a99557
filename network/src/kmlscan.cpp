// KML as the program reads it: the tuple reader and the placemark scanner
// that the station import, the object editor's track import and the unit
// paste share.
#include "network/kmlscan.h"

#include <algorithm>
#include <cstdint>
#include <optional>

#include "core/text.h"
#include "network/stationlist.h"
#include "platform/codepage.h"
#include "platform/strings.h"

namespace kml {

namespace {

// True when the text at `at` begins with `word` (lower-case ASCII), letters
// compared without regard to case.
bool HasWordAt(std::string_view s, size_t at, std::string_view word) {
  if (at > s.size() || s.size() - at < word.size()) return false;
  for (size_t k = 0; k < word.size(); ++k) {
    char c = s[at + k];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != word[k]) return false;
  }
  return true;
}

// The character a numeric character reference stands for when `s` holds one
// at `at` ("#233;" or "#xE9;" after its "&"), as XML reads it: a character
// XML allows, given in decimal or hexadecimal digits. Sets `end` past the
// ";".
std::optional<char32_t> CharacterReference(std::string_view s, size_t at, size_t& end) {
  if (at >= s.size() || s[at] != '#') return std::nullopt;
  size_t i = at + 1;
  const bool hex = i < s.size() && s[i] == 'x';
  if (hex) ++i;
  const size_t first = i;
  uint32_t v = 0;
  for (; i < s.size(); ++i) {
    const char c = s[i];
    int d = -1;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (hex && c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else if (hex && c >= 'A' && c <= 'F') d = c - 'A' + 10;
    if (d < 0) break;
    v = v * (hex ? 16 : 10) + static_cast<uint32_t>(d);
    if (v > 0x10FFFF) return std::nullopt;  // beyond Unicode (and no overflow)
  }
  if (i == first || i >= s.size() || s[i] != ';') return std::nullopt;
  const bool allowed = v == 0x9 || v == 0xA || v == 0xD || (v >= 0x20 && v <= 0xD7FF) ||
                       (v >= 0xE000 && v <= 0xFFFD) || v >= 0x10000;
  if (!allowed) return std::nullopt;
  end = i + 1;
  return static_cast<char32_t>(v);
}


bool IsXmlSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
// An element name is compared only while it is this short: every element the
// scanner acts on has a shorter one.
constexpr size_t kElementNameBytes = 64;
// The elements open inside a placemark that are known by name; deeper ones
// are only counted. Real placemarks nest a handful.
constexpr size_t kOpenElementsKept = 256;
// The declaration's text kept (its encoding is named near its start).
constexpr size_t kDeclarationBytes = 4096;

// The encoding an XML declaration names ("windows-1252"), lower-cased; empty
// when it names none. `decl` is the declaration's text after "<?".
std::string DeclaredEncoding(std::string_view decl) {
  const size_t at = decl.find("encoding");
  if (at == std::string_view::npos) return {};
  size_t i = at + 8;
  while (i < decl.size() && IsXmlSpace(decl[i])) ++i;
  if (i >= decl.size() || decl[i] != '=') return {};
  ++i;
  while (i < decl.size() && IsXmlSpace(decl[i])) ++i;
  if (i >= decl.size() || (decl[i] != '"' && decl[i] != '\'')) return {};
  const size_t end = decl.find(decl[i], i + 1);
  if (end == std::string_view::npos) return {};
  return std::string(decl.substr(i + 1, end - i - 1));
}

}  // namespace

std::string DecodeEntities(std::string_view s) {
  static constexpr struct {
    std::string_view name;
    char by;
  } kEntities[] = {{"lt;", '<'}, {"gt;", '>'}, {"apos;", '\''}, {"quot;", '"'}};
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    if (s[i] != '&') {
      out += s[i++];
      continue;
    }
    size_t next = i + 1;
    if (const std::optional<char32_t> c = CharacterReference(s, next, next)) {
      cp::AppendUtf8(out, *c);
      i = next;
      continue;
    }
    while (HasWordAt(s, next, "amp;")) next += 4;
    char by = '&';
    for (const auto& e : kEntities) {
      if (HasWordAt(s, next, e.name)) {
        by = e.by;
        next += e.name.size();
        break;
      }
    }
    out += by;
    i = next;
  }
  return out;
}


// ---------------------------------------------------------------------------
// UTF-8 check

void Utf8Check::Feed(std::string_view bytes) {
  if (!ok_) return;
  // Plain ASCII, the bulk of a KML text, needs no closer look.
  if (carry_.empty()) {
    size_t ascii = 0;
    while (ascii < bytes.size() && static_cast<unsigned char>(bytes[ascii]) < 0x80) ++ascii;
    bytes.remove_prefix(ascii);
    if (bytes.empty()) return;
  }
  std::string s = std::move(carry_);
  s.append(bytes);
  size_t cut = s.size();
  for (size_t back = 1; back <= 3 && back <= s.size(); ++back) {
    const auto c = static_cast<unsigned char>(s[s.size() - back]);
    if ((c & 0xC0) == 0x80) continue;
    const size_t need = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    if (back < need) cut = s.size() - back;
    break;
  }
  ok_ = cp::IsUtf8(std::string_view(s).substr(0, cut));
  carry_ = s.substr(cut);
}

// ---------------------------------------------------------------------------
// Tuples

void TupleReader::Begin() {
  value_ = Value{};
  inValue_ = comma_ = commaLoose_ = blank_ = false;
  split_ = Split::Open;
  held_.clear();
  loose_.clear();
  sawTight_ = sawLoose_ = false;
  piece_.clear();
}

void TupleReader::Byte(char c) {
  if (c == ',') {
    if (comma_) {
      // Commas with no value between stand as one.
      commaLoose_ = commaLoose_ || blank_;
    } else if (inValue_) {
      AddValue();
      comma_ = true;
      commaLoose_ = blank_;
    }  // else a comma before the group's first value: no value
    blank_ = false;
    return;
  }
  if (c == ' ' || c == '\t') {
    if (inValue_ || comma_) blank_ = true;
    return;
  }
  if (static_cast<unsigned char>(c) <= 32) {  // a line break ends the group
    EndGroup();
    return;
  }
  // Blanks after a value that no comma follows end its group.
  if (inValue_ && blank_) EndGroup();
  if (comma_) {
    AddComma(commaLoose_ || blank_);
    comma_ = false;
  }
  blank_ = false;
  inValue_ = true;
  if (value_.text.size() < kMaxValueChars + 1)
    value_.text += c;
  else
    value_.bad = true;
}

void TupleReader::End() { EndGroup(); }

void TupleReader::AddValue() {
  Value v = std::move(value_);
  value_ = Value{};
  inValue_ = false;
  if (v.text.size() > kMaxValueChars) v.bad = true;
  if (split_ != Split::Open) {
    PieceValue(std::move(v));
    return;
  }
  held_.push_back(std::move(v));
  if (held_.size() > kGroupValuesHeld) {
    // Commas all alike so far: tuples of three from here on.
    split_ = Split::Threes;
    std::vector<Value> held = std::move(held_);
    held_.clear();
    loose_.clear();
    for (Value& h : held) PieceValue(std::move(h));
  }
}

void TupleReader::AddComma(bool loose) {
  switch (split_) {
    case Split::Open: {
      loose_.push_back(loose);
      (loose ? sawLoose_ : sawTight_) = true;
      // A group of up to three values is one tuple whatever its commas: the
      // split is known once a fourth value begins.
      if (!(sawLoose_ && sawTight_) || loose_.size() < kTupleValues) return;
      // Commas of both kinds: the group splits at those with blanks.
      split_ = Split::AtBlanks;
      std::vector<Value> held = std::move(held_);
      const std::vector<bool> commas = std::move(loose_);
      held_.clear();
      loose_.clear();
      for (size_t i = 0; i < held.size(); ++i) {
        PieceValue(std::move(held[i]));
        if (i < commas.size() && commas[i]) EndPiece();
      }
      return;
    }
    case Split::AtBlanks:
      if (loose) EndPiece();
      return;
    case Split::Threes:
      return;
  }
}

void TupleReader::PieceValue(Value v) {
  if (split_ == Split::Threes) {
    piece_.push_back(std::move(v));
    if (piece_.size() == kTupleValues) EndPiece();
    return;
  }
  if (piece_.size() < kTupleValues) piece_.push_back(std::move(v));
}

void TupleReader::EndPiece() {
  const bool tuple = piece_.size() >= 2 && !piece_[0].text.empty() && !piece_[1].text.empty() &&
                     std::none_of(piece_.begin(), piece_.end(), [](const Value& v) { return v.bad; });
  if (tuple) found_.push_back({piece_[0].text, piece_[1].text, piece_.size() > 2 ? piece_[2].text : std::string()});
  piece_.clear();
}

void TupleReader::EndGroup() {
  if (!comma_ && inValue_) AddValue();  // a comma at the end adds no value
  comma_ = false;
  if (split_ == Split::Open) {
    // Commas all alike: one tuple of up to three values, or tuples of three.
    split_ = Split::Threes;
    std::vector<Value> held = std::move(held_);
    for (Value& h : held) PieceValue(std::move(h));
  }
  EndPiece();
  Begin();
}

// ---------------------------------------------------------------------------
// Scanner

struct Scanner::State {
  enum class Mode { Text, Open, Tag, Bang, Comment, Cdata, Pi, Decl };
  enum class Capture { None, Name, Coordinates };

  State(ScanSink& sink, const ScanOptions& options)
      : sink(sink), opt(options), utf8(options.utf8Valid) {}

  ScanSink& sink;
  const ScanOptions opt;
  std::string head;  // the first bytes: a byte-order mark
  bool bom = false;
  bool utf8;         // a file's text is read as UTF-8 (else Windows-1252)
  Mode mode = Mode::Text;
  // The tag being read: its local name (lower-cased), whether it is an end
  // tag, whether its attributes have begun, the quote of an attribute value
  // being read, and its last byte that is no blank ("/" of "<name/>").
  std::string element;
  bool endTag = false, attributes = false;
  char quote = 0, last = 0;
  std::string bang, decl;  // after "<!"; a processing instruction
  int dashes = 0, brackets = 0, depth = 0;
  bool markupSeen = false;  // a tag or declaration came before
  bool inPlacemark = false, sawPlacemark = false;
  std::vector<std::string> open;  // elements open inside the placemark
  size_t openBeyond = 0;          // and those open beyond the ones kept
  Capture capture = Capture::None;
  size_t captured = 0;
  std::string segment;        // the name's bytes not yet decoded
  bool segmentCdata = false;  // ... from a CDATA section
  std::string nameText;       // the name decoded so far
  TupleReader tuples;
  bool coordinatesOfPoint = false;  // the coordinates being read are a Point's
  bool positionTaken = false;       // ... and have given their first tuple
  bool havePoint = false;           // the placemark's position is a Point's
  Placemark current;
  bool nameTooLong = false, stopped = false;

  bool Stop() {
    stopped = true;
    return false;
  }

  // True while text bytes are not read: outside a name and a coordinates
  // text, and past the bytes read of a coordinates text for a position.
  bool PassingTextOver() const {
    if (capture == Capture::None) return true;
    return capture == Capture::Coordinates && !opt.everyTuple &&
           (positionTaken || captured >= opt.maxCoordinateBytes);
  }

  std::string Decode(const std::string& bytes) const {
    if (opt.text == TextForm::Program) return bytes;
    return utf8 ? FromUtf8(bytes) : cp::FromCp1252(bytes);
  }

  bool Feed(std::string_view bytes) {
    if (stopped) return false;
    if (opt.text == TextForm::File) {
      for (size_t k = 0; k < bytes.size() && head.size() < kUtf8Mark.size(); ++k) {
        head += bytes[k];
        if (head == kUtf8Mark) bom = true;
      }
    }
    for (size_t i = 0; i < bytes.size(); ++i) {
      if (mode == Mode::Text && PassingTextOver()) {
        // Text that is not read (most of a large file) up to the next tag.
        const size_t lt = bytes.find('<', i);
        if (lt == std::string_view::npos) break;
        i = lt;
      }
      if (!Byte(bytes[i])) return false;
    }
    return true;
  }

  bool Byte(char ch) {
    switch (mode) {
      case Mode::Text:
        if (ch == '<') {
          mode = Mode::Open;
          return true;
        }
        return Text(ch, false);
      case Mode::Open:
        element.clear();
        attributes = false;
        quote = 0;
        last = 0;
        if (ch == '/') {
          endTag = true;
          mode = Mode::Tag;
        } else if (ch == '?') {
          decl.clear();
          mode = Mode::Pi;
        } else if (ch == '!') {
          bang.clear();
          mode = Mode::Bang;
        } else {
          endTag = false;
          mode = Mode::Tag;
          return TagByte(ch);
        }
        return true;
      case Mode::Tag:
        return TagByte(ch);
      case Mode::Bang: {
        bang += ch;
        constexpr std::string_view kComment = "--", kCdata = "[CDATA[";
        if (bang == kComment) {
          dashes = 0;
          mode = Mode::Comment;
        } else if (bang == kCdata) {
          brackets = 0;
          mode = Mode::Cdata;
        } else if (!kComment.starts_with(bang) && !kCdata.starts_with(bang)) {
          depth = 0;
          mode = Mode::Decl;
          return DeclByte(ch);
        }
        return true;
      }
      case Mode::Comment:
        if (ch == '>' && dashes >= 2) mode = Mode::Text;
        dashes = ch == '-' ? dashes + 1 : 0;
        return true;
      case Mode::Cdata:
        if (ch == ']') {
          ++brackets;
          return true;
        }
        if (ch == '>' && brackets >= 2) {
          for (; brackets > 2; --brackets)
            if (!Text(']', true)) return false;
          brackets = 0;
          mode = Mode::Text;
          return true;
        }
        for (; brackets > 0; --brackets)
          if (!Text(']', true)) return false;
        return Text(ch, true);
      case Mode::Pi:
        if (ch == '>' && last == '?') {
          EndDeclaration();
          mode = Mode::Text;
        } else if (decl.size() < kDeclarationBytes) {
          decl += LowerAscii(ch);
        }
        last = ch;
        return true;
      case Mode::Decl:
        return DeclByte(ch);
    }
    return true;
  }

  // A byte of a <!...> declaration (a DOCTYPE): it ends at the ">" outside
  // its brackets.
  bool DeclByte(char ch) {
    if (ch == '[') ++depth;
    else if (ch == ']' && depth > 0) --depth;
    else if (ch == '>' && depth == 0) mode = Mode::Text;
    markupSeen = true;
    return true;
  }

  bool TagByte(char ch) {
    if (quote != 0) {
      if (ch == quote) quote = 0;
      return true;
    }
    if (ch == '>') {
      mode = Mode::Text;
      markupSeen = true;
      return EndOfTag(last == '/');
    }
    if (ch == '<') {
      // A "<" left bare in text ("x < y") began no tag: the tag starts here.
      mode = Mode::Open;
      return true;
    }
    if (!IsXmlSpace(ch)) last = ch;
    if (!attributes) {
      // The element name ends at a blank or at the "/" of "<name/>".
      if (IsXmlSpace(ch) || ch == '/') {
        if (!element.empty()) attributes = true;
      } else if (ch == ':') {
        element.clear();  // a namespace prefix: the local name follows
      } else if (element.size() <= kElementNameBytes) {
        element += LowerAscii(ch);
      }
    } else if (ch == '"' || ch == '\'') {
      quote = ch;
    }
    return true;
  }

  // The end of the processing instruction held in decl: the first one, when
  // it is the XML declaration of a file, may name the encoding.
  void EndDeclaration() {
    const bool first = !markupSeen;
    markupSeen = true;
    if (opt.text != TextForm::File || !first || decl.size() < 4 || decl.compare(0, 3, "xml") != 0 ||
        !IsXmlSpace(decl[3]))
      return;
    const std::string encoding = DeclaredEncoding(decl);
    if (!bom && opt.utf8Valid && !encoding.empty() && encoding != "utf-8" && encoding != "utf8") utf8 = false;
  }

  // A byte of text: of the name or coordinates being read (a CDATA section's
  // bytes as they stand), or passed over.
  bool Text(char ch, bool cdata) {
    if (capture == Capture::None) return true;
    if (capture == Capture::Coordinates) {
      if (PassingTextOver()) return true;
      ++captured;
      tuples.Byte(ch);
      return Dispatch();
    }
    if (captured >= opt.maxNameBytes) {
      nameTooLong = true;
      return Stop();
    }
    ++captured;
    if (cdata != segmentCdata) FlushNameText();
    segmentCdata = cdata;
    segment += ch;
    return true;
  }

  // The name's bytes since the last change between plain text and CDATA, as
  // program text: the plain text with its entities and character references
  // decoded, a CDATA section as it stands. The pieces split only at markup,
  // so no character of the file's encoding is cut.
  void FlushNameText() {
    if (segment.empty()) return;
    nameText += segmentCdata ? Decode(segment) : DecodeEntities(Decode(segment));
    segment.clear();
  }

  // The tuples the tuple reader found: each to the sink, the first of a
  // placemark's coordinates to its position. A Point's position stands: the
  // coordinates of other geometries (the rings of an area beside it) do not
  // replace it.
  bool Dispatch() {
    std::vector<Tuple>& found = tuples.Found();
    if (found.empty()) return true;
    bool go = true;
    for (const Tuple& t : found) {
      if (opt.placemarks && inPlacemark && !positionTaken) {
        positionTaken = true;
        if (!havePoint || coordinatesOfPoint) {
          current.position = t;
          current.hasPosition = true;
          if (coordinatesOfPoint) havePoint = true;
        }
      }
      if (opt.everyTuple && !sink.OnTuple(t)) {
        go = false;
        break;
      }
    }
    found.clear();
    return go ? true : Stop();
  }

  bool EndOfTag(bool selfClosing) {
    const std::string e = element;
    if (e.empty()) return true;  // "<>", "</>": no element
    // Any tag ends the coordinates text read so far.
    if (capture == Capture::Coordinates) {
      tuples.End();
      if (!Dispatch()) return false;
    }
    if (endTag) return EndElement(e);
    if (e == "placemark" && opt.placemarks) {
      BeginPlacemark();
      return selfClosing ? EndPlacemark() : true;
    }
    if (e == "coordinates" && (opt.everyTuple || (opt.placemarks && inPlacemark))) {
      StartCapture(Capture::Coordinates);
      coordinatesOfPoint = inPlacemark && openBeyond == 0 && !open.empty() && open.back() == "point";
      if (opt.everyTuple && !sink.OnCoordinates()) return Stop();
    } else if (inPlacemark && e == "name" && open.empty() && openBeyond == 0) {
      StartCapture(Capture::Name);
    }
    if (selfClosing) EndCapture(e);
    else if (inPlacemark) Open(e);
    return true;
  }

  void StartCapture(Capture c) {
    capture = c;
    captured = 0;
    segment.clear();
    segmentCdata = false;
    nameText.clear();
    tuples.Begin();
    positionTaken = false;
  }

  bool EndElement(const std::string& e) {
    if (e == "placemark" && opt.placemarks) return inPlacemark ? EndPlacemark() : true;
    EndCapture(e);
    if (inPlacemark) Close(e);
    return true;
  }

  // The elements open inside the placemark, innermost last; past
  // kOpenElementsKept only counted.
  void Open(const std::string& e) {
    if (open.size() < kOpenElementsKept)
      open.push_back(e);
    else
      ++openBeyond;
  }

  // An end tag closes its element and whatever was left open inside it (a
  // "<br>" of a description, the "<b c>" of a bare "a<b c>d"), so that the
  // placemark's own name after it is still its direct child. An end tag of
  // no open element (a misspelt one) closes the innermost.
  void Close(const std::string& e) {
    if (openBeyond > 0) {
      --openBeyond;
      return;
    }
    for (size_t k = open.size(); k > 0; --k) {
      if (open[k - 1] == e) {
        open.resize(k - 1);
        return;
      }
    }
    if (!open.empty()) open.pop_back();
  }

  // The end of element e ends the name or coordinates read from its text.
  void EndCapture(const std::string& e) {
    if (capture == Capture::Name && e == "name") {
      FlushNameText();
      current.name = OneLineName(str::TrimAny(nameText, " \t\r\n"));
      capture = Capture::None;
    } else if (capture == Capture::Coordinates && e == "coordinates") {
      capture = Capture::None;
    }
  }

  void BeginPlacemark() {
    inPlacemark = sawPlacemark = true;
    open.clear();
    openBeyond = 0;
    capture = Capture::None;
    havePoint = false;
    current = Placemark{};
  }

  bool EndPlacemark() {
    inPlacemark = false;
    capture = Capture::None;
    const Placemark done = std::move(current);
    current = Placemark{};
    return sink.OnPlacemark(done) ? true : Stop();
  }

  void Finish() {
    if (stopped) return;
    if (capture == Capture::Coordinates) {
      tuples.End();
      Dispatch();
    }
  }
};

Scanner::Scanner(ScanSink& sink, const ScanOptions& options) : s_(std::make_unique<State>(sink, options)) {}
Scanner::~Scanner() = default;
bool Scanner::Feed(std::string_view bytes) { return s_->Feed(bytes); }
void Scanner::Finish() { s_->Finish(); }
bool Scanner::EndedInMarkup() const { return s_->mode != State::Mode::Text; }
bool Scanner::InPlacemark() const { return s_->inPlacemark; }
Placemark Scanner::OpenPlacemark() { return s_->current; }
bool Scanner::NameTooLong() const { return s_->nameTooLong; }
bool Scanner::SawPlacemark() const { return s_->sawPlacemark; }

FirstPlacemark FindPlacemark(std::string_view text) {
  struct First : ScanSink {
    FirstPlacemark out;
    bool OnPlacemark(const Placemark& p) override {
      out.found = true;
      out.placemark = p;
      return false;  // the first placemark is the one taken
    }
  } first;
  ScanOptions options;
  options.maxNameBytes = SIZE_MAX;
  options.maxCoordinateBytes = SIZE_MAX;
  options.text = TextForm::Program;
  Scanner scanner(first, options);
  scanner.Feed(text);
  scanner.Finish();
  if (!first.out.found && scanner.InPlacemark()) {
    // A placemark without its end tag: what the text gave of it.
    first.out.found = true;
    first.out.placemark = scanner.OpenPlacemark();
  }
  return first.out;
}

}  // namespace kml
