// The updater's logic and the main program's version reading (see update.h).
#include "updater/update.h"

#include <openssl/evp.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <filesystem>
#include <iostream>
#include <memory>
#include <system_error>

#include "core/globals.h"
#include "core/helpers.h"
#include "core/settings.h"
#include "core/startup.h"
#include "core/task.h"
#include "core/text.h"
#include "core/ui.h"
#include "platform/appdirs.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "platform/registry.h"
#include "platform/strings.h"
#include "web/download.h"

namespace fs = std::filesystem;

namespace updater {

namespace {

constexpr size_t kEd25519KeyBytes = 32;
constexpr size_t kEd25519SignatureBytes = 64;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A whole number of at most a few digits, or nothing.
std::optional<int> ReadNumber(std::string_view s) {
  // Six characters at most keeps the value well inside int range. from_chars must also consume the
  // whole text, so "1a" or an empty piece give nothing.
  if (s.empty() || s.size() > 6) return std::nullopt;
  int value = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return value;
}

std::optional<Version> ParseVersion(std::string_view text) {
  const size_t p1 = text.find('.');
  if (p1 == std::string_view::npos) return std::nullopt;
  const size_t p2 = text.find('.', p1 + 1);
  if (p2 == std::string_view::npos || text.find('.', p2 + 1) != std::string_view::npos) return std::nullopt;
  auto a = ReadNumber(text.substr(0, p1));
  auto b = ReadNumber(text.substr(p1 + 1, p2 - p1 - 1));
  auto c = ReadNumber(text.substr(p2 + 1));
  if (!a || !b || !c) return std::nullopt;
  return Version{*a, *b, *c};
}

// Returns the last n characters, or the whole string when it is not longer; Last("12345", 4) is
// "2345".
std::string Last(const std::string& s, size_t n) { return s.size() > n ? s.substr(s.size() - n) : s; }

// Decodes hex pairs after trimming surrounding whitespace. An odd count, or any pair from_chars
// cannot read in full, gives nothing; an empty input gives an empty string.
std::optional<std::string> HexBytes(const std::string& hex) {
  const std::string t = str::TrimAny(hex, " \t\r\n");
  if (t.size() % 2 != 0) return std::nullopt;
  std::string out;
  for (size_t i = 0; i < t.size(); i += 2) {
    unsigned value = 0;
    // Each pair is parsed within its own two-character window, so from_chars never runs into the
    // next pair.
    auto [end, ec] = std::from_chars(t.data() + i, t.data() + i + 2, value, 16);
    if (ec != std::errc() || end != t.data() + i + 2) return std::nullopt;
    out.push_back(static_cast<char>(value));
  }
  return out;
}

// Skips the call for an empty path, so callers may pass paths that were never set.
void RemoveQuietly(const std::string& path) {
  if (!path.empty()) paths::RemoveFile(path);
}

}  // namespace

// A non-waiting attempt that returns the lock only while it is held. The caller keeps the updater
// lock exactly as long as it keeps the returned pointer.
std::unique_ptr<paths::FileLock> TryUpdaterLock(const std::string& folder) {
  auto lock = std::make_unique<paths::FileLock>(
      (fs::path(paths::ResolvePath(folder)) / kUpdaterLockName).string(), /*wait=*/false);
  if (!lock->Held()) return nullptr;
  return lock;
}

// Like TryUpdaterLock, but tells the user why no lock was obtained; the caller gets nullptr in
// both failure cases.
std::unique_ptr<paths::FileLock> TakeUpdaterLock(const std::string& folder) {
  if (auto lock = TryUpdaterLock(folder)) return lock;
  // A lock file that is there but could not be taken is another updater's.
  const std::string lockFile = (fs::path(paths::ResolvePath(folder)) / kUpdaterLockName).string();
  if (paths::IsOrdinaryFile(lockFile))
    MsgBoxU(Translate("Er loopt al een update."), vbExclamation);
  else
    MsgBoxU(Translate("Tijdelijke map niet beschrijfbaar: ") + folder, vbExclamation);
  return nullptr;
}

// An empty settings path makes MainProgramSetting read the registry instead. The file path is
// resolved only when the file exists.
void UseMainProgramSettings() {
  const std::string path = JoinPath(appdirs::ProgramFolder(), "ksv.ini");
  gSettingsPath = FileExists(path) ? paths::ResolvePath(path) : std::string();
}

// Reads from the main program's ini file when UseMainProgramSettings found one, otherwise from the
// registry.
std::string MainProgramSetting(const std::string& key, const std::string& defaultText) {
  if (!gSettingsPath.empty()) return GetSettingValue(key, defaultText);
  // The registry section is the main program's whatever this program's title.
  return reg::GetSetting(kLanguageApp, kSettingsSection, key, defaultText);
}

// Any value of which other than 1 reads the second setting. The trailing slash added here lets
// VersionRequestAddress append a page name directly. An empty setting stays empty, which
// CheckFolder treats as no site.
std::string UpdateSite(int which) {
  std::string site = which == 1 ? MainProgramSetting(kUpdateSite1Setting, kUpdateSite1Default)
                                : MainProgramSetting(kUpdateSite2Setting, kUpdateSite2Default);
  site = str::Trim(site);
  if (!site.empty() && site.back() != '/') site += '/';
  return site;
}

std::string Version::Text() const {
  return std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(revision);
}

// An unparsable program version becomes a default Version instead of failing the check.
Version CurrentVersion() { return ParseVersion(kProgramVersion).value_or(Version{}); }

// Keeps only digits and dots from the reply, then compares its tail against the current version
// text. With current 1.2.3, the reply "build 77 v1.2.4" keeps "771.2.4". Its last five characters,
// "1.2.4", parse and are greater, so the result is kNewer with 1.2.4.
CheckResult EvaluateVersionReply(const std::string& reply, const Version& current) {
  std::string kept;
  for (char c : reply)
    if (IsDigit(c) || c == '.') kept += c;
  const std::string cur = current.Text();
  if (kept.empty()) return {};
  // The last characters, as many as the current text has: a build number or a
  // date before the version does not become part of it.
  kept = Last(kept, cur.size());
  if (std::count(kept.begin(), kept.end(), '.') != 2) return {};
  if (kept == cur) return {CheckOutcome::kUpToDate, current};
  // Only a tail as long as the current text is parsed. With current 10.2.3, a reply of "9.9.9"
  // keeps five characters against six. It differs from the current text and is reported unreadable
  // rather than older.
  std::optional<Version> v = kept.size() == cur.size() ? ParseVersion(kept) : std::nullopt;
  if (!v) return {CheckOutcome::kUnreadable, {}};
  // An offered version equal to or below the current one counts as up to date, so a server still
  // listing an older release never prompts.
  if (*v <= current) return {CheckOutcome::kUpToDate, current};
  return {CheckOutcome::kNewer, *v};
}

std::string VersionRequestAddress(const std::string& folder, const std::string& appId, const Version& current) {
  return folder + "version.aspx?ID=KSV" + kLanguageCode + appId + "&VER=" + current.Text();
}

// The reply goes to a temporary file, which is removed whether or not reading succeeds. EndTask
// closes the download task on every outcome. A failed transfer or read gives an empty result.
CheckResult FetchVersion(const std::string& folder, const std::string& appId, const Version& current) {
  const std::string reply = TempFileName("html");
  const int16_t result = DownloadFile(VersionRequestAddress(folder, appId, current), reply, Translate("Versie"), 0, 1, 0,
                                      kVersionReplyLimits);
  EndTask();
  std::string text;
  const bool read = result == kDownloadOk &&
                    paths::LogRefusal("update", paths::ReadFileBytes(reply, text, kVersionReplyLimits.maxBytes));
  RemoveQuietly(reply);
  if (!read) return {};
  return EvaluateVersionReply(text, current);
}

// Collects digits from the lines before the first empty line, keeping the last four. A page
// "Version 12.3.4\r\n\r\nbody" yields "1234". Fewer than four digits in total yield an empty
// string.
std::string VersionPageDigits(const std::string& page) {
  std::string digits;
  size_t start = 0;
  while (start < page.size()) {
    size_t end = page.find('\n', start);
    if (end == std::string::npos) end = page.size();
    std::string line = page.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) break;
    for (char c : line)
      if (IsDigit(c)) digits += c;
    start = end + 1;
  }
  digits = Last(digits, 4);
  return digits.size() == 4 ? digits : std::string();
}

