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
//  - TempFolder(): a private temporary folder (mode 0700) with closing "/".
#pragma once
#include <string>

namespace appdirs {

std::string ProgramFolder();
std::string ShippedFolder();
std::string ExeFolder();
std::string TempFolder();
// Tests point the program folder elsewhere.
void SetProgramFolder(const std::string& folder);

}  // namespace appdirs
