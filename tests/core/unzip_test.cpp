// Unpacking zip archives: flat extraction, refused names, failures with a
// reason, overwriting, passwords, and the real zipped elevation tiles.
#include "core/unzip.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/settings.h"
#include "platform/paths.h"
#include "platform/seams.h"

namespace fs = std::filesystem;

namespace {

// One entry for MakeZip. A name ending in '/' with empty content becomes a directory entry. With
// symlink set, the content is stored as the link's target. A non-empty password encrypts only this
// entry.
struct ZipEntry {
  std::string name;
  std::string content;
  bool symlink = false;
  std::string password;  // AES-256 encrypted when not empty
};

// Reads at most 1ULL << 30 bytes (1 GiB). The success flag of ReadFileBytes is not looked at, so
// callers learn about a bad read only by comparing the returned bytes.
std::string ReadFile(const fs::path& p) {
  std::string bytes;
  paths::ReadFileBytes(p.string(), bytes, 1ULL << 30);
  return bytes;
}

// A failed ASSERT inside a void helper returns from the helper only. The calling test keeps
// running after it.
void WriteFile(const fs::path& p, const std::string& bytes) { ASSERT_TRUE(paths::WriteFileAtomic(p.string(), bytes)); }

// Makes a zip archive with libzip.
void MakeZip(const fs::path& path, const std::vector<ZipEntry>& entries) {
  int err = 0;
  zip_t* z = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
  ASSERT_NE(z, nullptr);
  for (const ZipEntry& e : entries) {
    // Only a trailing '/' together with empty content makes a directory. A name ending in '/' that
    // has content goes on as an ordinary file entry.
    if (!e.name.empty() && e.name.back() == '/' && e.content.empty()) {
      ASSERT_GE(zip_dir_add(z, e.name.c_str(), ZIP_FL_ENC_RAW), 0);
      continue;
    }
    // The last argument 0 tells libzip not to free the buffer. libzip reads e.content when
    // zip_close runs, and the entries vector outlives that call.
    zip_source_t* src = zip_source_buffer(z, e.content.data(), e.content.size(), 0);
    ASSERT_NE(src, nullptr);
    // ZIP_FL_ENC_RAW stores the name bytes exactly as given, so backslashes, "..", drive letters
    // and leading slashes reach the archive unchanged. ZIP_FL_OVERWRITE lets a later entry replace
    // an earlier one of the same name.
    zip_int64_t idx = zip_file_add(z, e.name.c_str(), src, ZIP_FL_ENC_RAW | ZIP_FL_OVERWRITE);
    ASSERT_GE(idx, 0) << e.name;
    if (e.symlink) {
      // The upper 16 bits of the external attributes hold the Unix mode. S_IFLNK | 0777 marks the
      // entry as a symbolic link.
      zip_file_set_external_attributes(z, static_cast<zip_uint64_t>(idx), 0, ZIP_OPSYS_UNIX,
                                       static_cast<zip_uint32_t>(S_IFLNK | 0777) << 16);
    }
    if (!e.password.empty()) {
      ASSERT_EQ(zip_file_set_encryption(z, static_cast<zip_uint64_t>(idx), ZIP_EM_AES_256, e.password.c_str()), 0);
    }
  }
  // The archive is written to disk here. Until zip_close succeeds, nothing exists at path.
  ASSERT_EQ(zip_close(z), 0);
}

std::vector<std::string> Listing(const fs::path& folder) {
  std::vector<std::string> names;
  // The listing is recursive and includes directories, so an empty result means nothing at all was
  // created, not even a subfolder.
  for (const auto& e : fs::recursive_directory_iterator(folder)) names.push_back(fs::relative(e.path(), folder).string());
  std::sort(names.begin(), names.end());
  return names;
}

// Each test gets a fresh temporary root. out_ sits two levels down, so "../x" would land in
// root_/out/x and "../../x" in root_/x, the places the refusal test checks.
class UnzipTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp rewrites the XXXXXX in place, so the template must be a writable array, not a string
    // literal.
    char tmpl[] = "/tmp/ksv-unzip-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    root_ = tmpl;
    out_ = root_ / "out" / "deep";
    fs::create_directories(out_);
    // gUnzipNoPassword carries over between calls. It is reset here so that a refused password in
    // one test does not stop prompting in the next.
    gUnzipNoPassword = 0;
    // Default-constructed seams are installed for every test. Tests that need a password answer
    // stack their own guard on top. The optional lets TearDown end this guard at a chosen point.
    noPrompt_.emplace(SetUnzipSeams, UnzipSeams{});
  }
  void TearDown() override {
    // TheCapIsASetting points gSettingsPath into root_, which is removed just below.
    gSettingsPath.clear();
    noPrompt_.reset();
    gUnzipNoPassword = 0;
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing during TearDown.
    fs::remove_all(root_, ec);
  }
  fs::path root_;
  fs::path out_;
  std::optional<ksv::SeamGuard<UnzipSeams>> noPrompt_;
};

