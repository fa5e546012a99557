// The logic of the updater and of the main program's version check: no
// widgets. The wizard window and the main window's menu only show what these
// functions return.
//
// An update is fetched from a download folder (an address ending in "/"):
// "version.html" names the newest version, the archive
// "ksv" + four version digits + language code + ".zip" holds the new files,
// "<archive>.manifest" beside it states the archive's name, version, size
// and SHA-256 digest, and "<archive>.manifest.sig" is the Ed25519 signature
// of the manifest's name and bytes. The manifest is fetched and checked
// first: its signature against the public key of the setting
// kUpdateKeySetting, then its version against the running one (only a newer
// version goes on). The archive then streams through the digest while it
// arrives, stopping at the signed size; only an archive of exactly the
// signed size and digest is unpacked.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/paths.h"
#include "web/download.h"

namespace updater {

// ---- Settings and fixed names -------------------------------------------

// The two update sites (download folders) and the public key that update
// archives must be signed with (64 hexadecimal digits, the raw Ed25519 key).
inline constexpr const char* kUpdateSite1Setting = "UpdateSite1";
inline constexpr const char* kUpdateSite2Setting = "UpdateSite2";
inline constexpr const char* kUpdateKeySetting = "UpdateKey";
inline constexpr const char* kUpdateSite1Default = "https://www.kestavo.net/ksv/download/";
inline constexpr const char* kUpdateSite2Default = "https://kestavo.net/download/";
// The language code of this build, as the main program passes it.
inline constexpr const char* kLanguageCode = "NED";
inline constexpr const char* kVersionPage = "version.html";
inline constexpr const char* kManifestSuffix = ".manifest";
inline constexpr const char* kSignatureSuffix = ".sig";
// The lock file (in the temporary folder) that keeps one updater at a time.
inline constexpr const char* kUpdaterLockName = "ksUpdate.lock";

// The lock that keeps one updater at a time: held until the object goes;
// nothing (null) when another updater holds it or the lock file cannot be
// made in the folder.
std::unique_ptr<paths::FileLock> TryUpdaterLock(const std::string& folder);
// The lock of the running updater, taken as TryUpdaterLock takes it; without
// it the user is told why (MsgBoxU, exclamation): "Er loopt al een update."
// when another updater holds it, else that the folder cannot hold the lock
// file ("Tijdelijke map niet beschrijfbaar: <folder>"). The updater then ends.
std::unique_ptr<paths::FileLock> TakeUpdaterLock(const std::string& folder);

// The two update sites of the settings; each ends in "/".
std::string UpdateSite(int which);  // 1 or 2

// ---- Version numbers ----------------------------------------------------

struct Version {
  int major = 0, minor = 0, revision = 0;
  friend auto operator<=>(const Version&, const Version&) = default;
  std::string Text() const;  // "12.3.4"
};

// The main program's own version.
Version CurrentVersion();

// What a version reply means for the running version.
enum class CheckOutcome {
  kNothing,     // no usable version in the reply: nothing is shown
  kUpToDate,    // the same or an older version: "Huidige versie ... is up-to-date"
  kNewer,       // a newer version: the offer to fetch it
  kUnreadable,  // two points but not a version of the expected form
};
struct CheckResult {
  CheckOutcome outcome = CheckOutcome::kNothing;
  Version offered;  // kNewer: the version offered
};

// Reads the reply of the version request: every digit and point of the text,
// in order (tags, dates and other lines included); the last characters, as
// many as the current version text has, must hold exactly two points and
// three numbers of the current text's length. Versions compare as numbers,
// so an older version is never offered.
CheckResult EvaluateVersionReply(const std::string& reply, const Version& current);

// The request address of the version check on a download folder (ending in
// "/"): folder + "version.aspx?ID=KSV" + language + appId + "&VER=" + current.
std::string VersionRequestAddress(const std::string& folder, const std::string& appId, const Version& current);

// The main program's request: fetches the version reply from the download
// folder through the download engine (its own task, "Versie" behind the
// status text) into a temporary file, which is removed, and reads it. A
// failed transfer or an HTTP error reply is a failed check (kNothing),
// never a version.
CheckResult FetchVersion(const std::string& folder, const std::string& appId, const Version& current);

// The four version digits of an updater version page: the digits of the
// lines up to the first empty one, the last four of them; empty when fewer.
std::string VersionPageDigits(const std::string& page);
// "1234" -> "12.3.4".
std::string VersionDigitsText(const std::string& digits);
// "ksv" + digits + language code + ".zip".
std::string ArchiveName(const std::string& digits, const std::string& langCode);

// ---- Command line and addresses -----------------------------------------

struct UpdaterArguments {
  std::string langCode = "ned";  // lower case, up to three letters
  std::string site;              // the download folder, may be empty
};
// The updater's argument text "NED,<download folder>": the first three
// characters after trimming, lower-cased, are the language; everything from
// the fifth character on is the site.
UpdaterArguments ParseUpdaterArguments(const std::string& argumentText);
// The argument list the main program starts the updater with.
std::vector<std::string> UpdaterArgumentList(const std::string& downloadFolder);

// The updater files of the program folder: the delivered copy that an
// install or an update writes, and the copy that is started (so the delivered
// one can be replaced while the updater runs).
inline constexpr const char* kDeliveredUpdater = "ksUpdatened_";
inline constexpr const char* kStartedUpdater = "ksUpdatened";
// The delivered updater program is copied in pieces; the build makes it a
// few MB, and 256 MB leaves room for a build with its debugging information
// while a file that keeps growing cannot fill the disk.
inline constexpr unsigned long long kUpdaterProgramMaxBytes = 256ULL << 20;
// The page of a download folder that the browser opens when no updater is there.
inline constexpr const char* kDownloadPage = "download.html";

enum class UpdaterStart {
  kStarted,     // the updater runs: the caller ends the program
  kPageOpened,  // no updater: the download page opened in the browser
  kFailed,      // neither could be started
};
// Copies the delivered updater over the started one, when one is delivered
// (in pieces, through a temporary file and a rename). Returns what the user
// is told when it is not copied, empty otherwise: "Schrijven mislukt:
// <started copy>" for a copy that cannot be written, "Bestand te groot: ..."
// for a delivered copy larger than kUpdaterProgramMaxBytes, "Kan niet lezen
// van <delivered copy>" for one that cannot be read; the started copy then
// stays as it was. The check runs it while the main window is still open, so
// its message box shows before the program ends.
std::string CopyDeliveredUpdater(const std::string& programFolder);
// Whether the program folder holds a started updater copy.
bool StartedUpdaterPresent(const std::string& programFolder);
// Starts the started copy with the argument list "NED,<download folder>";
// without one (or when it does not start) the download folder's page opens in
// the desktop's browser (StartOpening: a browser that fails after the start
// says so itself). Starts go through proc (argument lists).
UpdaterStart LaunchUpdater(const std::string& programFolder, const std::string& downloadFolder);
// CopyDeliveredUpdater, its refusal in a message box (exclamation), then
// LaunchUpdater.
UpdaterStart StartUpdater(const std::string& programFolder, const std::string& downloadFolder);

// The address of a file in a download folder: a folder with a scheme keeps
// it, one without gets "https://"; a "/" goes between folder and name.
std::string FileAddress(const std::string& site, const std::string& fileName);

// ---- Transfers ----------------------------------------------------------

// Fetches site + name into destination through the download engine, as a
// task of its own (StopTask cancels it). 1 when the whole file arrived; 0
// for a failed, refused, truncated or cancelled transfer or an HTTP error
// reply, and then no destination file is left.
// limits bound the transfer (a page, a manifest and a signature by default);
// observer sees the bytes as they arrive.
int16_t HttpDownload(const std::string& site, const std::string& fileName, const std::string& destination,
                     const DownloadLimits& limits = kUpdateTextLimits, const DownloadObserver& observer = {});

// ---- Manifest and signature ---------------------------------------------

// What the signed manifest of an update states. Its text:
//   kestavo-update 1
//   archive=ksv1235ned.zip
//   version=12.3.5
//   size=1234567
//   sha256=<64 hexadecimal digits>
// each line ended by a line feed (a carriage return before it is allowed),
// every key exactly once, in any order, nothing else.
struct UpdateManifest {
  std::string archive;  // the archive's file name (letters, digits, ".", "_", "-")
  Version version;
  int64_t size = 0;     // 1 .. kUpdateArchiveMaxBytes
  std::string sha256;   // 64 lower-case hexadecimal digits
  friend bool operator==(const UpdateManifest&, const UpdateManifest&) = default;
};
// The most a manifest's text may hold.
inline constexpr size_t kManifestMaxBytes = 4096;
// Reads a manifest; nothing when it is not exactly of the form above.
std::optional<UpdateManifest> ReadUpdateManifest(std::string_view text);
// The manifest's text, as ReadUpdateManifest reads it (for publishing).
std::string UpdateManifestText(const UpdateManifest& manifest);
// The SHA-256 digest of a running stream, as lower-case hexadecimal digits.
class Sha256Stream {
 public:
  Sha256Stream();
  ~Sha256Stream();
  Sha256Stream(const Sha256Stream&) = delete;
  Sha256Stream& operator=(const Sha256Stream&) = delete;
  void Add(const char* data, size_t n);
  std::string HexDigest();  // ends the stream
 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The bytes a signature covers: the signed file's name, a NUL byte, then its
// contents (the manifest's name and text for an update).
std::string SignedMessage(const std::string& archiveName, const std::string& archiveBytes);

// Checks an Ed25519 signature (64 raw bytes) of the message against a public
// key given as 64 hexadecimal digits. Empty when it verifies; otherwise the
// reason (Dutch, for the user).
std::string VerifySignature(const std::string& message, const std::string& signature, const std::string& publicKeyHex);

// ---- Installing ---------------------------------------------------------

// Empty when files can be written into the folder (checked by writing and
// removing a probe file); otherwise the message for the user.
std::string CheckFolderWritable(const std::string& folder);

// Installs an update archive into the program folder, all or nothing:
//  1. the archive is unpacked (core's unzip: entries streamed in blocks, the
//     unpack cap of the settings, entries with "..", absolute or empty names
//     refusing the whole archive, folders dropped) into a new staging folder
//     beside the program folder, on its file system (inside the program
//     folder when its parent cannot take one);
//  2. file by file, the original is moved into the staging folder and the
//     unpacked file renamed into its place, keeping the original's mode;
//  3. when any step fails, every original is moved back and every file that
//     was new is removed, so the program folder is as it was.
// The staging folder is removed in every case but one: when an original
// could not be moved back, it stays there and the message names it; each
// original waits there under its own name and its path in the program
// folder, so the user can put it back by hand. A folder (or another thing
// that is no ordinary file) where an unpacked file goes refuses the archive,
// and the message names it. Memory
// stays within a few blocks whatever the archive holds. Empty on success,
// otherwise the reason (Dutch, for the user).
std::string InstallArchive(const std::string& archivePath, const std::string& programFolder);

// What an install that was ended midway (the updater killed, or originals
// that could not be put back) left beside or inside the program folder: its
// staging folders, ".<program folder's name>.ksupdate-XXXXXX" beside it and
// ".ksupdate-XXXXXX" inside it. Only folders of those names, of this user,
// holding nothing but the install's own parts, are looked at, and only one
// whose every entry, through all its subfolders, is this user's is removed
// (a link inside is never followed, and removed as the link it is).
struct LeftStaging {
  std::vector<std::string> removed;    // staging folders removed
  std::vector<std::string> originals;  // kept: their folders of originals
};
// Removes the staging folders left by earlier installs, except those that
// hold originals (named in originals): a file anywhere under their folder of
// originals; folders alone do not count. Called by the updater at its start,
// under its lock, so no install of another updater runs.
LeftStaging ClearLeftStagingFolders(const std::string& programFolder);
// The message for the user about originals that wait in a staging folder
// ("Originele bestanden bewaard in: <folder>"); empty when none wait.
std::string LeftStagingMessage(const LeftStaging& left);
// ClearLeftStagingFolders, and the message shown (MsgBoxU, exclamation) when
// originals wait.
void ClearLeftStaging(const std::string& programFolder);

// The steps of the install that touch the file system, for tests that make
// one of them fail or see another user's entry. Every member exists only for
// tests; empty, they are the real steps written beside them.
struct InstallSeams {
  // Makes a new folder from a path ending in "XXXXXX" (the six letters
  // replaced to make a new name); its path, or empty when none could be made.
  // Empty: mkdtemp.
  std::function<std::string(const std::string& pathTemplate)> makeFolder;
  // Moves a file to another name on the same file system, over a file of that
  // name; true when it moved. Empty: rename.
  std::function<bool(const std::string& from, const std::string& to)> moveFile;
  // The user an entry of a staging folder belongs to, given the owner its
  // status (not following a link) names. Empty: that owner.
  std::function<unsigned(const std::string& path, unsigned statusOwner)> ownerOf;
};
// Installs a set and returns the one it replaces.
InstallSeams SetInstallSeams(InstallSeams seams);
// The installed set.
const InstallSeams& CurrentInstallSeams();

// ---- The main program's check ---------------------------------------------

// What the check reads: the mode (0 at start-up, -1 from the help menu), the
// two sites of the internet options ("WWWsite1", "WWWsite2"), their download
// folders, the installation id, the running version and the folder that holds
// the updater copies.
struct CheckInputs {
  int16_t mode = 0;
  bool site1 = true;
  bool site2 = true;
  std::string site1Folder;
  std::string site2Folder;
  std::string appId;
  Version current;
  std::string programFolder;
};
// The inputs from the program's settings and folders.
CheckInputs CheckInputsFromGlobals(int16_t mode);

// The download folder the check asks: the second site when it is chosen,
// else the first; empty when neither is.
std::string CheckFolder(const CheckInputs& in);

// How a check ended.
enum class CheckEnd {
  kNoSite,          // neither site chosen
  kNothing,         // failed transfer or no usable version: nothing shown
  kUpToDate,        // the same or an older version
  kUnreadable,      // "Onmogelijk versie te kontroleren!"
  kDeclined,        // a newer version, the user said No
  kExitRefused,     // Yes, but the main window stayed open (its exit question
                    // or save offer was answered No): nothing more happens
  kUpdaterStarted,  // the updater runs; the program was asked to end
  kPageOpened,      // no updater: the download page opened
  kFailed,          // neither the updater nor the page could be started
};

// What the check needs from the main window.
struct UpdateCheckSeams {
  // Closes the main window as the user's close does (exit question, settings
  // written, save offer); true when it closed. Default: true.
  std::function<bool()> closeMainWindow;
  // Ends the program after the updater started. Default: nothing.
  std::function<void()> endProgram;
};
// Installs a set and returns the one it replaces.
UpdateCheckSeams SetUpdateCheckSeams(UpdateCheckSeams seams);
// The installed set.
const UpdateCheckSeams& CurrentUpdateCheckSeams();

// The version check: asks the chosen site for the newest version (a failed
// transfer or an HTTP error reply shows nothing), reports an up-to-date
// version only when asked from the menu, offers a newer one and, after Yes,
// copies the delivered updater (a refusal is said while the main window is
// still open), closes the main window (from the menu) when a started copy is
// there, starts the updater and ends the program. A main window that stays
// open (No to its exit question) keeps the program running with nothing lost
// and no updater started. At start-up the
// main window is left as it is.
CheckEnd RunUpdateCheck(const CheckInputs& in);
// RunUpdateCheck with the program's own inputs.
void CheckForUpdate(int16_t mode);

// ---- The wizard's steps ----------------------------------------------------

enum WizardStep : int { kStepWarning = 0, kStepSite = 1, kStepUpdate = 2 };

// What a step of the wizard shows (the update step's own texts come from
// RunUpdate).
struct WizardView {
  std::string text;          // the step's message (empty for the update step)
  bool sitesShown = false;   // the site options
  bool backEnabled = false;  // "< Vorige"
  bool nextEnabled = false;  // "Volgende >"
};
WizardView ViewOfStep(int step, const std::string& site);

// A site option's caption: the download folder as host and path, without
// scheme and closing "/" ("https://kestavo.net/download/" -> "kestavo.net/download").
std::string SiteCaption(const std::string& folder);

// What the wizard works with: its argument text, the two download folders of
// the settings and the captions of their site options, the installation
// folder it updates (and restarts the main program from), the temporary
// folder and the public key of updates.
struct WizardInputs {
  std::string argumentText;
  std::string siteFolders[2];   // with their scheme ("http://...", "https://...")
  std::string siteCaptions[2];
  std::string programFolder;
  std::string tempFolder;
  std::string publicKeyHex;
  Version current;  // the installed version: only a newer one is installed
};
// The inputs of the running updater: the main program's settings, the
// folder of its own executable and the private temporary folder.
WizardInputs WizardInputsFromGlobals(const std::string& argumentText);

// The updater reads the main program's settings: its settings file when that
// exists, else the main program's section of the per-user registry.
void UseMainProgramSettings();
std::string MainProgramSetting(const std::string& key, const std::string& defaultText);

// The main program of an installation folder for a language code ("ned":
// <folder>/ksvned), started again when the updater ends.
std::string MainProgramPath(const std::string& programFolder, const std::string& langCode);

// ---- The whole update ---------------------------------------------------

struct UpdateOutcome {
  bool ok = false;
  std::string message;  // the wizard's outcome text (translated)
  std::string version;  // "12.3.4" after success
};

// The update step of the wizard: the version page, the manifest and its
// signature from the site, the signature check, the refusal of a version
// not newer than current, the archive streamed through its digest and
// bounded by its signed size, the install into the program folder
// (InstallArchive). The downloaded files go into tempFolder and are removed.
// A file that could not be written (a full disk, or past the file-size
// limit) is named: "Schrijven mislukt: <file>".
UpdateOutcome RunUpdate(const std::string& site, const std::string& langCode, const std::string& tempFolder,
                        const std::string& programFolder, const std::string& publicKeyHex, const Version& current);

}  // namespace updater
