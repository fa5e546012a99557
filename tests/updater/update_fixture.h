// Test helpers of the updater: files, zip archives and an Ed25519 key pair
// made for the test run, to publish signed updates on a loopback server.
#pragma once
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <zip.h>

#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <cstdlib>

#include "loopback_server.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "updater/update.h"

namespace updatetest {

namespace fs = std::filesystem;

inline std::string ReadFile(const fs::path& p) {
  std::string bytes;
  if (!paths::ReadFileBytes(p.string(), bytes, 1ULL << 30)) return "<missing>";
  return bytes;
}
inline void WriteFile(const fs::path& p, const std::string& bytes) { ASSERT_TRUE(paths::WriteFileAtomic(p.string(), bytes)); }

// Bytes that do not compress (a fixed pseudo-random sequence), for archives
// large enough to show progress while they arrive.
inline std::string Incompressible(size_t n) {
  std::string bytes(n, '\0');
  uint32_t x = 2463534242u;
  for (char& c : bytes) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    c = static_cast<char>(x & 0xFF);
  }
  return bytes;
}

struct ZipEntry {
  std::string name, content;
};
// A zip archive of the entries; with a password every entry is AES-encrypted.
inline std::string ZipBytes(const fs::path& path, const std::vector<ZipEntry>& entries, const std::string& password = "") {
  int err = 0;
  zip_t* z = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
  EXPECT_NE(z, nullptr);
  for (const ZipEntry& e : entries) {
    zip_source_t* src = zip_source_buffer(z, e.content.data(), e.content.size(), 0);
    zip_int64_t idx = zip_file_add(z, e.name.c_str(), src, ZIP_FL_ENC_UTF_8);
    EXPECT_GE(idx, 0) << e.name;
    if (!password.empty()) {
      EXPECT_EQ(zip_file_set_encryption(z, static_cast<zip_uint64_t>(idx), ZIP_EM_AES_256, password.c_str()), 0);
    }
  }
  EXPECT_EQ(zip_close(z), 0);
  return ReadFile(path);
}

