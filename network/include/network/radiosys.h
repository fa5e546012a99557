// The radio-systems library: up to 100 text files "Radiosys.dat" and
// "Radiosys01.dat" .. "Radiosys99.dat" in the program folder. Each system is
// a group of six CR LF lines:
//   1 name
//   2 transmitter power (W)
//   3 receiver threshold (µV)
//   4 line loss (dB)
//   5 antenna gain (dBi) TAB antenna pattern file
//   6 antenna height (m) TAB extra cable loss (dB/m)
// The values are the editor's field texts as they stand. Groups are read and
// written six lines at a time whatever the lines hold (empty lines included),
// so no content can shift the grouping; only the first line of a group is a
// name.
#pragma once
#include <optional>
#include <string>
#include <vector>

// The library number clamped to 0..99.
int ClampRadioSysIndex(int n);
// "Radiosys.dat" for 0, else "Radiosys" + two digits + ".dat" (n clamped).
std::string RadioSysFileName(int n);
// The library file in the program folder.
std::string RadioSysPath(int n);

// One library entry: the texts of the editor's fields.
struct RadioSysEntry {
  std::string name;
  std::string power;      // W
  std::string threshold;  // µV
  std::string lineLoss;   // dB
  std::string gain;       // dBi
  std::string antenna;    // pattern file; "" = none given
  std::string height;     // m
  std::string extraLoss;  // dB/m
};

// The names (the first line of every group, trimmed) in file order; a
// missing file gives none. A last group cut short still lists its name.
std::vector<std::string> ListRadioSystems(const std::string& path);
// The entry whose name equals `name` exactly (both trimmed); when several
// match, the last one. Missing lines of a cut group read as empty.
std::optional<RadioSysEntry> FindRadioSystem(const std::string& path, const std::string& name);

// The largest library read: groups of six short lines (a name, four numbers
// and an antenna file name: a few hundred bytes a group); 4 MB holds more
// than ten thousand systems, far more than a network takes (kMaxSystems). A
// larger file is not read (said on standard error) and never rewritten.
inline constexpr unsigned long long kRadioSysFileMaxBytes = 4ULL << 20;

enum class RadioSysResult { Done, Duplicate, NotFound, Failed };
// Appends the entry (fields trimmed) as the last group. A name that is in the
// library already (ignoring case) is refused with Duplicate; `existing` then
// holds it as stored. The library is written beside and renamed over the old
// one, so a failure (Failed) leaves it as it was; `failure` then holds what
// to say: why a library that is there could not be read (over its bound, no
// ordinary file, unreadable) or "Schrijven mislukt: <path> (<reason>)".
RadioSysResult AddRadioSystem(const std::string& path, const RadioSysEntry& entry,
                              std::string* existing = nullptr, std::string* failure = nullptr);
// Removes every group whose name equals `name` ignoring case (both trimmed);
// NotFound leaves the file untouched, Failed says why in `failure` as
// AddRadioSystem does.
RadioSysResult RemoveRadioSystem(const std::string& path, const std::string& name,
                                 std::string* failure = nullptr);

// The text of a library line 5 or 6 split at TAB: the part before the first
// TAB and the part between the first and the second.
void SplitRadioSysPair(const std::string& line, std::string& first, std::string& second);

// Splits a caption or prompt at its first "radiosys.dat" (any letter case),
// so the chosen library's file name can stand in its place. A text without
// it gives itself and a blank as the left part and nothing as the right part
// (the file name is then shown after it). Returns whether it was found.
bool SplitAtLibraryName(const std::string& text, std::string& left, std::string& right);
