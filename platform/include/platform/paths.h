// Path layer: the program's paths are written with "\" or "/", may start with
// a drive ("C:") and may differ in letter case from the file on disk.
// Everything that opens a file goes through ResolvePath.
#pragma once
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace paths {

// Maps a drive letter to a folder (default: every letter maps to "/").
void SetDriveRoot(char letter, const std::string& folder);
// Turns a program path into a native one: "\" -> "/", "X:" -> its root (a
// one-letter name without the colon is a relative name like any other), then
// each component that does not exist as written is matched without regard to
// letter case against the folder's entries. Returns the native path
// (components that match nothing are kept as written).
std::string ResolvePath(std::string_view path);
// A path as the file system spells it, for showing to the user and keeping
// in a window: when it names something (each component matched as
// ResolvePath does, without regard to case), the same program path (drive,
// separators and all) with every component written as its folder entry is;
// otherwise the path as given. On a file system that tells case, a path in
// another case names another file, so a path shown is never folded to lower
// case.
std::string SpelledAsOnDisk(std::string_view path);
// The file a path given by the user names from the working folder at this
// moment: a relative path (no drive, no leading separator) gets the current
// folder in front, with "." and ".." folded as the system resolves them
// ("x/.." is the folder above the one x names, also where x is a symbolic
// link; after a name that is not there, or is no folder, ".." stays as
// given); an absolute path comes back as given, and so does a relative one
// when the current folder cannot be had.
// Taken once where a file is opened, the path keeps naming that file after
// the working folder changes.
std::string FromWorkingFolder(std::string_view path);
// True when anything (file or folder) matches; the last component may hold
// the wildcards "*" and "?" (DOS rules, "*." matches names without extension),
// compared without regard to letter case.
bool FileExists(std::string_view path);
// Names (not paths) of the ordinary files in a folder that match a wildcard
// pattern, in the order the file system returns them.
std::vector<std::string> MatchFiles(std::string_view folder, std::string_view pattern);
// True when the name matches the DOS wildcard pattern, ignoring case.
bool WildcardMatch(std::string_view pattern, std::string_view name);
// Length of a file in bytes, -1 when it cannot be found.
long long FileLength(std::string_view path);

// Reading is for ordinary files only. A folder, a named pipe, a device or a
// socket is never opened: opening a pipe waits for a writer for ever and a
// device may never end. Every reader of the program either goes through
// ReadFileBytes or OpenForReading, or asks IsOrdinaryFile before it opens.
//
// True when the native path names an ordinary file (a link to one counts).
bool IsOrdinaryFile(std::string_view nativePath);
// Opens an ordinary file for binary reading ("rb"); nullptr for anything else
// or when it cannot be opened. What was opened is checked once more, so a
// file swapped for a pipe between the check and the opening is never waited
// on.
std::FILE* OpenForReading(std::string_view nativePath);
// Opens a file for appending ("ab"), making it when it is not there;
// nullptr when something other than an ordinary file is there (a named pipe
// without a reader is never waited on), the file is read-only (as for every
// save, whoever runs the program) or it cannot be opened, with the reason
// in LastWriteError.
std::FILE* OpenForAppending(std::string_view nativePath);

// Whole-file reads are bounded: every format says how large its file can be,
// and a file over that bound is refused before anything is read, so that a
// file of the wrong kind (or a hostile one) never fills the memory.
enum class ReadStatus {
  Read,        // out holds the whole file
  Unreadable,  // missing, not an ordinary file, or a read failed
  TooLarge,    // larger than the bound: nothing was read
};
struct ReadResult {
  ReadStatus status = ReadStatus::Unreadable;
  // The file's size as found (for TooLarge at least bound + 1: a file that
  // grows while it is read is never read past its bound).
  unsigned long long size = 0;
  unsigned long long bound = 0;
  // TooLargeText for a refused file; empty otherwise.
  std::string refusal;
  explicit operator bool() const { return status == ReadStatus::Read; }
  bool TooLarge() const { return status == ReadStatus::TooLarge; }
};
// The one text that refuses a file over its format's bound:
// "Bestand te groot: <path> (<size> bytes, ten hoogste <bound> bytes)".
std::string TooLargeText(std::string_view path, unsigned long long size, unsigned long long bound);
// Reads a whole ordinary file of at most maxBytes bytes. The size is checked
// on the opened file before reading, and never more than maxBytes bytes are
// kept, whatever the file does meanwhile. On any failure out is empty; a
// refusal names the path as given.
ReadResult ReadFileBytes(std::string_view path, std::string& out, unsigned long long maxBytes);
// For a reader with no window to say it in: writes "<where>: <refusal>" to
// standard error when r refused a file over its bound. Returns r.
const ReadResult& LogRefusal(std::string_view where, const ReadResult& r);

// Why this thread's last failed save failed: an errno value (EROFS for an
// existing file that is read-only), 0 when no reason is known. Set by every
// failing save of this layer; read it right after the failure.
int LastWriteError();
// The reason in the user's words ("geen ruimte meer op het apparaat",
// "alleen-lezen", "geen toegang", ...); empty for 0.
std::string WriteErrorReason(int error);
// A save failure's message with the reason after it: "<text> (<reason>)",
// the text alone when no reason is known (error 0).
std::string WithWriteReason(std::string_view text, int error);
// The one text of a failed save: "Schrijven mislukt: <path> (<reason>)", the
// reason left out when none is known.
std::string WriteFailedText(std::string_view path, int error = LastWriteError());

// A file written in chunks beside its target (a locked temporary of the
// atomic save's naming) and renamed over it by Commit, so the target is
// either the old file or the whole new one; a Commit also clears the stale
// temporaries of that file. A writer
// destroyed without Commit, or whose writes failed, leaves nothing behind.
// The new file keeps the mode of the file it replaces; saving through a link
// writes the file it points to.
class AtomicFile {
 public:
  // Program path of the target. ok() tells whether the temporary file beside
  // it could be made.
  explicit AtomicFile(std::string_view path);
  ~AtomicFile();
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;

  bool ok() const { return fd_ >= 0; }
  // Appends the bytes; false (and the file spoiled) when the write fails.
  bool Write(std::string_view bytes);
  // Makes the target the bytes written; false (old file intact) on failure.
  bool Commit();

 private:
  void Discard();
  std::string target_, folder_, temp_;
  int fd_ = -1;
};
// Writes beside the target (a temporary ".<name>.ksv.tmpXXXXXX", locked while
// it is written) and renames over it, so a failure never leaves a half-written
// file or loses the old one. False on failure (old file intact). A successful
// write also clears the stale temporaries of that file
// (RemoveStaleTemporaries).
//
// Every save through this layer (AtomicFile, WriteFileAtomic,
// CopyFileInPieces, WriteFilesAtomic) leaves an existing file that the user
// marked read-only as it is: the save fails with EROFS, whoever runs the
// program and whatever the folder allows.
bool WriteFileAtomic(std::string_view path, std::string_view bytes);

// A file that an outside program writes for a save: an empty temporary of
// the atomic save's naming beside the target, which the program writes by
// its path and PutInPlace renames over the target once the writer is known
// to have succeeded. The target's rules are those of every save (a
// read-only file is never replaced); the temporary has the mode the target
// will have.
struct TemporaryBeside {
  std::string path;    // native path of the temporary; empty when none was made
  std::string target;  // native path of the file it will replace
  explicit operator bool() const { return !path.empty(); }
};
// Empty (reason in LastWriteError) when the target cannot be saved.
TemporaryBeside MakeTemporaryBeside(std::string_view target);
// Renames the temporary over its target and clears the target's stale
// temporaries; false (temporary removed, reason in LastWriteError) on
// failure.
bool PutInPlace(const TemporaryBeside& t);
// Removes the temporary, the target left as it was.
void Discard(const TemporaryBeside& t);

// A copy of a file in pieces of kCopyPieceBytes, so that memory stays within
// one piece whatever the file's size; written through AtomicFile, so the
// target is either the old file or the whole copy. The source is an ordinary
// file of at most maxBytes bytes (checked on the opened file, and while it is
// read: a file that grows past the bound is never copied).
inline constexpr size_t kCopyPieceBytes = 65536;
enum class CopyStatus {
  Copied,       // the target holds the whole source
  Unreadable,   // missing, not an ordinary file, or a read failed
  TooLarge,     // larger than the bound: the target was left as it was
  WriteFailed,  // the copy could not be written (a full disk, a folder that
                // cannot be written, something in the way): target as it was
};
struct CopyResult {
  CopyStatus status = CopyStatus::Unreadable;
  unsigned long long size = 0;  // for TooLarge the size found (at least bound + 1)
  std::string refusal;          // TooLargeText for TooLarge; empty otherwise
  explicit operator bool() const { return status == CopyStatus::Copied; }
};
// Both paths are program paths.
CopyResult CopyFileInPieces(std::string_view from, std::string_view to, unsigned long long maxBytes);

// One file of a set that is saved together.
struct FileImage {
  std::string path;
  std::string bytes;
};
// Saves a set of files as one: every file is written beside its target
// first, and only when all of them are written are they renamed over their
// targets. When a file cannot be written nothing is replaced; when a rename
// fails part-way the files already replaced get their old content back. So
// the old set stays whole on any failure. Returns the index of the file that
// failed, or -1 when the whole set is written.
int WriteFilesAtomic(const std::vector<FileImage>& files);

// A temporary of an interrupted save counts as stale when nobody has written
// it for this long and no writer holds its lock.
inline constexpr long kStaleTemporaryAge__s = 600;
// Removes the stale temporaries that this program's saves of one file left:
// ordinary files beside it named "." + its name + ".ksv.tmp" + six letters or
// digits (the atomic save's naming; a very long name is cut to leave room)
// that are older than kStaleTemporaryAge__s and not locked by a running
// writer. Nothing else in the folder is touched, whatever its name. The
// target is a program path. Returns how many were removed.
int RemoveStaleTemporaries(std::string_view target);

// An exclusive lock on a lock file, held from construction to destruction;
// the constructor waits while another holder (thread or process) has it.
// A lock file that cannot be opened or made gives no lock (Held() false) and
// the caller goes on without one. With wait false the constructor does not
// wait: Held() is false when another holder has the lock.
class FileLock {
 public:
  explicit FileLock(const std::string& lockPath, bool wait = true);
  ~FileLock();
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  bool Held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};
// Deletes a file; true when it is gone afterwards.
bool RemoveFile(std::string_view path);
bool MakeFolder(std::string_view path);

}  // namespace paths