TEST_F(UnzipTest, AvailableWithoutAnOutsideLibrary) { EXPECT_TRUE(CheckUnzipVersion()); }

// "dir/" is a directory entry. "win\style\name.hgt" uses backslashes as separators. Both must
// collapse: only file base names appear in out_.
TEST_F(UnzipTest, EntriesLandFlatInTheTargetFolder) {
  fs::path zip = root_ / "a.zip";
  MakeZip(zip, {{"top.txt", "one"}, {"dir/", ""}, {"dir/sub/N45W074.lcv", std::string(14641, '\x07')},
                {"win\\style\\name.hgt", "two"}});
  ASSERT_TRUE(UnzipFile(zip.string(), out_.string())) << gUnzipError;
  EXPECT_TRUE(gUnzipError.empty());
  // No "dir" or "sub" folder appears, so directory entries and path parts are dropped rather than
  // recreated.
  EXPECT_EQ(Listing(out_), (std::vector<std::string>{"N45W074.lcv", "name.hgt", "top.txt"}));
  EXPECT_EQ(ReadFile(out_ / "top.txt"), "one");
  EXPECT_EQ(ReadFile(out_ / "N45W074.lcv"), std::string(14641, '\x07'));
  EXPECT_EQ(ReadFile(out_ / "name.hgt"), "two");
}

TEST_F(UnzipTest, ResultListsTheWrittenNames) {
  fs::path zip = root_ / "a.zip";
  MakeZip(zip, {{"x/a.bin", "A"}, {"b.bin", "B"}});
  // r.written holds base names, so "x/a.bin" shows up as "a.bin".
  UnzipResult r = UnzipArchive(zip.string(), out_.string());
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.written, (std::vector<std::string>{"a.bin", "b.bin"}));
}

TEST_F(UnzipTest, ExistingFilesAreOverwritten) {
  // The old contents are longer than the new ones. The exact comparison below shows the file is
  // cut to the new size, not overwritten only at its start.
  WriteFile(out_ / "tile.hgt", "old contents that are longer");
  fs::path zip = root_ / "a.zip";
  MakeZip(zip, {{"tile.hgt", "new"}});
  ASSERT_TRUE(UnzipFile(zip.string(), out_.string())) << gUnzipError;
  EXPECT_EQ(ReadFile(out_ / "tile.hgt"), "new");
}

TEST_F(UnzipTest, ProgramPathsAreResolved) {
  fs::create_directories(root_ / "Tiles");
  // The archive is made as "Archive.ZIP" and the folder as "Tiles". The call below names them
  // "archive.zip" and "TILES" with backslashes, so UnzipFile has to find them despite case and
  // separator differences.
  fs::path zip = root_ / "Archive.ZIP";
  MakeZip(zip, {{"a.txt", "x"}});
  std::string archive = (root_ / "archive.zip").string();
  std::string folder = (root_ / "TILES").string();
  // Every '/' is turned into '\', including the leading one of the temporary path.
  for (char& c : archive)
    if (c == '/') c = '\\';
  ASSERT_TRUE(UnzipFile(archive, folder)) << gUnzipError;
  EXPECT_EQ(ReadFile(root_ / "Tiles" / "a.txt"), "x");
}

