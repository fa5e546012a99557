// KML as the program reads it on every path: the station import, the object
// editor's track import and the unit paste. One tuple reader splits a
// coordinates text into its tuples; one scanner finds the placemarks (their
// own name and their position) and the coordinates elements of a KML text,
// fed piece by piece so that a file need not be held whole.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kml {

// The longest coordinate value: more characters than any number written out
// needs (17 significant digits, sign, point and exponent, with room to
// spare); a tuple with a longer value is no tuple.
inline constexpr size_t kMaxValueChars = 64;
// The values of a tuple that are used: longitude, latitude, altitude.
inline constexpr size_t kTupleValues = 3;
// The values of one group (see TupleReader) held while its split is not yet
// known; a longer group whose commas are all alike so far is split into
// tuples of three from there on.
inline constexpr size_t kGroupValuesHeld = 3 * 256;

// One tuple of a coordinates text, its values as they stand: longitude and
// latitude (neither empty) and the altitude (empty when the tuple has none).
struct Tuple {
  std::string lon, lat, alt;
};

// The tuples of a coordinates text, fed byte by byte. The numbers between
// white space that no comma stands beside form a group: blanks and TABs
// beside a comma belong to the group ("5.1, 52.1"), other white space (a
// line break) always ends it. Commas with no value between stand as one, and
// a comma at either end of a group ("0,") adds no value. A group of two or three values is one tuple ("5.1, 52.1",
// "19, 37 19, 41", "5.1,52.1, 100"). A larger group is split: where some of
// its commas have blanks beside them and others none, at those with blanks
// ("x,y,z, x,y,z" and "5.1,52.1, 6.1,52.2"); where its commas are all alike,
// into tuples of three values ("5.1, 52.1, 0, 6.1, 52.2, 0"). Of a piece of
// more than three values between two split points the first three are used.
// A piece of fewer than two values, or with an empty longitude or latitude,
// or with a value longer than kMaxValueChars, is no tuple. What the reader
// holds is bounded (kGroupValuesHeld values of kMaxValueChars + 1 bytes).
class TupleReader {
 public:
  // A coordinates text begins.
  void Begin();
  void Byte(char c);
  // The text ends (a tag or the end of the file).
  void End();
  // The tuples found since the last call, in order.
  std::vector<Tuple>& Found() { return found_; }

 private:
  struct Value {
    std::string text;
    bool bad = false;  // longer than kMaxValueChars
  };
  enum class Split { Open, AtBlanks, Threes };
  void EndGroup();
  void AddValue();
  void AddComma(bool loose);
  void Piece(std::vector<Value>& values, size_t from, size_t to);
  void PieceValue(Value v);
  void EndPiece();

  std::vector<Tuple> found_;
  // The value being read, whether one has begun since the last comma, a comma
  // waiting for what follows it (and whether a blank stood before it), and
  // blanks seen since the last byte of a value or comma.
  Value value_;
  bool inValue_ = false, comma_ = false, commaLoose_ = false, blank_ = false;
  // The group being read: its split once known; while open, the values and
  // the commas between them (true where blanks stand beside).
  Split split_ = Split::Open;
  std::vector<Value> held_;
  std::vector<bool> loose_;
  bool sawTight_ = false, sawLoose_ = false;
  // The piece (tuple to be) being built once the split is known.
  std::vector<Value> piece_;
  size_t pieceValues_ = 0;
};

// A placemark as the station import and the paste take it: its own name
// (decoded, trimmed, one line) and its position: the first tuple of its
// Point's coordinates when it has a Point, else the first tuple of its last
// coordinates element. hasPosition is false when no tuple was found.
struct Placemark {
  std::string name;
  Tuple position;
  bool hasPosition = false;
};

// What the scanner reports; a false return ends the scan.
class ScanSink {
 public:
  virtual ~ScanSink() = default;
  // The end of a placemark (KmlScanOptions::placemarks).
  virtual bool OnPlacemark(const Placemark&) { return true; }
  // A coordinates element begins, anywhere in the document
  // (KmlScanOptions::everyTuple).
  virtual bool OnCoordinates() { return true; }
  // A tuple of the coordinates element begun last (everyTuple).
  virtual bool OnTuple(const Tuple&) { return true; }
};

// How the text's bytes become program text: a file's bytes are UTF-8 unless
// its XML declaration names another encoding, then Windows-1252 (utf8Valid
// false: Windows-1252 throughout); program text is taken as it stands.
enum class TextForm { File, Program };

struct ScanOptions {
  bool placemarks = true;   // placemarks with their names and positions
  bool everyTuple = false;  // every tuple of every coordinates element
  // The longest name text; a longer one ends the scan (NameTooLong).
  size_t maxNameBytes = 4096;
  // The bytes of a coordinates text read for a placemark's position (the
  // first tuple lies in them); with everyTuple every byte is read.
  size_t maxCoordinateBytes = 4096;
  TextForm text = TextForm::File;
  bool utf8Valid = true;  // the whole file is well-formed UTF-8
};

// The byte-level scanner. It reads the markup as XML has it (start and end
// tags with their attributes, comments, CDATA sections, processing
// instructions and declarations), takes a tag by its local name
// (kml:Placemark is a Placemark, <coordinates id="c1"> a coordinates
// element), and keeps only what it uses: a placemark's own name (a direct
// child: a Folder's or Document's name is not a placemark's; outside CDATA
// the five entities of XML decoded, "&amp;" again and again where it stands,
// and numeric character references) and the tuples of coordinates texts
// (CDATA read as text; any other tag inside ends the text read so far). An
// end tag closes the elements left open inside its own (a "<br>" or a bare
// "a<b c>d" in a description). What it holds is bounded whatever the text
// holds.
class Scanner {
 public:
  Scanner(ScanSink& sink, const ScanOptions& options);
  ~Scanner();
  Scanner(const Scanner&) = delete;
  Scanner& operator=(const Scanner&) = delete;
  // The next bytes; false once the scan has ended (a sink said so, or a name
  // was too long).
  bool Feed(std::string_view bytes);
  // The end of the text: the coordinates text read last ends.
  void Finish();
  // The text ended inside markup (a tag, comment, CDATA section or
  // declaration).
  bool EndedInMarkup() const;
  // The text ended inside a placemark; OpenPlacemark gives what it holds.
  bool InPlacemark() const;
  Placemark OpenPlacemark();
  bool NameTooLong() const;
  // A placemark began somewhere in the text.
  bool SawPlacemark() const;

 private:
  struct State;
  std::unique_ptr<State> s_;
};

// True when the whole byte stream is well-formed UTF-8; fed piece by piece
// (a character cut by the end of a piece waits for the next piece).
class Utf8Check {
 public:
  void Feed(std::string_view bytes);
  bool Valid() const { return ok_ && carry_.empty(); }

 private:
  std::string carry_;
  bool ok_ = true;
};

// The name text of a placemark with its XML entities decoded in one pass:
// "&amp;" again and again where it stands, then the four others, entity
// names without regard to case; numeric character references ("&#233;",
// "&#xE9;") as XML reads them; any other "&" stays.
std::string DecodeEntities(std::string_view s);

// The first placemark of a text in program text (the paste): the first one
// closed, or the one still open at the end. found is false when the text
// holds none.
struct FirstPlacemark {
  bool found = false;
  Placemark placemark;
};
FirstPlacemark FindPlacemark(std::string_view text);

}  // namespace kml