// The first two digits form the major number without a leading zero, so "0912" becomes "9.1.2" and
// "1234" becomes "12.3.4". RunUpdate compares this text with the manifest version.
std::string VersionDigitsText(const std::string& digits) {
  if (digits.size() != 4) return {};
  return std::to_string(std::stoi(digits.substr(0, 2))) + "." + digits.substr(2, 1) + "." + digits.substr(3, 1);
}

std::string ArchiveName(const std::string& digits, const std::string& langCode) {
  return "ksv" + digits + langCode + ".zip";
}

UpdaterArguments ParseUpdaterArguments(const std::string& argumentText) {
  UpdaterArguments a;
  // The first three trimmed characters, lowercased, are taken as the language only when all are
  // letters. From the fifth character of the raw text on, trimmed, is the site, so "NLD,folder"
  // gives langCode "nld" and site "folder".
  std::string lang = str::Trim(argumentText).substr(0, std::min<size_t>(3, str::Trim(argumentText).size()));
  for (char& c : lang) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // Only letters name a language; anything else keeps the default.
  const bool letters = !lang.empty() && std::all_of(lang.begin(), lang.end(), [](char c) { return c >= 'a' && c <= 'z'; });
  if (letters) a.langCode = lang;
  if (argumentText.size() > 4) a.site = str::Trim(argumentText.substr(4));
  return a;
}

