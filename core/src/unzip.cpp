// Unpacking zip archives over libzip, flat into one folder.
#include "core/unzip.h"

#include <sys/stat.h>
#include <zip.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <utility>

#include "core/helpers.h"
#include "core/settings.h"
#include "platform/paths.h"

std::string gUnzipError;
int16_t gUnzipNoPassword = 0;

namespace {

UnzipSeams& InstalledUnzip() {
  static UnzipSeams seams;
  return seams;
}

struct ZipCloser {
  void operator()(zip_t* z) const { zip_discard(z); }
};
struct ZipFileCloser {
  void operator()(zip_file_t* f) const { zip_fclose(f); }
};
using ZipPtr = std::unique_ptr<zip_t, ZipCloser>;
using ZipFilePtr = std::unique_ptr<zip_file_t, ZipFileCloser>;

constexpr uint64_t kBytesPerMegabyte = uint64_t{1} << 20;
// One read from an entry, and one write into its file.
constexpr size_t kBlockBytes = 65536;

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// Why an entry name may not be unpacked, or empty when it may. Names are
// taken apart at "/" and "\" alike (archives made on Windows use both).
std::string UnsafeNameReason(const std::string& name) {
  if (name.empty()) return "lege naam";
  if (IsSeparator(name[0])) return "absolute naam";
  if (name.size() >= 2 && name[1] == ':' && std::isalpha(static_cast<unsigned char>(name[0])))
    return "stationsletter";
  size_t start = 0;
  while (start <= name.size()) {
    size_t end = start;
    while (end < name.size() && !IsSeparator(name[end])) ++end;
    std::string part = name.substr(start, end - start);
    if (part == "..") return "verwijst naar een bovenliggende map";
    if (end >= name.size()) break;
    start = end + 1;
  }
  return {};
}

// The file name an entry is unpacked under: its last component. Empty for a
// folder entry.
std::string FlatName(const std::string& name) {
  size_t cut = name.find_last_of("/\\");
  return cut == std::string::npos ? name : name.substr(cut + 1);
}

bool IsSymlinkEntry(zip_t* z, zip_uint64_t index) {
  zip_uint8_t opsys = 0;
  zip_uint32_t attributes = 0;
  if (zip_file_get_external_attributes(z, index, 0, &opsys, &attributes) != 0) return false;
  if (opsys != ZIP_OPSYS_UNIX) return false;
  return S_ISLNK(static_cast<mode_t>(attributes >> 16));
}

UnzipResult Fail(std::string text) {
  UnzipResult r;
  r.error = std::move(text);
  return r;
}

struct Entry {
  zip_uint64_t index;
  std::string name;   // as stored
  std::string flat;   // file name in the target folder
};

std::string TooLarge(const std::string& archivePath, uint64_t limit) {
  return "Zip-archief te groot om uit te pakken: " + archivePath + " (meer dan " +
         std::to_string((limit + kBytesPerMegabyte - 1) / kBytesPerMegabyte) + " MB)";
}

}  // namespace

UnzipSeams SetUnzipSeams(UnzipSeams seams) {
  return std::exchange(InstalledUnzip(), std::move(seams));
}

const UnzipSeams& CurrentUnzipSeams() { return InstalledUnzip(); }

bool CheckUnzipVersion() { return true; }

uint64_t UnzipLimitBytes() {
  int32_t mb = kUnzipLimitDefault__mb;
  ReadSettingNumber(kUnzipLimitSetting, std::to_string(kUnzipLimitDefault__mb), mb);
  if (mb < 1) mb = kUnzipLimitDefault__mb;
  return static_cast<uint64_t>(mb) * kBytesPerMegabyte;
}

UnzipResult UnzipArchive(const std::string& archivePath, const std::string& targetFolder) {
  return UnzipArchive(archivePath, targetFolder, UnzipLimitBytes());
}