// An Ed25519 key pair made for the test run.
class KeyPair {
 public:
  KeyPair() : key_(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519"), &EVP_PKEY_free) {}
  std::string PublicHex() const {
    unsigned char raw[32];
    size_t n = sizeof raw;
    EVP_PKEY_get_raw_public_key(key_.get(), raw, &n);
    static const char* kHex = "0123456789abcdef";
    std::string hex;
    for (size_t i = 0; i < n; ++i) {
      hex += kHex[raw[i] >> 4];
      hex += kHex[raw[i] & 15];
    }
    return hex;
  }
  std::string Sign(const std::string& message) const {
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    EVP_DigestSignInit(ctx.get(), nullptr, nullptr, nullptr, key_.get());
    std::string sig(64, '\0');
    size_t n = sig.size();
    EVP_DigestSign(ctx.get(), reinterpret_cast<unsigned char*>(sig.data()), &n,
                   reinterpret_cast<const unsigned char*>(message.data()), message.size());
    sig.resize(n);
    return sig;
  }

 private:
  std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key_;
};

inline std::string Sha256Hex(const std::string& bytes) {
  updater::Sha256Stream digest;
  digest.Add(bytes.data(), bytes.size());
  return digest.HexDigest();
}

// Writes a manifest into the site folder, signed by the given key (nullptr:
// no signature file, an old one removed).
inline void PublishManifest(const fs::path& folder, const updater::UpdateManifest& m, const KeyPair* signer) {
  const std::string name = m.archive + updater::kManifestSuffix;
  const std::string text = updater::UpdateManifestText(m);
  WriteFile(folder / name, text);
  std::error_code ec;
  fs::remove(folder / (name + updater::kSignatureSuffix), ec);
  if (signer) WriteFile(folder / (name + updater::kSignatureSuffix), signer->Sign(updater::SignedMessage(name, text)));
}

// Publishes an update into a site folder as a release does: the version
// page with the digits, the archive of the entries (AES-encrypted with a
// password) and its manifest, signed by the given key. Returns the manifest.
inline updater::UpdateManifest PublishUpdate(const fs::path& folder, const std::string& digits,
                                             const std::vector<ZipEntry>& entries, const KeyPair* signer,
                                             const std::string& password = "") {
  WriteFile(folder / "version.html", "<html>Versie " + digits + "</html>\n");
  updater::UpdateManifest m;
  m.archive = updater::ArchiveName(digits, "ned");
  const std::string bytes = ZipBytes(folder / m.archive, entries, password);
  m.version = {std::stoi(digits.substr(0, 2)), digits[2] - '0', digits[3] - '0'};
  m.size = static_cast<int64_t>(bytes.size());
  m.sha256 = Sha256Hex(bytes);
  PublishManifest(folder, m, signer);
  return m;
}

// A loopback HTTP site serving <root>/srv from a private temporary folder,
// and a signing key made for the run: one per test suite. The proxy
// variables of the environment are cleared, so the transfers stay local.
struct SignedSite {
  explicit SignedSite(const std::string& prefix) {
    for (const char* v : {"http_proxy", "https_proxy", "all_proxy", "HTTP_PROXY", "HTTPS_PROXY", "ALL_PROXY",
                          "no_proxy", "NO_PROXY"})
      unsetenv(v);
    std::string tmpl = "/tmp/" + prefix + "-XXXXXX";
    if (mkdtemp(tmpl.data()) == nullptr) {
      ADD_FAILURE() << "no temporary folder";
      return;
    }
    root = tmpl;
    fs::create_directories(root / "srv");
    http = std::make_unique<LoopbackServer>("http", (root / "srv").string());
  }
  ~SignedSite() {
    http.reset();
    std::error_code ec;
    if (!root.empty()) fs::remove_all(root, ec);
  }
  SignedSite(const SignedSite&) = delete;
  SignedSite& operator=(const SignedSite&) = delete;

  fs::path root;
  std::unique_ptr<LoopbackServer> http;
  KeyPair key;
};

// A test suite on a signed site of its own, made by the suite's
// SetUpTestSuite through MakeSite and removed after its last test. Each test
// has a folder <root>/t<n> with a program folder "prog folder" holding an
// old "ksvned", a "tmp" folder, and a folder of its own on the server.
class SignedSiteTest : public ::testing::Test {
 protected:
  static void MakeSite(const std::string& prefix) {
    suite_ = new SignedSite(prefix);
    root_ = &suite_->root;
    http_ = suite_->http.get();
    key_ = &suite_->key;
  }
  static void TearDownTestSuite() {
    delete suite_;
    suite_ = nullptr;
  }
  void SetUp() override {
    dir_ = *root_ / ("t" + std::to_string(++counter_));
    prog_ = dir_ / "prog folder";
    temp_ = dir_ / "tmp";
    fs::create_directories(prog_);
    fs::create_directories(temp_);
    fs::create_directories(*root_ / "srv" / dir_.filename());
    WriteFile(prog_ / "ksvned", "old program");
  }

  // Process seams that note the programs started (with their arguments) and
  // the documents opened, and run none.
  proc::ProcessSeams RecordingProcesses() {
    proc::ProcessSeams p;
    p.start = [this](const std::string& program, const std::vector<std::string>& args) {
      started_.emplace_back(program, args);
      return true;
    };
    p.openDocument = [this](const std::string& what) {
      opened_.push_back(what);
      return true;
    };
    return p;
  }

  static inline SignedSite* suite_ = nullptr;
  static inline fs::path* root_ = nullptr;
  static inline LoopbackServer* http_ = nullptr;
  static inline KeyPair* key_ = nullptr;
  static inline int counter_ = 0;
  fs::path dir_, prog_, temp_;
  std::vector<std::pair<std::string, std::vector<std::string>>> started_;
  std::vector<std::string> opened_;
};

}  // namespace updatetest