std::vector<std::string> UpdaterArgumentList(const std::string& downloadFolder) {
  // A single argument of language, comma and folder: the layout ParseUpdaterArguments splits
  // again.
  std::string lang = kLanguageCode;
  return {lang + "," + downloadFolder};
}

// Copies the shipped updater to the name that is actually started. Returns an empty string on
// success or when nothing was delivered, otherwise a message for the user.
std::string CopyDeliveredUpdater(const std::string& programFolder) {
  const fs::path folder(paths::ResolvePath(programFolder));
  const std::string delivered = (folder / kDeliveredUpdater).string();
  const std::string started = (folder / kStartedUpdater).string();
  if (!paths::IsOrdinaryFile(delivered)) return {};
  const paths::CopyResult copied = paths::CopyFileInPieces(delivered, started, kUpdaterProgramMaxBytes);
  if (copied) {
    std::error_code ec;
    // Execute bits are added for every class. A failure here is absorbed by ec and would only
    // surface when starting the copy fails.
    fs::permissions(started, fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec,
                    fs::perm_options::add, ec);
    return {};
  }
  switch (copied.status) {
    case paths::CopyStatus::TooLarge:
      // Said as the failed write is; the started copy stays as it was.
      std::cerr << "update: " << copied.refusal << '\n';
      return copied.refusal;
    case paths::CopyStatus::Unreadable:
      std::cerr << "update: the delivered updater could not be read: " << delivered << '\n';
      return Translate("Kan niet lezen van ") + delivered;
    case paths::CopyStatus::WriteFailed:
      // The started copy, when one is there, is still the whole one it was.
      std::cerr << "update: the delivered updater could not be copied to " << started << '\n';
      return Translate("Schrijven mislukt") + ": " + started;
    default:
      return {};
  }
}

bool StartedUpdaterPresent(const std::string& programFolder) {
  return paths::IsOrdinaryFile((fs::path(paths::ResolvePath(programFolder)) / kStartedUpdater).string());
}

// Starts the copied updater with the download folder. When it is absent or will not start, opening
// the download page is the fallback, and kFailed is returned only when that also fails.
UpdaterStart LaunchUpdater(const std::string& programFolder, const std::string& downloadFolder) {
  const std::string started = (fs::path(paths::ResolvePath(programFolder)) / kStartedUpdater).string();
  if (paths::IsOrdinaryFile(started) && proc::Start(started, UpdaterArgumentList(downloadFolder)))
    return UpdaterStart::kStarted;
  if (StartOpening(FileAddress(downloadFolder, kDownloadPage))) return UpdaterStart::kPageOpened;
  return UpdaterStart::kFailed;
}

// Copy first, then launch. A copy refusal is shown but does not stop the launch, because an
// earlier copy may still be present.
UpdaterStart StartUpdater(const std::string& programFolder, const std::string& downloadFolder) {
  if (const std::string refusal = CopyDeliveredUpdater(programFolder); !refusal.empty())
    MsgBoxU(refusal, vbExclamation);
  return LaunchUpdater(programFolder, downloadFolder);
}

