// The recursive file search of the importers that take a whole folder tree
// (the BIL elevation import, the CADRG charts): every file below a folder,
// through all its sub-folders.
//
// An entry is told a file or a sub-folder by the shape of its name alone:
// a name longer than four characters whose fourth character from the end is
// "." (a three-letter extension: 0001B011.TL1, x.bil, DATA.DIR) is a file;
// any other name that does not begin with "." (abc.de, README, a.b1) is
// taken for a sub-folder, and searching one that is no folder finds nothing.
#pragma once
#include <string>
#include <string_view>
#include <vector>

// True when the entry name has the shape of a file name.
bool HasFileNameShape(std::string_view name);

// Appends the paths (folder + separator + name) of the files below the
// folder (a program path; "/" is added when it ends in neither "/" nor "\")
// to the list: the folder's own files, then, depth first, those under each
// of its sub-folders; the entries of a folder in byte order of their names.
// Nothing is searched unless a long task runs (gBusy above 0); a stop ends
// the listing of the current folder and every further step.
// A folder that cannot be listed ends its own step quietly, what was found
// stays. A sub-folder reached through a symbolic link is not searched (a
// link back up the tree would never end); a folder may hold any number of
// files and sub-folders.
void FindFilesRecursive(const std::string& folder, std::vector<std::string>& files);