// Names that try to leave the folder refuse the whole archive: nothing is
// written, not even the harmless entries, and nothing appears outside.
TEST_F(UnzipTest, NamesLeavingTheFolderRefuseTheArchive) {
  const std::vector<std::string> bad = {"../x",        "../../x",  "a/../../x", "a/..",   "..\\x",
                                        "dir\\..\\..\\x", "/abs",  "/tmp/abs",  "\\abs",  "C:/x",
                                        "c:\\x",      "..",       "./.."};
  for (const std::string& name : bad) {
    SCOPED_TRACE(name);
    fs::path zip = root_ / "bad.zip";
    // The harmless entry comes first. An unpacker that stopped only at the bad name would already
    // have written good.txt, and the empty listing below would catch that.
    MakeZip(zip, {{"good.txt", "g"}, {name, "evil"}});
    UnzipResult r = UnzipArchive(zip.string(), out_.string());
    EXPECT_FALSE(r.ok);
    // The reason quotes the offending entry name exactly as it was stored.
    EXPECT_NE(r.error.find(name), std::string::npos) << r.error;
    // The same archive through UnzipFile must fail too and leave its reason in gUnzipError.
    EXPECT_FALSE(UnzipFile(zip.string(), out_.string()));
    EXPECT_FALSE(gUnzipError.empty());
    EXPECT_TRUE(Listing(out_).empty());
    EXPECT_FALSE(fs::exists(root_ / "out" / "x"));
    EXPECT_FALSE(fs::exists(root_ / "x"));
  }
}

TEST_F(UnzipTest, SymbolicLinksRefuseTheArchive) {
  fs::path zip = root_ / "link.zip";
  // The link's stored content is an absolute path outside the folder. Refusing it also keeps
  // good.txt from being written.
  MakeZip(zip, {{"good.txt", "g"}, {"link", "/etc/passwd", true}});
  UnzipResult r = UnzipArchive(zip.string(), out_.string());
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.error.find("link"), std::string::npos);
  EXPECT_TRUE(Listing(out_).empty());
}

TEST_F(UnzipTest, NamesWithDotsInsideAreFine) {
  fs::path zip = root_ / "dots.zip";
  // "a..b" and "..." contain dots but are not a ".." component. Both are accepted, and "..."
  // becomes a file of that name.
  MakeZip(zip, {{"a..b/N42E001.hgt", "t"}, {"...", "d"}});
  ASSERT_TRUE(UnzipFile(zip.string(), out_.string())) << gUnzipError;
  EXPECT_EQ(Listing(out_), (std::vector<std::string>{"...", "N42E001.hgt"}));
}

TEST_F(UnzipTest, FailuresSayWhatFailed) {
  fs::path text = root_ / "notzip.zip";
  WriteFile(text, "<html>not found</html>");
  fs::path good = root_ / "good.zip";
  MakeZip(good, {{"a.txt", std::string(5000, 'a')}});
  std::string bytes = ReadFile(good);
  fs::path cut = root_ / "cut.zip";
  // The first half of a valid archive loses the central directory, which a zip keeps at the end of
  // the file. It must be reported the same way as a file that is no zip at all.
  WriteFile(cut, bytes.substr(0, bytes.size() / 2));

  struct Case {
    std::string archive, folder, expect;
  } cases[] = {
      {(root_ / "missing.zip").string(), out_.string(), "niet gevonden"},
      {text.string(), out_.string(), "onleesbaar"},
      {cut.string(), out_.string(), "onleesbaar"},
      {good.string(), (root_ / "no-such-folder").string(), "Doelmap"},
      {"", out_.string(), "niet gevonden"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.archive + " -> " + c.folder);
    EXPECT_FALSE(UnzipFile(c.archive, c.folder));
    EXPECT_NE(gUnzipError.find(c.expect), std::string::npos) << gUnzipError;
    // Every failure leaves out_ empty, including the case where only the target folder was wrong.
    EXPECT_TRUE(Listing(out_).empty());
  }
  // A success clears the last reason.
  EXPECT_TRUE(UnzipFile(good.string(), out_.string()));
  EXPECT_TRUE(gUnzipError.empty());
}