std::string FileAddress(const std::string& site, const std::string& fileName) {
  std::string address = str::Trim(site);
  if (address.find("://") == std::string::npos) address = "https://" + address;
  if (address.back() != '/') address += '/';
  return address + fileName;
}

// Returns 1 only when the engine reports success and the destination is then an ordinary file,
// otherwise 0.
int16_t HttpDownload(const std::string& site, const std::string& fileName, const std::string& destination,
                     const DownloadLimits& limits, const DownloadObserver& observer) {
  // The engine begins the download task itself and shows the byte count in
  // the status line; the task ends here whatever the outcome.
  const int16_t result = DownloadFile(FileAddress(site, fileName), destination, fileName, 0, 1, 0, limits, observer);
  EndTask();
  if (result == kDownloadOk && paths::IsOrdinaryFile(paths::ResolvePath(destination))) return 1;
  // The engine leaves no partial file; an old file of that name goes too, so
  // no later step mistakes it for this transfer's.
  RemoveQuietly(destination);
  return 0;
}

namespace {

// Must match the manifest's first line exactly, once a trailing carriage return is dropped.
constexpr std::string_view kManifestHeader = "kestavo-update 1";

bool IsHex(char c) { return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// A version of three numbers of one to six digits each, nothing else.
std::optional<Version> ReadManifestVersion(std::string_view text) {
  // Unlike ParseVersion, this accepts digits only, so signs and spaces are refused. Six digits
  // bound each part, keeping from_chars within int range.
  int parts[3] = {0, 0, 0};
  size_t at = 0;
  for (int i = 0; i < 3; ++i) {
    const size_t end = i < 2 ? text.find('.', at) : text.size();
    if (end == std::string_view::npos) return std::nullopt;
    const std::string_view part = text.substr(at, end - at);
    if (part.empty() || part.size() > 6 || !std::all_of(part.begin(), part.end(), IsDigit)) return std::nullopt;
    // The result goes unchecked because the all_of test above already guarantees a full read.
    std::from_chars(part.data(), part.data() + part.size(), parts[i]);
    at = end + 1;
  }
  return Version{parts[0], parts[1], parts[2]};
}

// Names may hold only letters, digits, dot, underscore and hyphen, up to 64 characters, with no
// leading dot and no "..". Joined to the temporary folder, such a name stays inside it.
bool IsArchiveName(std::string_view name) {
  if (name.empty() || name.size() > 64 || name.front() == '.' || name.find("..") != std::string_view::npos)
    return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    return IsDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '.' || c == '_' || c == '-';
  });
}

}  // namespace

// Parses a header line followed by exactly one each of archive, version, size and sha256 as
// key=value lines. An unknown, repeated or missing key, a line without '=', oversize text, or text
// not ending in a newline gives nothing.
std::optional<UpdateManifest> ReadUpdateManifest(std::string_view text) {
  if (text.size() > kManifestMaxBytes || text.empty() || text.back() != '\n') return std::nullopt;
  UpdateManifest m;
  bool seen[4] = {false, false, false, false};
  size_t start = 0;
  bool first = true;
  // Because the text ends with '\n', the find below always succeeds and the loop stops right after
  // the last line. An empty line inside the text fails at the '=' test.
  while (start < text.size()) {
    const size_t end = text.find('\n', start);
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (first) {
      if (line != kManifestHeader) return std::nullopt;
      first = false;
      continue;
    }
    const size_t eq = line.find('=');
    if (eq == std::string_view::npos) return std::nullopt;
    const std::string_view key = line.substr(0, eq);
    const std::string_view value = line.substr(eq + 1);
    int which = -1;
    if (key == "archive") {
      if (!IsArchiveName(value)) return std::nullopt;
      m.archive = std::string(value);
      which = 0;
    } else if (key == "version") {
      std::optional<Version> v = ReadManifestVersion(value);
      if (!v) return std::nullopt;
      m.version = *v;
      which = 1;
    } else if (key == "size") {
      if (value.empty() || value.size() > 12 || !std::all_of(value.begin(), value.end(), IsDigit)) return std::nullopt;
      // Up to twelve digits are read into m.size; the bounds check then limits it to 1 through
      // kUpdateArchiveMaxBytes.
      std::from_chars(value.data(), value.data() + value.size(), m.size);
      if (m.size < 1 || m.size > kUpdateArchiveMaxBytes) return std::nullopt;
      which = 2;
    } else if (key == "sha256") {
      if (value.size() != 64 || !std::all_of(value.begin(), value.end(), IsHex)) return std::nullopt;
      m.sha256 = std::string(value);
      // Lowercased so it compares directly with HexDigest, which emits lowercase.
      for (char& c : m.sha256) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      which = 3;
    }
    // which stays -1 for an unknown key, and seen rejects a key given twice.
    if (which < 0 || seen[which]) return std::nullopt;
    seen[which] = true;
  }
  if (!std::all_of(std::begin(seen), std::end(seen), [](bool b) { return b; })) return std::nullopt;
  return m;
}