UnzipResult UnzipArchive(const std::string& archivePath, const std::string& targetFolder,
                         uint64_t limit) {
  namespace fs = std::filesystem;
  const std::string archive = paths::ResolvePath(archivePath);
  const std::string folder = paths::ResolvePath(targetFolder);
  std::error_code ec;
  if (archivePath.empty() || !paths::IsOrdinaryFile(archive))
    return Fail(FileExists(archivePath) ? NotAFileText(archivePath) : "Zip-archief niet gevonden: " + archivePath);
  if (targetFolder.empty() || !fs::is_directory(folder, ec))
    return Fail("Doelmap bestaat niet: " + targetFolder);

  // The archive is read through the file the path layer opened and checked.
  std::FILE* opened = paths::OpenForReading(archive);
  if (!opened) return Fail("Zip-archief onleesbaar: " + archivePath);
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* source = zip_source_filep_create(opened, 0, -1, &error);  // owns the file from here
  if (!source) std::fclose(opened);
  ZipPtr zip(source ? zip_open_from_source(source, ZIP_RDONLY, &error) : nullptr);
  if (!zip) {
    if (source) zip_source_free(source);
    std::string text = "Zip-archief onleesbaar: " + archivePath + " (" + zip_error_strerror(&error) + ")";
    zip_error_fini(&error);
    return Fail(text);
  }
  zip_error_fini(&error);

  // Check every entry before anything is written: one unsafe entry refuses
  // the whole archive, and so does a directory that declares more than the
  // cap.
  std::vector<Entry> entries;
  uint64_t declared = 0;
  zip_int64_t count = zip_get_num_entries(zip.get(), 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    const char* raw = zip_get_name(zip.get(), static_cast<zip_uint64_t>(i), ZIP_FL_ENC_GUESS);
    if (!raw) return Fail("Zip-archief onleesbaar: " + archivePath);
    std::string name = raw;
    std::string reason = UnsafeNameReason(name);
    if (!reason.empty())
      return Fail("Onveilige naam in zip-archief " + archivePath + ": \"" + name + "\" (" + reason + ")");
    if (IsSymlinkEntry(zip.get(), static_cast<zip_uint64_t>(i)))
      return Fail("Symbolische koppeling in zip-archief " + archivePath + ": \"" + name + "\"");
    std::string flat = FlatName(name);
    if (flat.empty()) continue;  // a folder entry: folders are not restored
    if (flat == ".") return Fail("Onveilige naam in zip-archief " + archivePath + ": \"" + name + "\"");
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(zip.get(), static_cast<zip_uint64_t>(i), 0, &st) == 0 && (st.valid & ZIP_STAT_SIZE)) {
      if (st.size > limit - declared) return Fail(TooLarge(archivePath, limit));
      declared += st.size;
    }
    entries.push_back({static_cast<zip_uint64_t>(i), name, flat});
  }

  std::string password;
  bool havePassword = false;
  UnzipResult result;
  uint64_t unpacked = 0;  // all entries so far
  for (const Entry& e : entries) {
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(zip.get(), e.index, 0, &st) != 0)
      return Fail("Uitpakken mislukt: " + e.name + " (" + zip_strerror(zip.get()) + ")");
    const bool encrypted = (st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE;
    if (encrypted && !havePassword) {
      const auto askPassword = InstalledUnzip().askPassword;
      if (gUnzipNoPassword == 1 || !askPassword) return Fail("Paswoord vereist voor " + e.name);
      std::optional<std::string> answer = askPassword("Paswoord ingeven a.u.b.!");
      if (!answer || answer->empty()) {
        gUnzipNoPassword = 1;
        return Fail("Paswoord vereist voor " + e.name);
      }
      password = *answer;
      havePassword = true;
    }
    ZipFilePtr file(encrypted ? zip_fopen_index_encrypted(zip.get(), e.index, 0, password.c_str())
                              : zip_fopen_index(zip.get(), e.index, 0));
    if (!file) {
      int code = zip_error_code_zip(zip_get_error(zip.get()));
      if (code == ZIP_ER_WRONGPASSWD || code == ZIP_ER_NOPASSWD)
        return Fail("Verkeerd paswoord voor " + e.name);
      return Fail("Uitpakken mislukt: " + e.name + " (" + zip_strerror(zip.get()) + ")");
    }
    const bool sizeKnown = (st.valid & ZIP_STAT_SIZE) != 0;
    const std::string target = (fs::path(folder) / e.flat).string();
    // Dropped without Commit on every failure below: the old file stays.
    paths::AtomicFile out(target);
    if (!out.ok()) return Fail("Schrijven mislukt: " + target);
    uint64_t written = 0;  // this entry
    char buffer[kBlockBytes];
    for (;;) {
      zip_int64_t n = zip_fread(file.get(), buffer, sizeof buffer);
      if (n < 0) {
        std::string why = zip_file_strerror(file.get());
        if (zip_error_code_zip(zip_file_get_error(file.get())) == ZIP_ER_WRONGPASSWD)
          return Fail("Verkeerd paswoord voor " + e.name);
        return Fail("Uitpakken mislukt: " + e.name + " (" + why + ")");
      }
      if (n == 0) break;
      const uint64_t got = static_cast<uint64_t>(n);
      if (sizeKnown && got > st.size - written) return Fail("Uitpakken mislukt: " + e.name + " (beschadigd)");
      if (got > limit - unpacked) return Fail(TooLarge(archivePath, limit));
      if (!out.Write(std::string_view(buffer, static_cast<size_t>(n)))) return Fail("Schrijven mislukt: " + target);
      written += got;
      unpacked += got;
    }
    if (sizeKnown && written != st.size) return Fail("Uitpakken mislukt: " + e.name + " (onvolledig)");
    if (!out.Commit()) return Fail("Schrijven mislukt: " + target);
    // File names match without regard to letter case: a second entry that
    // differs from an earlier one only in case replaced that file, so the
    // name on disk is the one reported.
    result.written.push_back(fs::path(paths::ResolvePath(target)).filename().string());
  }
  result.ok = true;
  return result;
}

bool UnzipFile(const std::string& archivePath, const std::string& targetFolder) {
  UnzipResult r = UnzipArchive(archivePath, targetFolder);
  gUnzipError = r.error;
  return r.ok;
}