TEST_F(UnzipTest, CorruptDataLeavesNoFileBehind) {
  // Stored (uncompressed) data with one byte changed fails its checksum.
  fs::path zip = root_ / "crc.zip";
  {
    int err = 0;
    zip_t* z = zip_open(zip.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    ASSERT_NE(z, nullptr);
    static const std::string content(4000, 'Q');
    zip_int64_t idx = zip_file_add(z, "tile.hgt", zip_source_buffer(z, content.data(), content.size(), 0), 0);
    // ZIP_CM_STORE keeps the data as literal bytes, so the run of 'Q' can be found and changed in
    // the file. Deflated data would not contain it.
    zip_set_file_compression(z, static_cast<zip_uint64_t>(idx), ZIP_CM_STORE, 0);
    ASSERT_EQ(zip_close(z), 0);
  }
  std::string bytes = ReadFile(zip);
  // The header and the name come before the data, so the first run of 100 'Q' lies inside the
  // stored content.
  size_t at = bytes.find(std::string(100, 'Q'));
  ASSERT_NE(at, std::string::npos);
  // Changing one byte keeps every size the same. Only the CRC check can notice it.
  bytes[at + 50] = 'R';
  WriteFile(zip, bytes);
  // An earlier tile sits where the damaged entry would go. It must survive byte for byte, and no
  // other file may appear beside it.
  WriteFile(out_ / "tile.hgt", "previous");
  EXPECT_FALSE(UnzipFile(zip.string(), out_.string()));
  EXPECT_NE(gUnzipError.find("tile.hgt"), std::string::npos) << gUnzipError;
  EXPECT_EQ(ReadFile(out_ / "tile.hgt"), "previous");
  EXPECT_EQ(Listing(out_), (std::vector<std::string>{"tile.hgt"}));
}

TEST_F(UnzipTest, EncryptedArchiveAsksForThePassword) {
  // The second argument 1 asks whether this libzip can encrypt with AES, which MakeZip needs in
  // order to build the archive.
  if (!zip_encryption_method_supported(ZIP_EM_AES_256, 1)) GTEST_SKIP() << "libzip without AES";
  fs::path zip = root_ / "secret.zip";
  MakeZip(zip, {{"a.txt", "hidden", false, "geheim"}, {"b.txt", "also", false, "geheim"}});
  int asked = 0;
  std::string promptSeen;
  UnzipSeams asking;
  asking.askPassword = [&](const std::string& prompt) -> std::optional<std::string> {
    ++asked;
    promptSeen = prompt;
    return std::string("geheim");
  };
  ksv::SeamGuard answering(SetUnzipSeams, asking);
  ASSERT_TRUE(UnzipFile(zip.string(), out_.string())) << gUnzipError;
  // Both entries use the same password, and the single answer is used for both.
  EXPECT_EQ(asked, 1);  // once per archive
  EXPECT_EQ(promptSeen, "Paswoord ingeven a.u.b.!");
  EXPECT_EQ(ReadFile(out_ / "a.txt"), "hidden");
  EXPECT_EQ(ReadFile(out_ / "b.txt"), "also");
}

TEST_F(UnzipTest, WrongPasswordFails) {
  if (!zip_encryption_method_supported(ZIP_EM_AES_256, 1)) GTEST_SKIP() << "libzip without AES";
  fs::path zip = root_ / "secret.zip";
  MakeZip(zip, {{"a.txt", "hidden", false, "geheim"}});
  UnzipSeams wrong;
  wrong.askPassword = [](const std::string&) -> std::optional<std::string> {
    return std::string("fout");
  };
  ksv::SeamGuard answering(SetUnzipSeams, wrong);
  EXPECT_FALSE(UnzipFile(zip.string(), out_.string()));
  // A wrong password is reported, but it is not a refusal, so gUnzipNoPassword stays 0 and the
  // next archive would still prompt.
  EXPECT_NE(gUnzipError.find("paswoord"), std::string::npos) << gUnzipError;
  EXPECT_FALSE(fs::exists(out_ / "a.txt"));
  EXPECT_EQ(gUnzipNoPassword, 0);
}

TEST_F(UnzipTest, RefusedPasswordIsNotAskedAgain) {
  if (!zip_encryption_method_supported(ZIP_EM_AES_256, 1)) GTEST_SKIP() << "libzip without AES";
  fs::path one = root_ / "one.zip";
  fs::path two = root_ / "two.zip";
  MakeZip(one, {{"a.txt", "hidden", false, "geheim"}});
  MakeZip(two, {{"b.txt", "hidden", false, "geheim"}});
  int asked = 0;
  UnzipSeams empty;
  // An empty answer counts as a refusal. It sets gUnzipNoPassword, and later encrypted archives
  // then fail without asking again.
  empty.askPassword = [&](const std::string&) -> std::optional<std::string> {
    ++asked;
    return std::string();  // left empty
  };
  ksv::SeamGuard answering(SetUnzipSeams, empty);
  EXPECT_FALSE(UnzipFile(one.string(), out_.string()));
  EXPECT_EQ(gUnzipNoPassword, 1);
  EXPECT_FALSE(UnzipFile(two.string(), out_.string()));
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(Listing(out_).empty());
}

TEST_F(UnzipTest, EncryptedWithoutPromptFails) {
  if (!zip_encryption_method_supported(ZIP_EM_AES_256, 1)) GTEST_SKIP() << "libzip without AES";
  fs::path zip = root_ / "secret.zip";
  MakeZip(zip, {{"a.txt", "hidden", false, "geheim"}});
  // Only the fixture's default-constructed seams are in place here, and the archive must still
  // fail with a reason.
  EXPECT_FALSE(UnzipFile(zip.string(), out_.string()));
  EXPECT_FALSE(gUnzipError.empty());
}

// The sizes an archive declares for its entries, changed in both places
// they are kept (the local header and the central directory).
void DeclareSize(const fs::path& zip, uint32_t size) {
  // Rewrites the declared uncompressed size of every entry in place. The compressed data is left
  // as it is, so the claimed and real sizes disagree.
  std::string bytes = ReadFile(zip);
  auto put = [&](size_t at) {
    // Writes the size in little-endian order. For example, 1000 = 0x3E8 becomes the bytes E8 03 00
    // 00.
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(size >> (8 * i));
  };
  auto each = [&](const char* signature, size_t field) {
    // Each search restarts 4 bytes past the last signature found, so every header of that kind
    // gets the new size.
    for (size_t at = bytes.find(signature); at != std::string::npos; at = bytes.find(signature, at + 4)) put(at + field);
  };
  // Offset 22 in a local file header is the uncompressed size.
  each("PK\x03\x04", 22);  // local headers
  // Offset 24 in a central directory record is the uncompressed size.
  each("PK\x01\x02", 24);  // the central directory
  WriteFile(zip, bytes);
}

TEST_F(UnzipTest, WhatOneArchiveUnpacksToIsCapped) {
  fs::path zip = root_ / "three.zip";
  // Each part is 400 KiB = 409600 bytes, so all three declare 1228800 bytes. That is more than the
  // 1048576-byte cap below.
  const std::string part(400 << 10, 'z');
  MakeZip(zip, {{"a.hgt", part}, {"b.hgt", part}, {"c.hgt", part}});
  // Over the cap: refused from what the directory declares, nothing written.
  UnzipResult r = UnzipArchive(zip.string(), out_.string(), uint64_t{1} << 20);
  EXPECT_FALSE(r.ok);
  // The error text gives the cap in whole MB, here "1 MB" for 1 << 20.
  EXPECT_EQ(r.error, "Zip-archief te groot om uit te pakken: " + zip.string() + " (meer dan 1 MB)");
  EXPECT_TRUE(Listing(out_).empty());
  // Up to the cap itself it unpacks.
  r = UnzipArchive(zip.string(), out_.string(), 3 * part.size());
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(Listing(out_), (std::vector<std::string>{"a.hgt", "b.hgt", "c.hgt"}));
}

TEST_F(UnzipTest, TheCapIsASetting) {
  fs::path zip = root_ / "big.zip";
  // 3 << 19 = 1572864 bytes. This lies between the 1 MB and 2 MB settings below.
  MakeZip(zip, {{"tile.hgt", std::string(3 << 19, 't')}});  // 1.5 MB
  gSettingsPath = (root_ / "ksv.ini").string();
  struct Case {
    const char* stored;  // nullptr: no such setting
    uint64_t bytes;
  } cases[] = {{nullptr, 1024ull << 20}, {"1", 1ull << 20}, {"2", 2ull << 20}, {"0", 1024ull << 20},
               {"-5", 1024ull << 20},    {"veel", 1024ull << 20}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored ? c.stored : "(none)");
    // The settings file holds a key, a tab and a value. The case without the setting writes an
    // unrelated key instead.
    WriteFile(gSettingsPath, c.stored ? std::string(kUnzipLimitSetting) + "\t" + c.stored : "Other\t1");
    EXPECT_EQ(UnzipLimitBytes(), c.bytes);
    const UnzipResult r = UnzipArchive(zip.string(), out_.string());
    // Only the "1" case (1048576 bytes) is below the 1572864-byte tile and must fail.
    EXPECT_EQ(r.ok, c.bytes >= (3u << 19)) << r.error;
    EXPECT_EQ(fs::exists(out_ / "tile.hgt"), r.ok);
    // The tile is removed so that each case proves its own write.
    fs::remove(out_ / "tile.hgt");
  }
}

