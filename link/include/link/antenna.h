// Antenna patterns: the pattern file (".ant") codec, the cache of patterns in
// use, the gain of an antenna toward any direction for any pointing azimuth
// and tilt, and the gain of a unit's antenna in a net.
//
// The pattern file is text, one gain in dB per line, relative to the
// antenna's nominal gain (the system record holds that):
//  - lines 1 to 360: the horizontal cut for relative azimuths 0 to 359
//    degrees, 0 the pointing direction, clockwise;
//  - lines 361 to 720: the vertical cut for the angles 0 to 359, 0 straight
//    up, 90 the horizon ahead, 180 straight down, 270 the horizon behind.
// Each line's leading number is taken (a "," counts as the decimal point,
// the rest of the line is ignored) and held to -100 .. 100. An empty line,
// and every line missing at the end of the file, counts as 0 dB; so the
// vertical cut may be left out (360 lines: 0 dB), and its empty lines for
// angles above 180 take the value of 360 - k, so a file of 541 lines
// describes a symmetric antenna. Lines after the 720th are not read. A line
// that holds text other than a number, a value beyond the number range or
// past +/-1000 dB (no pattern's gain) and bytes that are not text make the
// file invalid: it is refused whole. "omni.ant" is the isotropic antenna,
// never read.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The two cuts of one pattern; element 360 repeats element 0.
struct AntennaPattern {
  std::array<float, 361> h{};
  std::array<float, 361> v{};
  bool operator==(const AntennaPattern&) const = default;
};

// What is wrong with a pattern file.
enum class AntennaFault {
  None,
  Missing,     // the file does not exist
  Unreadable,  // it cannot be read
  TooLarge,    // larger than a pattern file can be: not read (size: its size)
  NotText,     // it holds NUL bytes (line: the line of the first)
  NoNumber,    // a line holds text that is not a number
  BadValue,    // a value beyond the number range or past +/-1000 dB
};

struct AntennaDecodeResult {
  AntennaPattern pattern;  // 0 dB everywhere unless ok()
  AntennaFault fault = AntennaFault::None;
  int32_t line = 0;  // the offending line, from 1 (0: none)
  std::string text;  // its text as the message shows it (printable, cut short)
  unsigned long long size = 0;  // TooLarge: the file's size as found
  bool ok() const { return fault == AntennaFault::None; }
  // A file that exists but must not be used (every fault but Missing).
  bool invalid() const { return fault != AntennaFault::None && fault != AntennaFault::Missing; }
};

// Reads a pattern file's bytes. A faulty file gives its fault and a pattern
// of 0 dB everywhere (the isotropic antenna), never part of a pattern.
AntennaDecodeResult DecodeAntennaPattern(std::string_view bytes);

// The message for a faulty pattern file (translated), naming its path:
// "Ongeldig antennebestand: <path> (regel <n>: <text>)" for a file that must
// not be used, the refusal every bounded reader gives ("Bestand te groot:
// <path> (<size> bytes, ten hoogste <bound> bytes)") for one larger than a
// pattern file can be, "Antennediagram niet gevonden: <path>" for a missing
// one; empty for a good file.
std::string AntennaFaultText(const AntennaDecodeResult& r, const std::string& path);

// --- The pattern cache --------------------------------------------------------

// Slots 1 to 15 hold patterns; slot 0 stands for the isotropic antenna.
inline constexpr int16_t kPatternSlots = 15;

// The slot holding the pattern file (name in any letter case, read from
// gAntennaFolder, or the program folder when that is empty): 0 for "" and
// "omni.ant". A name already in a slot, read from the same folder, returns
// that slot without reading (from another folder it is another file);
// otherwise the next slot in rotation (1 .. 15, then 1 again) takes the file.
// A file that is missing or faulty gives a slot of 0 dB everywhere, never the
// pattern the slot held before; AntennaSlotFault tells what was wrong.
int16_t LoadAntennaPattern(const std::string& fileName);
// Name (lower case), pattern and fault of a slot; empty, 0 dB and None for
// slot 0 and slots outside 1 .. 15.
std::string AntennaSlotName(int16_t slot);
AntennaPattern AntennaSlotPattern(int16_t slot);
AntennaDecodeResult AntennaSlotFault(int16_t slot);  // pattern left at 0 dB
// The message for the fault of a slot, with the path the file was read from;
// empty for a good pattern (and for slot 0).
std::string AntennaSlotFaultText(int16_t slot);
// Empties every slot and puts the rotation back to its start.
void ResetAntennaCache();

// Linear interpolation of the horizontal or vertical cut of a slot at angle
// degrees; 0 for an angle outside 0 .. below 360 or a slot outside 1 .. 15.
double PatternGainH(double angle, int16_t slot);
double PatternGainV(double angle, int16_t slot);

// Gain in dB, two decimals, of the pattern in the slot toward true azimuth az
// and elevation angle el, for an antenna pointing at azimuth antAz with its
// boresight antTilt degrees up. Slot 0 gives 0. Safe to call from several
// threads at once for slots already loaded (LoadAntennaPattern is not).
double AntennaGain(float az, float el, float antAz, float antTilt, int16_t slot);

// Pattern gain of the unit's antenna in the net toward (az, el): the pattern
// file of the unit's system, pointed by the unit's azimuth and tilt in the
// net, or at unit k for an azimuth code of 10000 + k. A net, unit or system
// outside the tables throws std::out_of_range.
double UnitAntennaGain(int16_t net, int16_t unit, float az, float el);
// The pattern file of the unit's system in the net, loaded: the fault of a
// file that exists but must not be used, as AntennaSlotFaultText words it;
// empty for a good, missing or isotropic pattern. A net, unit or system
// outside the tables throws std::out_of_range.
std::string UnitAntennaFileFault(int16_t net, int16_t unit);

// The names a pattern choice list offers: "omni.ant", then every ".ant" file
// of gAntennaFolder other than exactly "omni.ant", sorted without regard to
// letter case.
std::vector<std::string> AntennaFileNames();

// The antenna of the pattern viewer and of the polar coverage's centre unit,
// set by whoever opens the viewer or starts a polar plot.
extern std::string gAntViewFile;  // pattern file (any letter case)
extern float gAntViewAz;          // -1 free mode; other negative: no marked direction; else its azimuth
extern float gAntViewEl;          // elevation angle of the marked direction
extern float gAntViewTilt;        // elevation angle (tilt) of the antenna, degrees