// Writes the fields in the form ReadUpdateManifest accepts, ending with the newline it requires.
std::string UpdateManifestText(const UpdateManifest& m) {
  return std::string(kManifestHeader) + "\narchive=" + m.archive + "\nversion=" + m.version.Text() +
         "\nsize=" + std::to_string(m.size) + "\nsha256=" + m.sha256 + "\n";
}

// ok turns false on any OpenSSL failure and stays false. Later Add calls then do nothing, and
// HexDigest returns an empty string.
struct Sha256Stream::Impl {
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx{EVP_MD_CTX_new(), &EVP_MD_CTX_free};
  bool ok = false;
};

Sha256Stream::Sha256Stream() : impl_(std::make_unique<Impl>()) {
  impl_->ok = impl_->ctx && EVP_DigestInit_ex(impl_->ctx.get(), EVP_sha256(), nullptr) == 1;
}

Sha256Stream::~Sha256Stream() = default;

void Sha256Stream::Add(const char* data, size_t n) {
  if (impl_->ok) impl_->ok = EVP_DigestUpdate(impl_->ctx.get(), data, n) == 1;
}

// Finishes the digest once; clearing ok means a second call returns an empty string. Each byte
// becomes two lowercase hex digits, 64 characters for SHA-256.
std::string Sha256Stream::HexDigest() {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int n = 0;
  // A failed digest is no digest: it matches no manifest.
  if (!impl_->ok || EVP_DigestFinal_ex(impl_->ctx.get(), digest, &n) != 1) return {};
  impl_->ok = false;
  static const char* kHex = "0123456789abcdef";
  std::string hex;
  for (unsigned int i = 0; i < n; ++i) {
    hex += kHex[digest[i] >> 4];
    hex += kHex[digest[i] & 15];
  }
  return hex;
}

// The name, a NUL byte, then the bytes. Because the signature covers the file name, a signed
// manifest does not verify under a different name.
std::string SignedMessage(const std::string& archiveName, const std::string& archiveBytes) {
  std::string message = archiveName;
  message.push_back('\0');
  message += archiveBytes;
  return message;
}

// Returns an empty string when the signature verifies with the configured hex key, otherwise a
// user message. Ed25519 signs the message whole, so no digest is given to EVP_DigestVerifyInit and
// EVP_DigestVerify takes the full message in one call.
std::string VerifySignature(const std::string& message, const std::string& signature, const std::string& publicKeyHex) {
  std::optional<std::string> key = HexBytes(publicKeyHex);
  if (!key || key->size() != kEd25519KeyBytes) return Translate("Geen geldige sleutel voor updates in de instellingen");
  if (signature.size() != kEd25519SignatureBytes) return Translate("Handtekening van de update ontbreekt of is ongeldig");
  std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> pkey(
      EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, reinterpret_cast<const unsigned char*>(key->data()),
                                  key->size()),
      &EVP_PKEY_free);
  if (!pkey) return Translate("Geen geldige sleutel voor updates in de instellingen");
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
  if (!ctx || EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, pkey.get()) != 1)
    return Translate("Handtekening van de update ontbreekt of is ongeldig");
  const int ok = EVP_DigestVerify(ctx.get(), reinterpret_cast<const unsigned char*>(signature.data()), signature.size(),
                                  reinterpret_cast<const unsigned char*>(message.data()), message.size());
  // EVP_DigestVerify returns 1 only for a valid signature. Both 0 and negative error values count
  // as a bad signature.
  if (ok != 1) return Translate("Handtekening van de update ontbreekt of is ongeldig");
  return {};
}

