// Folders of the program.
//  - ProgramFolder(): where configuration files are read and written (the
//    program's own folder in the original design). Here it is a per-user data
//    folder (KSV_HOME, else $XDG_DATA_HOME/kestavo, else ~/.local/share/kestavo),
//    created on first use and seeded with the shipped configuration files that
//    it does not have yet.
//  - ShippedFolder(): the read-only folder of files shipped with the program
//    (KSV_SHIPPED, else <exe>/../share/kestavo, else the build's data folder).
//  - ExeFolder(): the folder of the running executable (other programs of the
//    installation are started from here).
//  - TempFolder(): a private temporary folder (mode 0700) with closing "/":
//    $TMPDIR (else /tmp) + "/kestavo-<uid>/"; when that name is held by
//    something that is not a private folder of this user, a fresh
//    "kestavo-<uid>-XXXXXX" folder is made instead. Empty when none can be made.
// ProgramFolder, ShippedFolder and ExeFolder have no closing "/".
#pragma once
#include <string>

namespace appdirs {

std::string ProgramFolder();
std::string ShippedFolder();
std::string ExeFolder();
std::string TempFolder();
// Tests point the program folder elsewhere (used as it is: neither created
// nor seeded; an empty text returns to the default folder).
void SetProgramFolder(const std::string& folder);
// Creates the folder when needed and copies into it every shipped file (and
// sub-folder) it lacks, except the shipped "demo" and "help" folders, which
// are used where they are shipped; false when the
// folder cannot be made.
bool SeedFolder(const std::string& folder);

}  // namespace appdirs
