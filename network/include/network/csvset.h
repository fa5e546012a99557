// The CSV network set: five 8-bit text files of quoted, separated fields that
// a spreadsheet can open. Saving to P (ending in ".csv", any case) writes P
// ("$Version", "$Map", "$Picture", "$Land", "$Include"), B_Network.csv
// ("$Style", "$Coverage", "$Net"), B_Unit.csv ("$Unit"), B_System.csv
// ("$System") and B_NetData.csv ("$NetRole", "$NetSystem", "$NetAntHeight",
// "$NetAntAzt", "$NetAntElv"), B being P less its last four characters. Every
// line ends with CR LF; the first line of every file is the program title.
// Fractional numbers are written in the user's number format; the reader
// accepts either decimal separator.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "network/netfile.h"

// The text trimmed, its double quotes doubled, enclosed in double quotes.
std::string QuoteText(std::string_view text);
// A description prepared for a file: trimmed, characters below 32 dropped
// except CR, which becomes "\n" (modes 0 and 1) or CR LF (mode 2); mode 0
// also quotes the result.
std::string UnitTextOf(std::string_view description, int16_t mode);
// The same for gUnitText(unit) ("" for a unit outside the table).
std::string UnitText(int16_t unit, int16_t mode);
// Section keywords 1..15 ("" for any other number) and the number of a
// keyword ("$" first, compared trimmed and without regard to case; 0 when none).
std::string NetSectionName(int n);
int16_t NetSectionIndex(std::string_view text);

// The five files of a set for the model in memory, as 8-bit file images.
struct NetCsvFiles {
  std::vector<std::string> paths;     // main, network, unit, system, net data
  std::vector<std::string> contents;  // the file bytes, same order
};
NetCsvFiles BuildNetCsvSet(const std::string& path, char separator,
                           const std::vector<std::string>& pictures);

// The separator dialog's logic (the window itself belongs to the forms
// layer): loading reads the setting "NetSaveType" (default ",") into
// gNetSaveType and tells whether the semicolon option starts selected; OK
// stores the choice; Annuleren empties gNetSaveType.
bool CsvDialogLoad();
void CsvDialogOk(bool semicolon);
void CsvDialogCancel();

enum class CsvWriteResult { Written, Cancelled, Failed };
// Asks for the separator (NetworkSeams::showCsvSeparatorDialog; without it
// the stored choice), writes the five files as one set (all written beside
// the old ones, then swapped) and sets gNetFile to B + ".csv". Cancelled:
// gBusy = 0 and nothing written. Failed: error names the file that failed;
// the old set stays whole and gNetFile is unchanged.
CsvWriteResult WriteNetCsvSet(const std::string& path, std::string& error);

enum class CsvReadStatus {
  Complete,  // every listed file read to its end
  Stopped,   // a stop condition of the format (wrong or no version, bad counts, ...)
  Failed,    // a number outside its field, a matrix net beyond the table, a
             // file list without end, counts beyond the editor limits
};
struct CsvReadResult {
  CsvReadStatus status = CsvReadStatus::Stopped;
  std::string error;  // the reason, for the user
  int repaired = 0;   // system and role entries brought into range
  bool resized = false;  // a "$Net" section made a new model
};
// Reads a set into a fresh model (a copy of the current one, re-sized by the
// "$Net" section) and the extras; the caller commits them on Complete only.
CsvReadResult DecodeNetCsvSet(const std::string& path, NetworkModel& m, NetFileExtras& x);
// Reads the set and, when complete, makes it the network in memory (model,
// style, thresholds, model selector, map file, land-height file) and returns
// the picture list. Otherwise nothing in memory changes.
CsvReadResult ReadNetCsvSet(const std::string& path, std::vector<std::string>& pictures);