// The sizes in an archive's headers are claims: nothing is allocated by
// them, and an entry that unpacks to more or less than it claims is damaged.
TEST_F(UnzipTest, SizesTheHeadersClaimAreNotTrusted) {
  fs::path zip = root_ / "zeros.zip";
  // 8 MiB of zeros deflates to a few kilobytes, so a declared size far above the compressed size
  // is a plausible claim.
  MakeZip(zip, {{"zeros.hgt", std::string(8 << 20, '\0')}});  // deflates to a few kilobytes
  struct Case {
    uint32_t declared;
    uint64_t cap;
    std::string error;
  } cases[] = {
      {1000, 1024ull << 20, "Uitpakken mislukt: zeros.hgt (beschadigd)"},
      {688u << 20, 1024ull << 20, "Uitpakken mislukt: zeros.hgt (onvolledig)"},
      {688u << 20, 100ull << 20, "Zip-archief te groot om uit te pakken: " + zip.string() + " (meer dan 100 MB)"},
  };
  // Every case must leave this earlier file untouched.
  WriteFile(out_ / "zeros.hgt", "previous");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.declared);
    // Each call writes an absolute value, so each case fully replaces the previous case's claim.
    DeclareSize(zip, c.declared);
    const UnzipResult r = UnzipArchive(zip.string(), out_.string(), c.cap);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, c.error);
    EXPECT_EQ(ReadFile(out_ / "zeros.hgt"), "previous");
    EXPECT_EQ(Listing(out_), (std::vector<std::string>{"zeros.hgt"}));
  }
}