// Writes and then removes a probe file, so a folder that exists but refuses writes is caught
// before anything is downloaded. Returns an empty string when the folder is writable.
std::string CheckFolderWritable(const std::string& folder) {
  const std::string probe = (fs::path(paths::ResolvePath(folder)) / ".ksupdate-probe").string();
  const std::string message = Translate("Programmamap niet beschrijfbaar: ") + folder;
  std::error_code ec;
  if (!fs::is_directory(paths::ResolvePath(folder), ec)) return message;
  if (!paths::WriteFileAtomic(probe, "probe")) return message;
  RemoveQuietly(probe);
  return {};
}

namespace {
// A function-local static, created on first use, holds the installed seams for both accessors
// below.
UpdateCheckSeams& InstalledCheckSeams() {
  static UpdateCheckSeams seams;
  return seams;
}
}  // namespace

// Swaps the new seams in and returns the ones they replaced, so a caller can restore them
// afterwards.
UpdateCheckSeams SetUpdateCheckSeams(UpdateCheckSeams seams) {
  std::swap(InstalledCheckSeams(), seams);
  return seams;
}

const UpdateCheckSeams& CurrentUpdateCheckSeams() { return InstalledCheckSeams(); }

CheckInputs CheckInputsFromGlobals(int16_t mode) {
  CheckInputs in;
  in.mode = mode;
  in.site1 = gWwwSite1;
  in.site2 = gWwwSite2;
  in.site1Folder = UpdateSite(1);
  in.site2Folder = UpdateSite(2);
  in.appId = gAppId;
  in.current = CurrentVersion();
  in.programFolder = appdirs::ExeFolder();
  return in;
}

std::string CheckFolder(const CheckInputs& in) {
  // Site 2 takes precedence when both are enabled; an empty result means no site is enabled.
  if (in.site2) return in.site2Folder;
  if (in.site1) return in.site1Folder;
  return {};
}

// With mode 0, a missing site and an up-to-date version are not reported. An unreadable reply and
// the newer-version question are shown in every mode.
CheckEnd RunUpdateCheck(const CheckInputs& in) {
  const std::string folder = CheckFolder(in);
  if (folder.empty()) {
    if (in.mode != 0 && !in.site1 && !in.site2)
      MsgBoxU(Translate("Geen site gedefinieerd in internet opties"), vbExclamation);
    EndTask();
    return CheckEnd::kNoSite;
  }
  const CheckResult r = FetchVersion(folder, in.appId, in.current);
  switch (r.outcome) {
    case CheckOutcome::kNothing:
      return CheckEnd::kNothing;
    case CheckOutcome::kUpToDate:
      if (in.mode != 0) MsgBoxU(Translate("Huidige versie ") + in.current.Text() + " is up-to-date", vbInformation);
      return CheckEnd::kUpToDate;
    case CheckOutcome::kUnreadable:
      MsgBoxU(Translate("Onmogelijk versie te kontroleren!"), vbOKOnly);
      return CheckEnd::kUnreadable;
    case CheckOutcome::kNewer:
      break;
  }
  const std::string question =
      Translate("Nieuwe versie ") + r.offered.Text() + Translate(" is beschikbaar. Nieuwe versie ophalen?");
  // Any answer other than yes leaves the program untouched.
  if (MsgBoxU(question, vbYesNo | vbInformation) != vbYes) return CheckEnd::kDeclined;
  const UpdateCheckSeams& seams = CurrentUpdateCheckSeams();
  // The delivered updater is copied while the main window is still open: a
  // message box shown once it has closed would vanish as the program ends.
  if (const std::string refusal = CopyDeliveredUpdater(in.programFolder); !refusal.empty())
    MsgBoxU(refusal, vbExclamation);
  // The updater replaces the program's files: the main window closes first,
  // through its own exit question and save offer. When the user keeps it
  // open, the program goes on as it was.
  if (in.mode != 0 && StartedUpdaterPresent(in.programFolder) && seams.closeMainWindow && !seams.closeMainWindow())
    return CheckEnd::kExitRefused;
  // The program ends through the seam only when the updater itself started; an opened download
  // page leaves it running.
  switch (LaunchUpdater(in.programFolder, folder)) {
    case UpdaterStart::kStarted:
      if (seams.endProgram) seams.endProgram();
      return CheckEnd::kUpdaterStarted;
    case UpdaterStart::kPageOpened:
      return CheckEnd::kPageOpened;
    case UpdaterStart::kFailed:
      break;
  }
  std::cerr << "version check: neither the updater nor the download page could be started\n";
  MsgBoxU(CannotOpenText(FileAddress(folder, kDownloadPage)), vbExclamation);
  return CheckEnd::kFailed;
}