TEST_F(UnzipTest, APipeOrAFolderIsNoArchive) {
  const fs::path pipe = root_ / "pipe.zip";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  fs::create_directory(root_ / "folder.zip");
  // A FIFO and a directory named like an archive both get the same reason, which quotes the path.
  for (const fs::path& p : {pipe, root_ / "folder.zip"}) {
    const UnzipResult r = UnzipArchive(p.string(), out_.string());
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, "Geen gewoon bestand: " + p.string());
  }
  EXPECT_TRUE(Listing(out_).empty());
}

int16_t BigEndianAt(const std::string& bytes, size_t cell) {
  // A cell of 2 bytes starts at 2 * cell, high byte first. For example, 0x0C 0x1C gives 3100 and
  // 0x80 0x00 gives -32768.
  auto hi = static_cast<unsigned char>(bytes[2 * cell]);
  auto lo = static_cast<unsigned char>(bytes[2 * cell + 1]);
  return static_cast<int16_t>((hi << 8) | lo);
}

TEST_F(UnzipTest, RealSrtm3TilesUnpackAndShareTheirEdge) {
  const std::string data = KSV_TEST_DATA;
  ASSERT_TRUE(UnzipFile(data + "/srtm3/N42E001.hgt.zip", out_.string())) << gUnzipError;
  ASSERT_TRUE(UnzipFile(data + "/srtm3/N41E001.hgt.zip", out_.string())) << gUnzipError;
  EXPECT_EQ(Listing(out_), (std::vector<std::string>{"N41E001.hgt", "N42E001.hgt"}));
  const std::string north = ReadFile(out_ / "N42E001.hgt");
  const std::string south = ReadFile(out_ / "N41E001.hgt");
  // 1201 * 1201 cells * 2 bytes = 2884802.
  ASSERT_EQ(north.size(), 2884802u);
  ASSERT_EQ(south.size(), 2884802u);
  // The south row of N42E001 is the north row of N41E001.
  for (size_t c = 0; c < 1201; ++c) ASSERT_EQ(BigEndianAt(north, 1200 * 1201 + c), BigEndianAt(south, c)) << c;
  // Highest cell of N42E001: 3100 m.
  int16_t highest = -32768;
  // The maximum starts at the smallest int16_t, so any cell value can raise it.
  for (size_t i = 0; i < 1201 * 1201; ++i) highest = std::max(highest, BigEndianAt(north, i));
  EXPECT_EQ(highest, 3100);
}

TEST_F(UnzipTest, RealSrtm1TileUnpacks) {
  ASSERT_TRUE(UnzipFile(std::string(KSV_TEST_DATA) + "/srtm1/N48W125.hgt.zip", out_.string())) << gUnzipError;
  const std::string tile = ReadFile(out_ / "N48W125.hgt");
  // 3601 * 3601 cells * 2 bytes = 25934402.
  ASSERT_EQ(tile.size(), 25934402u);
  EXPECT_EQ(BigEndianAt(tile, 0), -32768);                 // the northern half is void
  // Cell 1799 * 3601 + 1800 is row 1799, column 1800, the last row above the middle row 1800.
  EXPECT_EQ(BigEndianAt(tile, 1799 * 3601 + 1800), -32768);
}

}  // namespace