void CheckForUpdate(int16_t mode) { RunUpdateCheck(CheckInputsFromGlobals(mode)); }

// Only the warning and site steps have text. Back is enabled strictly between the warning and
// update steps. Next needs a site from the site step on and is never enabled at or past the update
// step.
WizardView ViewOfStep(int step, const std::string& site) {
  WizardView v;
  switch (step) {
    case kStepWarning:
      v.text = Translate("Sluit alle toepassingen af") + "\n" + Translate("Kestavo toepassing op dit toestel") + "\n" +
               Translate("of verbonden via een LAN!");
      break;
    case kStepSite: {
      // Without a site the text starts with "S"; with one it ends in " of s". Either way this
      // supplies the first letter of the translated sentence, which is appended without its own
      // first letter.
      v.text = site.empty() ? std::string("S") : Translate("gebruik") + "\n" + site + "\n" + Translate(" of s");
      const std::string choose = Translate("Selecteer hieronder een site");
      // The start above supplies the first letter.
      v.text += (choose.empty() ? choose : choose.substr(1)) + "\n" + Translate("voor je update:");
      v.sitesShown = true;
      break;
    }
    default:
      break;
  }
  v.backEnabled = step > kStepWarning && step < kStepUpdate;
  v.nextEnabled = (!site.empty() || step < kStepSite) && step < kStepUpdate;
  return v;
}

// Removes the scheme prefix and any trailing slashes, so the caption shows only host and path.
std::string SiteCaption(const std::string& folder) {
  std::string caption = str::Trim(folder);
  if (const size_t scheme = caption.find("://"); scheme != std::string::npos) caption = caption.substr(scheme + 3);
  while (!caption.empty() && caption.back() == '/') caption.pop_back();
  return caption;
}

WizardInputs WizardInputsFromGlobals(const std::string& argumentText) {
  WizardInputs in;
  in.argumentText = argumentText;
  for (int i = 0; i < 2; ++i) {
    in.siteFolders[i] = UpdateSite(i + 1);
    in.siteCaptions[i] = SiteCaption(in.siteFolders[i]);
  }
  in.programFolder = appdirs::ExeFolder();
  in.tempFolder = TempFolder();
  in.publicKeyHex = MainProgramSetting(kUpdateKeySetting, "");
  in.current = CurrentVersion();
  return in;
}

// The main program file is "ksv" followed by the language code, inside the resolved program
// folder.
std::string MainProgramPath(const std::string& programFolder, const std::string& langCode) {
  return (fs::path(paths::ResolvePath(programFolder)) / ("ksv" + langCode)).string();
}

// Checks that the program folder is writable, then reads the version page to name the archive. It
// then fetches and verifies the signed manifest, fetches the archive while hashing it, checks it
// against the manifest and installs it. Any failure returns with out.message set and ok still
// false.
UpdateOutcome RunUpdate(const std::string& site, const std::string& langCode, const std::string& tempFolder,
                        const std::string& programFolder, const std::string& publicKeyHex, const Version& current) {
  UpdateOutcome out;
  const std::string failedTransfer = Translate("Internetverbinding mislukt...");
  const std::string badSignature = Translate("Handtekening van de update ontbreekt of is ongeldig");
  const std::string notMatching = Translate("De download komt niet overeen met de ondertekende update");
  if (std::string error = CheckFolderWritable(programFolder); !error.empty()) {
    out.message = error;
    return out;
  }
  // A transfer whose file could not be written says so, as a full disk is
  // said (also past the file-size limit); any other failure is the
  // transfer's.
  const auto transferFailed = [](const std::string& destination, const std::string& otherwise) {
    if (LastDownloadReport().stop != DownloadStop::kWriteFailed) return otherwise;
    return Translate("Schrijven mislukt") + ": " + destination;
  };
  const fs::path temp(paths::ResolvePath(tempFolder));
  const std::string pagePath = (temp / kVersionPage).string();
  if (HttpDownload(site, kVersionPage, pagePath) != 1) {
    out.message = transferFailed(pagePath, failedTransfer);
    return out;
  }
  std::string page;
  // A refused read leaves page empty or partial. VersionPageDigits then finds fewer than four
  // digits, and the transfer is reported as failed.
  paths::LogRefusal("update", paths::ReadFileBytes(pagePath, page, kUpdateTextLimits.maxBytes));
  RemoveQuietly(pagePath);
  const std::string digits = VersionPageDigits(page);
  if (digits.empty()) {
    out.message = failedTransfer;
    return out;
  }
  const std::string name = ArchiveName(digits, langCode);
  const std::string manifestName = name + kManifestSuffix;
  const std::string archivePath = (temp / name).string();
  const std::string manifestPath = (temp / manifestName).string();
  const std::string signaturePath = manifestPath + kSignatureSuffix;
  // Removes the archive, manifest and signature on every return, including after a successful
  // install, so no downloaded file stays in the temporary folder.
  struct Cleanup {
    std::string a, b, c;
    ~Cleanup() {
      RemoveQuietly(a);
      RemoveQuietly(b);
      RemoveQuietly(c);
    }
  } cleanup{archivePath, manifestPath, signaturePath};

  // The signed manifest first: nothing of the archive is fetched before its
  // version and size are known and signed.
  if (HttpDownload(site, manifestName, manifestPath) != 1) {
    out.message = transferFailed(manifestPath, failedTransfer);
    return out;
  }
  // A signature that cannot be fetched is reported as a bad signature, unless the file could not
  // be written.
  if (HttpDownload(site, manifestName + kSignatureSuffix, signaturePath) != 1) {
    out.message = transferFailed(signaturePath, badSignature);
    return out;
  }
  std::string manifestText, signature;
  if (!paths::ReadFileBytes(manifestPath, manifestText, kUpdateTextLimits.maxBytes) ||
      !paths::ReadFileBytes(signaturePath, signature, kUpdateTextLimits.maxBytes)) {
    out.message = failedTransfer;
    return out;
  }
  // Verification comes before parsing, so the parser only ever sees signed text.
  if (std::string error = VerifySignature(SignedMessage(manifestName, manifestText), signature, publicKeyHex);
      !error.empty()) {
    out.message = error;
    return out;
  }
  const std::optional<UpdateManifest> manifest = ReadUpdateManifest(manifestText);
  // The signed manifest must name the archive the version page led to and carry the same version.
  // A signed manifest for another release therefore cannot be paired with this page.
  if (!manifest || manifest->archive != name || manifest->version.Text() != VersionDigitsText(digits)) {
    out.message = Translate("De beschrijving van de update is ongeldig");
    return out;
  }
  // Refuses a downgrade or reinstall even when everything is correctly signed.
  if (manifest->version <= current) {
    out.message = Translate("De update is niet nieuwer dan deze versie");
    return out;
  }

  // The archive streams through the digest and stops past its signed size.
  Sha256Stream digest;
  // The signed size caps the transfer, so the engine stops with kTooLarge once more bytes arrive
  // than were signed.
  const DownloadLimits archiveLimits{manifest->size, kUpdateArchiveMaxSeconds};
  if (HttpDownload(site, name, archivePath, archiveLimits, [&](const char* data, size_t n) { digest.Add(data, n); }) != 1) {
    out.message = LastDownloadReport().stop == DownloadStop::kTooLarge
                      ? Translate("De download is groter dan de ondertekende update")
                      : transferFailed(archivePath, failedTransfer);
    return out;
  }
  // The engine's reported byte count, the streamed digest and the file's length on disk must all
  // agree with the manifest.
  if (LastDownloadReport().bytes != manifest->size || digest.HexDigest() != manifest->sha256 ||
      paths::FileLength(archivePath) != manifest->size) {
    out.message = notMatching;
    return out;
  }
  if (std::string error = InstallArchive(archivePath, programFolder); !error.empty()) {
    out.message = error;
    return out;
  }
  out.ok = true;
  // The reported version comes from the page digits, which the manifest check has already matched.
  out.version = VersionDigitsText(digits);
  out.message = Translate("Update gelukt!") + "\n" + Translate("Versie ") + out.version;
  return out;
}

}  // namespace updater
