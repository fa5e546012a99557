// The updater's logic: version replies, version pages, command lines and
// addresses as tables; the Ed25519 check; the manifest reader and the digest;
// the install into a program folder; and whole updates against a web server
// on 127.0.0.1 (signed, badly signed, unsigned, older, changed, endless,
// truncated, cancelled, missing, unsafe and encrypted archives).
#include "updater/update.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zip.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/file_size_limit.h"
#include "common/skipping_clock.h"
#include "core/settings.h"
#include "core/task.h"
#include "core/ui.h"
#include "core/unzip.h"
#include "loopback_server.h"
#include "update_fixture.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "platform/seams.h"
#include "web/download.h"

namespace fs = std::filesystem;
using namespace updater;
using namespace updatetest;

namespace {

// ---- Tables --------------------------------------------------------------

TEST(VersionReply, Table) {
  const Version cur{12, 3, 4};
  struct Case {
    const char* reply;
    CheckOutcome outcome;
    Version offered;
  } cases[] = {
      {"12.3.4", CheckOutcome::kUpToDate, {12, 3, 4}},
      {"12.3.5", CheckOutcome::kNewer, {12, 3, 5}},
      {"<html><body>13.0.0</body></html>\r\n", CheckOutcome::kNewer, {13, 0, 0}},
      {"12.3.3", CheckOutcome::kUpToDate, {12, 3, 4}},  // older: never offered
      {"9.9.99", CheckOutcome::kUpToDate, {12, 3, 4}},  // older though larger as text
      {"build 2\n12.3.5\n", CheckOutcome::kNewer, {12, 3, 5}},
      {"2026-12-01 12.3.5", CheckOutcome::kNewer, {12, 3, 5}},
      {"1.2.3", CheckOutcome::kUnreadable, {}},
      {"12..34", CheckOutcome::kUnreadable, {}},
      {"12.3", CheckOutcome::kNothing, {}},
      {"no version here", CheckOutcome::kNothing, {}},
      {"", CheckOutcome::kNothing, {}},
  };
  for (const Case& c : cases) {
    CheckResult r = EvaluateVersionReply(c.reply, cur);
    EXPECT_EQ(r.outcome, c.outcome) << c.reply;
    if (c.outcome == CheckOutcome::kNewer) {
      EXPECT_EQ(r.offered.Text(), c.offered.Text()) << c.reply;
    }
  }
}

TEST(VersionReply, RequestAddress) {
  EXPECT_EQ(VersionRequestAddress("https://h.example/download/", "A1B2", Version{12, 3, 4}),
            "https://h.example/download/version.aspx?ID=KSVNEDA1B2&VER=12.3.4");
}

TEST(VersionPage, Table) {
  struct Case {
    const char* page;
    const char* digits;
  } cases[] = {
      {"1234", "1234"},
      {"<p>Versie 12.3.5</p>\r\n", "1235"},
      {"build 99\n1236\n", "1236"},
      {"12\n\n34", ""},  // only the lines before the first empty one count
      {"123", ""},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(VersionPageDigits(c.page), c.digits) << c.page;
  EXPECT_EQ(VersionDigitsText("1234"), "12.3.4");
  EXPECT_EQ(VersionDigitsText("0910"), "9.1.0");
  EXPECT_EQ(ArchiveName("1234", "ned"), "ksv1234ned.zip");
}

TEST(UpdaterArguments, Table) {
  struct Case {
    const char* text;
    const char* lang;
    const char* site;
  } cases[] = {
      {"", "ned", ""},
      {"NED", "ned", ""},
      {"NED,http://h.example/download/", "ned", "http://h.example/download/"},
      {"ENG,https://h.example/ksv/download/", "eng", "https://h.example/ksv/download/"},
      {"nEd", "ned", ""},
      {"1;x", "ned", ""},
  };
  for (const Case& c : cases) {
    UpdaterArguments a = ParseUpdaterArguments(c.text);
    EXPECT_EQ(a.langCode, c.lang) << c.text;
    EXPECT_EQ(a.site, c.site) << c.text;
  }
  // One argument, whatever blanks the folder holds: never a shell string.
  EXPECT_EQ(UpdaterArgumentList("https://h.example/my download/"),
            std::vector<std::string>{"NED,https://h.example/my download/"});
  EXPECT_EQ(ParseUpdaterArguments(UpdaterArgumentList("https://h.example/my download/")[0]).site,
            "https://h.example/my download/");
}

TEST(FileAddress, Table) {
  struct Case {
    const char* site;
    const char* address;
  } cases[] = {
      {"h.example/ksv/download", "https://h.example/ksv/download/version.html"},
      {"http://h.example/download/", "http://h.example/download/version.html"},
      {"https://h.example/download", "https://h.example/download/version.html"},
      {"  https://h.example/download/ ", "https://h.example/download/version.html"},
  };
  for (const Case& c : cases) EXPECT_EQ(FileAddress(c.site, "version.html"), c.address) << c.site;
}

TEST(Wizard, StepsTable) {
  const std::string warning = "Sluit alle toepassingen af\nKestavo toepassing op dit toestel\nof verbonden via een LAN!";
  struct Case {
    int step;
    const char* site;
    const char* text;
    bool sites, back, next;
  } cases[] = {
      {kStepWarning, "", warning.c_str(), false, false, true},
      {kStepWarning, "h.example/download", warning.c_str(), false, false, true},
      {kStepSite, "", "Selecteer hieronder een site\nvoor je update:", true, true, false},
      {kStepSite, "http://h.example/download/",
       "gebruik\nhttp://h.example/download/\n of selecteer hieronder een site\nvoor je update:", true, true, true},
      {kStepUpdate, "h.example/download", "", false, false, false},
      {3, "h.example/download", "", false, false, false},
      {-1, "", "", false, false, true},
  };
  for (const Case& c : cases) {
    const WizardView v = ViewOfStep(c.step, c.site);
    EXPECT_EQ(v.text, c.text) << c.step << " " << c.site;
    EXPECT_EQ(v.sitesShown, c.sites) << c.step;
    EXPECT_EQ(v.backEnabled, c.back) << c.step;
    EXPECT_EQ(v.nextEnabled, c.next) << c.step << " " << c.site;
  }
}

TEST(Wizard, SiteCaptionsAndTheMainProgram) {
  struct Case {
    const char* folder;
    const char* caption;
  } cases[] = {
      {"https://www.kestavo.net/ksv/download/", "www.kestavo.net/ksv/download"},
      {"http://kestavo.net/download/", "kestavo.net/download"},
      {" kestavo.net/download ", "kestavo.net/download"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(SiteCaption(c.folder), c.caption) << c.folder;
  // A caption is a folder again: without a scheme it is fetched over https.
  EXPECT_EQ(FileAddress(SiteCaption(kUpdateSite2Default), kVersionPage), "https://kestavo.net/download/version.html");
  EXPECT_EQ(MainProgramPath("/opt/k s v", "ned"), "/opt/k s v/ksvned");
}

// ---- Starting the updater --------------------------------------------------

TEST(StartUpdater, CopiesTheDeliveredUpdaterAndStartsItWithAnArgumentList) {
  char tmpl[] = "/tmp/ksv-updstart-XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  const fs::path folder = fs::path(tmpl) / "Program files";
  fs::create_directories(folder);
  std::vector<std::pair<std::string, std::vector<std::string>>> started;
  std::vector<std::string> opened;
  bool startWorks = true;
  proc::ProcessSeams seams;
  seams.start = [&](const std::string& program, const std::vector<std::string>& args) {
    started.emplace_back(program, args);
    return startWorks;
  };
  seams.openDocument = [&](const std::string& what) {
    opened.push_back(what);
    return true;
  };
  ksv::SeamGuard<proc::ProcessSeams> guard(proc::SetProcessSeams, seams);
  const std::string site = "https://h.example/download/";

  // No updater at all: the download page opens and nothing starts.
  EXPECT_EQ(StartUpdater(folder.string(), site), UpdaterStart::kPageOpened);
  EXPECT_TRUE(started.empty());
  EXPECT_EQ(opened, std::vector<std::string>{"https://h.example/download/download.html"});

  // Both copies: the started one is replaced by the delivered one first.
  WriteFile(folder / "ksUpdatened_", "fresh updater");
  WriteFile(folder / "ksUpdatened", "stale updater");
  EXPECT_EQ(StartUpdater(folder.string(), site), UpdaterStart::kStarted);
  EXPECT_EQ(ReadFile(folder / "ksUpdatened"), "fresh updater");
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(started[0].first, (folder / "ksUpdatened").string());  // a folder with a blank
  EXPECT_EQ(started[0].second, std::vector<std::string>{"NED,https://h.example/download/"});
  EXPECT_NE(fs::status(folder / "ksUpdatened").permissions() & fs::perms::owner_exec, fs::perms::none);

  // A start that fails falls back to the page.
  startWorks = false;
  EXPECT_EQ(StartUpdater(folder.string(), site), UpdaterStart::kPageOpened);
  EXPECT_EQ(opened.size(), 2u);
  std::error_code ec;
  fs::remove_all(tmpl, ec);
}

// ---- Signature ------------------------------------------------------------

TEST(Signature, VerifiesOnlyTheSignedNameAndBytes) {
  KeyPair key, other;
  const std::string message = SignedMessage("ksv1235ned.zip", "PK\x03\x04 some bytes");
  const std::string sig = key.Sign(message);
  EXPECT_EQ(VerifySignature(message, sig, key.PublicHex()), "");
  EXPECT_EQ(VerifySignature(message, sig, " " + key.PublicHex() + "\n"), "");
  const std::string bad = "Handtekening van de update ontbreekt of is ongeldig";
  EXPECT_EQ(VerifySignature(message, sig, other.PublicHex()), bad);
  EXPECT_EQ(VerifySignature(SignedMessage("ksv1235ned.zip", "PK\x03\x04 some bytez"), sig, key.PublicHex()), bad);
  // The same bytes under another name do not pass: an old archive cannot be
  // offered as a newer one.
  EXPECT_EQ(VerifySignature(SignedMessage("ksv1236ned.zip", "PK\x03\x04 some bytes"), sig, key.PublicHex()), bad);
  EXPECT_EQ(VerifySignature(message, sig.substr(0, 63), key.PublicHex()), bad);
  EXPECT_EQ(VerifySignature(message, "", key.PublicHex()), bad);
  std::string flipped = sig;
  flipped[10] ^= 1;
  EXPECT_EQ(VerifySignature(message, flipped, key.PublicHex()), bad);
  const std::string noKey = "Geen geldige sleutel voor updates in de instellingen";
  EXPECT_EQ(VerifySignature(message, sig, ""), noKey);
  EXPECT_EQ(VerifySignature(message, sig, key.PublicHex().substr(2)), noKey);
  EXPECT_EQ(VerifySignature(message, sig, "zz" + key.PublicHex().substr(2)), noKey);
}

// ---- Manifest -------------------------------------------------------------

TEST(Manifest, ReadsOnlyTheExactForm) {
  const std::string digest(64, 'a');
  const std::string good = "kestavo-update 1\narchive=ksv1235ned.zip\nversion=12.3.5\nsize=4096\nsha256=" + digest + "\n";
  std::optional<UpdateManifest> m = ReadUpdateManifest(good);
  ASSERT_TRUE(m);
  EXPECT_EQ(m->archive, "ksv1235ned.zip");
  EXPECT_EQ(m->version, (Version{12, 3, 5}));
  EXPECT_EQ(m->size, 4096);
  EXPECT_EQ(m->sha256, digest);
  EXPECT_EQ(UpdateManifestText(*m), good);
  // Keys in any order, CR LF line ends, upper-case digits.
  m = ReadUpdateManifest("kestavo-update 1\r\nsha256=" + std::string(64, 'A') +
                         "\r\nsize=1\r\nversion=0.0.9\r\narchive=ksv0009ned.zip\r\n");
  ASSERT_TRUE(m);
  EXPECT_EQ(m->sha256, digest);
  EXPECT_EQ(m->version, (Version{0, 0, 9}));

  const auto with = [&](const std::string& from, const std::string& to) {
    std::string text = good;
    text.replace(text.find(from), from.size(), to);
    return text;
  };
  const std::vector<std::pair<const char*, std::string>> refused = {
      {"empty", ""},
      {"no last line end", good.substr(0, good.size() - 1)},
      {"another header", with("kestavo-update 1", "kestavo-update 2")},
      {"a key missing", with("size=4096\n", "")},
      {"a key twice", good + "size=4096\n"},
      {"an unknown key", good + "extra=1\n"},
      {"an empty line", good + "\n"},
      {"a line without =", good + "size\n"},
      {"size zero", with("size=4096", "size=0")},
      {"size negative", with("size=4096", "size=-1")},
      {"size past the most an update may be", with("size=4096", "size=" + std::to_string(kUpdateArchiveMaxBytes + 1))},
      {"size not a number", with("size=4096", "size=4k")},
      {"size with blanks", with("size=4096", "size= 4096")},
      {"digest too short", with(digest, digest.substr(1))},
      {"digest not hexadecimal", with(digest, "g" + digest.substr(1))},
      {"version of two numbers", with("12.3.5", "12.3")},
      {"version of four numbers", with("12.3.5", "12.3.5.1")},
      {"version negative", with("12.3.5", "-12.3.5")},
      {"version with a sign", with("12.3.5", "12.+3.5")},
      {"archive with a folder", with("ksv1235ned.zip", "../ksv1235ned.zip")},
      {"archive with a slash", with("ksv1235ned.zip", "a/ksv1235ned.zip")},
      {"archive hidden", with("ksv1235ned.zip", ".ksv1235ned.zip")},
      {"archive empty", with("ksv1235ned.zip", "")},
      {"too long", good + std::string(kManifestMaxBytes, '#')},
      {"a NUL byte", with("ksv1235ned.zip", std::string("ksv1235ned.zip\0", 15))},
  };
  for (const auto& [what, text] : refused) EXPECT_FALSE(ReadUpdateManifest(text)) << what;
  EXPECT_TRUE(ReadUpdateManifest(with("size=4096", "size=" + std::to_string(kUpdateArchiveMaxBytes))));
}

TEST(Manifest, DigestOfAStream) {
  Sha256Stream empty;
  EXPECT_EQ(empty.HexDigest(), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  Sha256Stream pieces;
  pieces.Add("a", 1);
  pieces.Add("bc", 2);
  EXPECT_EQ(pieces.HexDigest(), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

// ---- Install and whole updates ------------------------------------------------

class UpdateTest : public SignedSiteTest {
 protected:
  static void SetUpTestSuite() { MakeSite("ksv-updater"); }
  void SetUp() override {
    SignedSiteTest::SetUp();
    site_ = dir_.filename().string() + "/";
    WriteFile(prog_ / "settings.txt", "keep me");
    ResetTaskState();
    gUnzipNoPassword = 0;
    CloseInternetSession();
    UiSeams ui;
    ui.msgBox = [this](const std::string& text, int style, const std::string&) {
      boxes_.push_back(text);
      styles_.push_back(style);
      return answer_;
    };
    ui.status = [this](const std::string& text) {
      if (onStatus_) onStatus_(text);
    };
    uiGuard_.emplace(SetUiSeams, ui);
  }
  void TearDown() override {
    uiGuard_.reset();
    ResetTaskState();
    CloseInternetSession();
    gUnzipNoPassword = 0;
  }
  // The test's folder on the server, under an optional special prefix.
  std::string Site(const std::string& prefix = "") const {
    return "http://127.0.0.1:" + std::to_string(http_->port()) + "/" + prefix + site_;
  }
  fs::path Served(const std::string& name) const { return *root_ / "srv" / dir_.filename() / name; }
  // Publishes version digits and an archive of the entries, signed by the
  // given key (nullptr: no signature file).
  UpdateManifest Publish(const std::string& digits, const std::vector<ZipEntry>& entries, const KeyPair* signer,
                         const std::string& password = "") {
    return PublishUpdate(Served(""), digits, entries, signer, password);
  }
  // The running version is 12.3.4.
  UpdateOutcome Update(const std::string& site) {
    return RunUpdate(site, "ned", temp_.string(), prog_.string(), key_->PublicHex(), Version{12, 3, 4});
  }
  std::vector<std::string> Names(const fs::path& folder) const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  void ExpectProgramUnchanged() {
    EXPECT_EQ(ReadFile(prog_ / "ksvned"), "old program");
    EXPECT_EQ(ReadFile(prog_ / "settings.txt"), "keep me");
    EXPECT_EQ(Names(prog_), (std::vector<std::string>{"ksvned", "settings.txt"}));
  }

  std::string site_;
  std::vector<std::string> boxes_;
  std::vector<int> styles_;
  int answer_ = 1;
  std::function<void(const std::string&)> onStatus_;
  SkippingClock clock_;
  std::optional<ksv::SeamGuard<UiSeams>> uiGuard_;
};

TEST_F(UpdateTest, SignedArchiveIsInstalled) {
  Publish("1235", {{"bin/ksvned", "new program"}, {"ksUpdatened_", "new updater"}}, key_);
  UpdateOutcome r = Update(Site());
  EXPECT_TRUE(r.ok) << r.message;
  EXPECT_EQ(r.message, "Update gelukt!\nVersie 12.3.5");
  EXPECT_EQ(ReadFile(prog_ / "ksvned"), "new program");  // folder parts dropped
  EXPECT_EQ(ReadFile(prog_ / "ksUpdatened_"), "new updater");
  EXPECT_EQ(ReadFile(prog_ / "settings.txt"), "keep me");
  EXPECT_EQ(Names(prog_), (std::vector<std::string>{"ksUpdatened_", "ksvned", "settings.txt"}));
  EXPECT_TRUE(Names(temp_).empty());  // version page, archive, signature and unpacked files gone
  EXPECT_EQ(gBusy, 0);
}

TEST_F(UpdateTest, SiteWithoutSchemeAndWithBlanksInTheProgramFolder) {
  // The folder given as host and path only reaches the same server over
  // https, which this loopback server does not speak: a failed transfer.
  Publish("1235", {{"ksvned", "new program"}}, key_);
  UpdateOutcome r = Update(Site().substr(std::string("http://").size()));
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.message, "Internetverbinding mislukt...");
  ExpectProgramUnchanged();
}

TEST_F(UpdateTest, BadOrMissingSignatureInstallsNothing) {
  KeyPair stranger;
  struct Case {
    const KeyPair* signer;
    const char* message;
  } cases[] = {
      {&stranger, "Handtekening van de update ontbreekt of is ongeldig"},
      {nullptr, "Handtekening van de update ontbreekt of is ongeldig"},
  };
  for (const Case& c : cases) {
    Publish("1235", {{"ksvned", "evil program"}}, c.signer);
    UpdateOutcome r = Update(Site());
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, c.message);
    ExpectProgramUnchanged();
    EXPECT_TRUE(Names(temp_).empty());
  }
}

TEST_F(UpdateTest, ArchiveChangedAfterSigningInstallsNothing) {
  // Each change is refused before anything is unpacked: the program folder
  // and the temporary folder stay as they were.
  struct Row {
    const char* what;
    std::function<std::string(const std::string&)> change;
    const char* message;
  };
  const std::string notMatching = "De download komt niet overeen met de ondertekende update";
  const std::vector<Row> rows = {
      {"one byte changed", [](std::string b) { b[b.size() / 2] ^= 1; return b; }, notMatching.c_str()},
      {"another archive of another size",
       [](const std::string&) { return std::string("PK\x03\x04") + std::string(40, 'e'); }, notMatching.c_str()},
      {"cut short", [](const std::string& b) { return b.substr(0, b.size() - 10); }, notMatching.c_str()},
      {"grown past the signed size", [](const std::string& b) { return b + std::string(5000, 'e'); },
       "De download is groter dan de ondertekende update"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const UpdateManifest m = Publish("1235", {{"ksvned", "new program"}}, key_);
    WriteFile(Served(m.archive), row.change(ReadFile(Served(m.archive))));
    UpdateOutcome r = Update(Site());
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, row.message);
    EXPECT_LE(LastDownloadReport().bytes, m.size);
    ExpectProgramUnchanged();
    EXPECT_TRUE(Names(temp_).empty());
  }
}

TEST_F(UpdateTest, EndlessArchiveStopsAtItsSignedSize) {
  const UpdateManifest m = Publish("1235", {{"ksvned", "new program"}, {"data", Incompressible(20000)}}, key_);
  UpdateOutcome r = Update(Site("endless/"));
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.message, "De download is groter dan de ondertekende update");
  EXPECT_EQ(LastDownloadReport().stop, DownloadStop::kTooLarge);
  EXPECT_LE(LastDownloadReport().bytes, m.size);
  EXPECT_GT(LastDownloadReport().bytes, 0);
  ExpectProgramUnchanged();
  EXPECT_TRUE(Names(temp_).empty());
  EXPECT_EQ(gBusy, 0);
}

TEST_F(UpdateTest, OlderOrSameSignedVersionIsRefusedBeforeItsArchive) {
  // The running version is 12.3.4.
  for (const char* digits : {"1234", "1105", "0009"}) {
    SCOPED_TRACE(digits);
    const UpdateManifest m = Publish(digits, {{"ksvned", "old program of the past"}}, key_);
    std::vector<std::string> statuses;
    onStatus_ = [&](const std::string& text) { statuses.push_back(text); };
    UpdateOutcome r = Update(Site());
    onStatus_ = nullptr;
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, "De update is niet nieuwer dan deze versie");
    // The manifest was fetched, the archive never asked for.
    const auto named = [&](const std::string& suffix) {
      return std::any_of(statuses.begin(), statuses.end(), [&](const std::string& s) {
        return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
      });
    };
    EXPECT_TRUE(named(m.archive + ".manifest"));
    EXPECT_FALSE(named(m.archive));
    ExpectProgramUnchanged();
    EXPECT_TRUE(Names(temp_).empty());
  }
}

TEST_F(UpdateTest, ManifestThatDoesNotNameThisUpdateIsRefused) {
  const std::string invalid = "De beschrijving van de update is ongeldig";
  struct Row {
    const char* what;
    std::function<void(UpdateManifest&)> change;
  };
  const std::vector<Row> rows = {
      {"another version", [](UpdateManifest& m) { m.version = {12, 3, 6}; }},
      {"another archive", [](UpdateManifest& m) { m.archive = "ksv1236ned.zip"; }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    UpdateManifest m = Publish("1235", {{"ksvned", "new program"}}, key_);
    const std::string served = m.archive + ".manifest";
    row.change(m);
    // Signed by the right key, under the name the updater asks for.
    const std::string text = UpdateManifestText(m);
    WriteFile(Served(served), text);
    WriteFile(Served(served + ".sig"), key_->Sign(SignedMessage(served, text)));
    UpdateOutcome r = Update(Site());
    EXPECT_EQ(r.message, invalid);
    ExpectProgramUnchanged();
  }
  // An older update's signed manifest served under the newer name does not
  // verify: the signature covers the manifest's own name.
  const UpdateManifest old = Publish("1105", {{"ksvned", "old"}}, key_);
  const std::string oldText = ReadFile(Served(old.archive + ".manifest"));
  const std::string oldSig = ReadFile(Served(old.archive + ".manifest.sig"));
  Publish("1235", {{"ksvned", "new program"}}, key_);
  WriteFile(Served("ksv1235ned.zip.manifest"), oldText);
  WriteFile(Served("ksv1235ned.zip.manifest.sig"), oldSig);
  EXPECT_EQ(Update(Site()).message, "Handtekening van de update ontbreekt of is ongeldig");
  ExpectProgramUnchanged();
}

TEST_F(UpdateTest, TruncatedArchiveInstallsNothing) {
  Publish("1235", {{"ksvned", std::string(200000, 'n')}}, key_);
  UpdateOutcome r = Update(Site("cut/"));
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.message, "Internetverbinding mislukt...");
  ExpectProgramUnchanged();
  EXPECT_TRUE(Names(temp_).empty());
}

TEST_F(UpdateTest, MissingPagesFailTheUpdate) {
  // No version page (404), then a version page without an archive.
  UpdateOutcome r = Update(Site());
  EXPECT_EQ(r.message, "Internetverbinding mislukt...");
  WriteFile(Served("version.html"), "Versie 1235");
  r = Update(Site());
  EXPECT_EQ(r.message, "Internetverbinding mislukt...");
  // A page with too few digits asks for no archive.
  WriteFile(Served("version.html"), "Versie 123");
  r = Update(Site());
  EXPECT_EQ(r.message, "Internetverbinding mislukt...");
  ExpectProgramUnchanged();
  EXPECT_TRUE(Names(temp_).empty());
}

TEST_F(UpdateTest, UnsafeEntriesRefuseTheWholeArchive) {
  const std::vector<std::vector<ZipEntry>> archives = {
      {{"ksvned", "new program"}, {"../evil", "x"}},
      {{"ksvned", "new program"}, {"sub/../../evil", "x"}},
      {{"ksvned", "new program"}, {"/tmp/evil", "x"}},
  };
  for (const auto& entries : archives) {
    Publish("1235", entries, key_);
    UpdateOutcome r = Update(Site());
    EXPECT_FALSE(r.ok) << entries[1].name;
    EXPECT_EQ(r.message.rfind("Unzip DLL ontbreekt of onvolledige download!", 0), 0u) << r.message;
    ExpectProgramUnchanged();
    EXPECT_FALSE(fs::exists(dir_ / "evil"));
    EXPECT_TRUE(Names(temp_).empty());
  }
}

TEST_F(UpdateTest, EncryptedArchiveEndsAtAnEmptyPasswordAnswer) {
  int asked = 0;
  UnzipSeams seams;
  seams.askPassword = [&](const std::string&) -> std::optional<std::string> {
    ++asked;
    return std::string();
  };
  ksv::SeamGuard<UnzipSeams> guard(SetUnzipSeams, seams);
  Publish("1235", {{"ksvned", "new program"}, {"other", "more"}}, key_, "secret");
  UpdateOutcome r = Update(Site());
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(asked, 1);
  ExpectProgramUnchanged();
  // With the right password it installs.
  gUnzipNoPassword = 0;
  seams.askPassword = [&](const std::string&) -> std::optional<std::string> { return std::string("secret"); };
  ksv::SeamGuard<UnzipSeams> right(SetUnzipSeams, seams);
  r = Update(Site());
  EXPECT_TRUE(r.ok) << r.message;
  EXPECT_EQ(ReadFile(prog_ / "ksvned"), "new program");
}

TEST_F(UpdateTest, CancelAgainstASlowServerLeavesNoFile) {
  Publish("1235", {{"ksvned", "new program"}, {"data", Incompressible(20000)}}, key_);
  int reports = 0;
  onStatus_ = [&](const std::string& text) {
    if (text.size() > 1 && text.back() == 'k' && ++reports == 1) StopTask();
  };
  const fs::path dest = temp_ / "ksv1235ned.zip";
  EXPECT_EQ(HttpDownload(Site("slow/"), "ksv1235ned.zip", dest.string()), 0);
  EXPECT_EQ(reports, 1);
  EXPECT_FALSE(fs::exists(dest));
  EXPECT_TRUE(Names(temp_).empty());
  reports = 0;
  UpdateOutcome r = Update(Site("slow/"));
  EXPECT_EQ(r.message, "Internetverbinding mislukt...");
  ExpectProgramUnchanged();
  EXPECT_TRUE(Names(temp_).empty());
  EXPECT_EQ(gBusy, 0);
}

TEST_F(UpdateTest, FailedTransferRemovesAnOldFileOfTheName) {
  const fs::path dest = temp_ / "version.html";
  WriteFile(dest, "Versie 9999");
  EXPECT_EQ(HttpDownload(Site(), "version.html", dest.string()), 0);  // 404
  EXPECT_FALSE(fs::exists(dest));
  WriteFile(Served("version.html"), "Versie 1235");
  EXPECT_EQ(HttpDownload(Site(), "version.html", dest.string()), 1);
  EXPECT_EQ(ReadFile(dest), "Versie 1235");
}

TEST_F(UpdateTest, VersionCheckAgainstTheSite) {
  const Version cur{12, 3, 4};
  // 404 and a server error page are failed checks, never versions.
  EXPECT_EQ(FetchVersion(Site(), "A1", cur).outcome, CheckOutcome::kNothing);
  const std::string errorSite = "http://127.0.0.1:" + std::to_string(http_->port()) + "/error500.txt?";
  EXPECT_EQ(FetchVersion(errorSite, "A1", cur).outcome, CheckOutcome::kNothing);
  WriteFile(Served("version.aspx"), "<html>build 2<br>12.3.5</html>");
  CheckResult r = FetchVersion(Site(), "A1", cur);
  EXPECT_EQ(r.outcome, CheckOutcome::kNewer);
  EXPECT_EQ(r.offered.Text(), "12.3.5");
  WriteFile(Served("version.aspx"), "12.3.3");
  EXPECT_EQ(FetchVersion(Site(), "A1", cur).outcome, CheckOutcome::kUpToDate);
  EXPECT_EQ(gBusy, 0);
  // A reply without end is cut off at the reply's bound: a failed check.
  const std::string endless = "http://127.0.0.1:" + std::to_string(http_->port()) + "/endless-nolength.bin?";
  EXPECT_EQ(FetchVersion(endless, "A1", cur).outcome, CheckOutcome::kNothing);
  EXPECT_EQ(LastDownloadReport().stop, DownloadStop::kTooLarge);
  EXPECT_LE(LastDownloadReport().bytes, kVersionReplyLimits.maxBytes);
  EXPECT_EQ(gBusy, 0);
}

TEST_F(UpdateTest, UnderAFileSizeLimitAnUpdateSaysWhichFileCouldNotBeWritten) {
  // Whole updates in a child process whose files may not grow past 1 MiB,
  // with the signal of the limit ignored as every program does at its start:
  // an archive of 2 MiB cannot be fetched, one that unpacks to 4 MiB cannot
  // be unpacked. Each says which file could not be written, as on a full
  // disk, and leaves the program folder and the temporary folder as they were.
  struct Row {
    std::string what;
    std::string content;  // of the archive's one file
    std::string message;  // the start of the message; "<temp>" the temporary folder
  };
  const std::vector<Row> rows = {
      {"the archive", Incompressible(2 << 20), "Schrijven mislukt: <temp>/ksv1235ned.zip"},
      {"its unpacked file", std::string(4 << 20, '\0'),
       "Unzip DLL ontbreekt of onvolledige download!\nSchrijven mislukt: "},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Publish("1235", {{"ksvned", row.content}}, key_);
    const LimitedChildRun run = RunUnderFileSizeLimit(1 << 20, [&] {
      const UpdateOutcome r = Update(Site());
      return (r.ok ? "ok\n" : "failed\n") + r.message;
    });
    ASSERT_TRUE(run.ExitedCleanly()) << run.status;
    const std::string& said = run.said;
    std::string expected = row.message;
    if (const size_t at = expected.find("<temp>"); at != std::string::npos)
      expected.replace(at, 6, temp_.string());
    EXPECT_EQ(said.rfind("failed\n" + expected, 0), 0u) << said;
    ExpectProgramUnchanged();
    EXPECT_TRUE(Names(temp_).empty());
    EXPECT_TRUE(Names(dir_) == (std::vector<std::string>{"prog folder", "tmp"}));
  }
}

TEST_F(UpdateTest, OneUpdaterAtATime) {
  auto first = TryUpdaterLock(temp_.string());
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(TryUpdaterLock(temp_.string()), nullptr);  // a second one does not wait: it ends
  first.reset();
  EXPECT_NE(TryUpdaterLock(temp_.string()), nullptr);
  EXPECT_EQ(TryUpdaterLock((dir_ / "no such folder").string()), nullptr);
}

TEST_F(UpdateTest, ProgramFolderThatCannotBeWrittenChangesNothing) {
  Publish("1235", {{"ksvned", "new program"}}, key_);
  UpdateOutcome r = RunUpdate(Site(), "ned", temp_.string(), (dir_ / "no such folder").string(), key_->PublicHex(),
                              Version{12, 3, 4});
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.message.rfind("Programmamap niet beschrijfbaar: ", 0), 0u) << r.message;
  if (geteuid() == 0) GTEST_SKIP() << "the superuser writes into read-only folders";
  fs::permissions(prog_, fs::perms::owner_read | fs::perms::owner_exec);
  r = Update(Site());
  fs::permissions(prog_, fs::perms::owner_all);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.message.rfind("Programmamap niet beschrijfbaar: ", 0), 0u) << r.message;
  ExpectProgramUnchanged();
}

TEST_F(UpdateTest, SecondUpdaterSaysThatAnUpdateIsRunning) {
  auto first = TakeUpdaterLock(temp_.string());
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(boxes_.empty());
  EXPECT_EQ(TakeUpdaterLock(temp_.string()), nullptr);
  EXPECT_EQ(boxes_, std::vector<std::string>{"Er loopt al een update."});
  EXPECT_EQ(styles_, std::vector<int>{vbExclamation});
  // A folder that cannot hold the lock file is named, not taken for another updater.
  boxes_.clear();
  const std::string missing = (dir_ / "no such folder").string();
  EXPECT_EQ(TakeUpdaterLock(missing), nullptr);
  EXPECT_EQ(boxes_, std::vector<std::string>{"Tijdelijke map niet beschrijfbaar: " + missing});
  first.reset();
  boxes_.clear();
  EXPECT_NE(TakeUpdaterLock(temp_.string()), nullptr);
  EXPECT_TRUE(boxes_.empty());
}

// ---- The install: staging folder, swap, put back ----------------------------------

// A zip archive holding one file of the given number of zero bytes, made
// from a sparse file without holding the bytes in memory.
void ZipOfZeros(const fs::path& archive, const std::string& entry, off_t bytes) {
  const fs::path zeros = archive.string() + ".zeros";
  {
    std::FILE* f = std::fopen(zeros.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(ftruncate(fileno(f), bytes), 0);
    std::fclose(f);
  }
  int err = 0;
  zip_t* z = zip_open(archive.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
  ASSERT_NE(z, nullptr);
  zip_source_t* src = zip_source_file(z, zeros.c_str(), 0, -1);
  ASSERT_NE(src, nullptr);
  ASSERT_GE(zip_file_add(z, entry.c_str(), src, ZIP_FL_ENC_UTF_8), 0);
  ASSERT_EQ(zip_close(z), 0);
  fs::remove(zeros);
}

// A line of /proc/self/status in kilobytes ("VmHWM", "VmRSS"); -1 when missing.
long StatusKilobytes(const std::string& key) {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind(key + ":", 0) == 0) return std::strtol(line.c_str() + key.size() + 1, nullptr, 10);
  return -1;
}

class InstallTest : public UpdateTest {
 protected:
  void SetUp() override {
    UpdateTest::SetUp();
    AddFiles();
  }
  // A new test folder, as SetUp makes it.
  void NewFolders() {
    SignedSiteTest::SetUp();
    WriteFile(prog_ / "settings.txt", "keep me");
    AddFiles();
  }
  // Beside the old program and the settings, a helper file, and an archive
  // that replaces both and adds the delivered updater.
  void AddFiles() {
    WriteFile(prog_ / "helper.dat", "old helper");
    fs::permissions(prog_ / "ksvned", fs::perms(0755));
    fs::permissions(prog_ / "helper.dat", fs::perms(0640));
    archive_ = dir_ / "update.zip";
    ZipBytes(archive_, {{"ksvned", "new program"}, {"sub/helper.dat", "new helper"}, {"ksUpdatened_", "new updater"}});
  }
  void TearDown() override {
    gSettingsPath.clear();
    UpdateTest::TearDown();
  }
  struct FileState {
    std::string bytes;
    fs::perms mode;
    friend bool operator==(const FileState&, const FileState&) = default;
  };
  // Every file of the program folder with its bytes and mode.
  std::map<std::string, FileState> Snapshot() const {
    std::map<std::string, FileState> files;
    for (const auto& e : fs::directory_iterator(prog_))
      files[e.path().filename().string()] = {ReadFile(e.path()), e.status().permissions()};
    return files;
  }
  // The staging folders left beside or inside the program folder.
  std::vector<std::string> StagingLeft() const {
    std::vector<std::string> left;
    for (const fs::path& folder : {dir_, prog_})
      for (const auto& e : fs::directory_iterator(folder))
        if (e.path().filename().string().find(".ksupdate-") != std::string::npos) left.push_back(e.path().string());
    return left;
  }
  std::string Install() { return InstallArchive(archive_.string(), prog_.string()); }

  fs::path archive_;
};

TEST_F(InstallTest, FilesAreSwappedInKeepingTheirModes) {
  std::vector<std::pair<std::string, std::string>> moves;
  InstallSeams seams;
  seams.moveFile = [&](const std::string& from, const std::string& to) {
    moves.emplace_back(from, to);
    return ::rename(from.c_str(), to.c_str()) == 0;
  };
  ksv::SeamGuard<InstallSeams> guard(SetInstallSeams, seams);
  const mode_t mask = ::umask(022);
  ::umask(mask);
  EXPECT_EQ(Install(), "");
  EXPECT_EQ(ReadFile(prog_ / "ksvned"), "new program");
  EXPECT_EQ(ReadFile(prog_ / "helper.dat"), "new helper");
  EXPECT_EQ(ReadFile(prog_ / "ksUpdatened_"), "new updater");
  EXPECT_EQ(ReadFile(prog_ / "settings.txt"), "keep me");
  EXPECT_EQ(fs::status(prog_ / "ksvned").permissions(), fs::perms(0755));
  EXPECT_EQ(fs::status(prog_ / "helper.dat").permissions(), fs::perms(0640));
  EXPECT_EQ(fs::status(prog_ / "ksUpdatened_").permissions(), fs::perms(0666 & ~mask));
  EXPECT_EQ(Names(prog_), (std::vector<std::string>{"helper.dat", "ksUpdatened_", "ksvned", "settings.txt"}));
  // Two originals out, three files in; all through the staging folder beside
  // the program folder.
  ASSERT_EQ(moves.size(), 5u);
  for (const auto& [from, to] : moves) {
    const fs::path staged = from.find(".ksupdate-") != std::string::npos ? fs::path(from) : fs::path(to);
    EXPECT_EQ(staged.parent_path().parent_path().parent_path(), dir_) << staged;
  }
  EXPECT_TRUE(StagingLeft().empty());
  EXPECT_TRUE(Names(temp_).empty());
}

TEST_F(InstallTest, WithoutRoomBesideTheProgramFolderTheStagingFolderIsInsideIt) {
  std::vector<std::string> asked;
  InstallSeams seams;
  seams.makeFolder = [&](const std::string& pathTemplate) -> std::string {
    asked.push_back(pathTemplate);
    if (fs::path(pathTemplate).parent_path() != prog_) return "";
    std::string path = pathTemplate;
    return ::mkdtemp(path.data()) ? path : "";
  };
  ksv::SeamGuard<InstallSeams> guard(SetInstallSeams, seams);
  EXPECT_EQ(Install(), "");
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(fs::path(asked[0]).parent_path(), dir_);
  EXPECT_EQ(ReadFile(prog_ / "ksvned"), "new program");
  EXPECT_EQ(Names(prog_), (std::vector<std::string>{"helper.dat", "ksUpdatened_", "ksvned", "settings.txt"}));
  EXPECT_TRUE(StagingLeft().empty());
}

TEST_F(InstallTest, EveryFailurePointLeavesTheProgramFolderAsItWas) {
  const std::string notWritable;  // "Programmamap niet beschrijfbaar: " and the row's folder
  const std::string unzipFailed = "Unzip DLL ontbreekt of onvolledige download!\n";
  struct Row {
    std::string what;
    std::function<void()> prepare;  // the archive, the settings, the folder
    int failingMove = 0;            // the move that fails (1 = first), 0: none
    bool noStagingFolder = false;   // no folder can be made beside or inside
    std::string message;            // the start of the message (empty: the folder not writable)
    std::string inTheWay;           // the message names this path of the program folder
  };
  std::vector<Row> rows = {
      {"unsafe entry", [&] { ZipBytes(archive_, {{"ksvned", "evil"}, {"../evil", "x"}}); }, 0, false,
       unzipFailed + "Onveilige naam"},
      {"damaged archive", [&] { WriteFile(archive_, std::string("PK\x03\x04", 4) + std::string(100, 'x')); }, 0,
       false, unzipFailed + "Zip-archief onleesbaar"},
      {"beyond the unpack cap of the settings",
       [&] {
         gSettingsPath = (dir_ / "ksv.ini").string();
         WriteFile(gSettingsPath, std::string(kUnzipLimitSetting) + "\t1");
         ZipOfZeros(archive_, "ksvned", 2 << 20);
       },
       0, false, unzipFailed + "Zip-archief te groot"},
      {"a folder where a file goes",
       [&] {
         fs::create_directory(prog_ / "ksUpdatened_");
         WriteFile(prog_ / "ksUpdatened_" / "inside", "stays");
       },
       0, false, "Een map staat in de weg van een nieuw bestand: ", "ksUpdatened_"},
      {"a named pipe where a file goes", [&] { ASSERT_EQ(::mkfifo((prog_ / "ksUpdatened_").c_str(), 0600), 0); }, 0,
       false, "Een apparaat of speciaal bestand staat in de weg van een nieuw bestand: ", "ksUpdatened_"},
      {"no staging folder beside or inside", nullptr, 0, true, notWritable},
  };
  // The archive replaces two files and adds one: five moves, each of which
  // may fail.
  for (int move = 1; move <= 5; ++move)
    rows.push_back({"move " + std::to_string(move) + " fails", nullptr, move, false, notWritable});
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    NewFolders();
    if (row.prepare) row.prepare();
    const auto before = Snapshot();
    int moves = 0;
    InstallSeams seams;
    seams.moveFile = [&](const std::string& from, const std::string& to) {
      if (++moves == row.failingMove) return false;
      return ::rename(from.c_str(), to.c_str()) == 0;
    };
    if (row.noStagingFolder) seams.makeFolder = [](const std::string&) { return std::string(); };
    ksv::SeamGuard<InstallSeams> guard(SetInstallSeams, seams);
    const std::string message = Install();
    const std::string expected =
        row.message.empty() ? "Programmamap niet beschrijfbaar: " + prog_.string() : row.message;
    EXPECT_EQ(message.rfind(expected, 0), 0u) << message;
    if (!row.inTheWay.empty()) {
      // What is in the way is named, and stays.
      EXPECT_EQ(message, expected + (prog_ / row.inTheWay).string());
      EXPECT_TRUE(fs::exists(prog_ / row.inTheWay));
      EXPECT_FALSE(fs::is_regular_file(prog_ / row.inTheWay));
    }
    EXPECT_EQ(message.find("Originele bestanden"), std::string::npos) << message;
    EXPECT_TRUE(Snapshot() == before);
    EXPECT_EQ(ReadFile(prog_ / "ksvned"), "old program");
    EXPECT_EQ(ReadFile(prog_ / "helper.dat"), "old helper");
    EXPECT_FALSE(fs::exists(dir_ / "evil"));
    EXPECT_TRUE(StagingLeft().empty());
    gSettingsPath.clear();
  }
}

TEST_F(InstallTest, AFullStagingFolderChangesNothing) {
  // Files may not grow past 1 MiB while the archive of 4 MiB unpacks: its
  // write fails as on a full disk.
  ZipOfZeros(archive_, "ksvned", 4 << 20);
  const auto before = Snapshot();
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  rlimit small = saved;
  small.rlim_cur = 1 << 20;
  struct sigaction ignore {}, previous {};
  ignore.sa_handler = SIG_IGN;
  ASSERT_EQ(sigaction(SIGXFSZ, &ignore, &previous), 0);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const std::string message = Install();
  setrlimit(RLIMIT_FSIZE, &saved);
  sigaction(SIGXFSZ, &previous, nullptr);
  EXPECT_EQ(message.rfind("Unzip DLL ontbreekt of onvolledige download!\nSchrijven mislukt", 0), 0u) << message;
  EXPECT_TRUE(Snapshot() == before);
  EXPECT_TRUE(StagingLeft().empty());
}

TEST_F(InstallTest, AnOriginalThatCannotBePutBackWaitsInTheStagingFolder) {
  // The third move (the first original out) fails, then putting back the first
  // original (the fourth) fails too.
  int moves = 0;
  InstallSeams seams;
  seams.moveFile = [&](const std::string& from, const std::string& to) {
    ++moves;
    if (moves == 3 || moves == 4) return false;
    return ::rename(from.c_str(), to.c_str()) == 0;
  };
  ksv::SeamGuard<InstallSeams> guard(SetInstallSeams, seams);
  const std::string message = Install();
  const std::string named = "Originele bestanden bewaard in: ";
  const size_t at = message.find(named);
  ASSERT_NE(at, std::string::npos) << message;
  const fs::path kept = message.substr(at + named.size());
  EXPECT_EQ(ReadFile(kept / "ksvned"), "old program");
  EXPECT_EQ(ReadFile(prog_ / "helper.dat"), "old helper");
  EXPECT_EQ(StagingLeft().size(), 1u);
  fs::remove_all(kept.parent_path());
}

TEST_F(InstallTest, OriginalsThatCannotBePutBackWaitUnderTheirOwnNames) {
  // The archive's third file cannot be moved in (the fifth move), and neither
  // original can be moved back (the sixth and seventh): both wait in the
  // staging folder, each under its own name and its path in the program
  // folder, where the user finds it to put it back by hand.
  struct Row {
    std::string what;
    std::function<void()> prepare;
    std::map<std::string, std::string> kept;  // path in the folder of originals -> bytes
  };
  const std::vector<Row> rows = {
      {"plain files", nullptr, {{"ksvned", "old program"}, {"helper.dat", "old helper"}}},
      {"a link to a file in a subfolder",
       [&] {
         fs::create_directory(prog_ / "lib");
         fs::rename(prog_ / "helper.dat", prog_ / "lib" / "helper-1.dat");
         fs::create_symlink("lib/helper-1.dat", prog_ / "helper.dat");
       },
       {{"ksvned", "old program"}, {"lib/helper-1.dat", "old helper"}}},
      {"a link to a file outside the program folder",
       [&] {
         fs::rename(prog_ / "helper.dat", dir_ / "shared helper.dat");
         fs::create_symlink(dir_ / "shared helper.dat", prog_ / "helper.dat");
       },
       {{"ksvned", "old program"}, {"helper.dat", "old helper"}}},
      {"another letter case",
       [&] {
         fs::rename(prog_ / "ksvned", prog_ / "KSVned");
       },
       {{"KSVned", "old program"}, {"helper.dat", "old helper"}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    NewFolders();
    if (row.prepare) row.prepare();
    int moves = 0;
    InstallSeams seams;
    seams.moveFile = [&](const std::string& from, const std::string& to) {
      if (++moves >= 5) return false;
      return ::rename(from.c_str(), to.c_str()) == 0;
    };
    ksv::SeamGuard<InstallSeams> guard(SetInstallSeams, seams);
    const std::string message = Install();
    const std::string named = "Originele bestanden bewaard in: ";
    const size_t at = message.find(named);
    ASSERT_NE(at, std::string::npos) << message;
    const fs::path kept = message.substr(at + named.size());
    std::map<std::string, std::string> found;
    for (const auto& e : fs::recursive_directory_iterator(kept))
      if (e.is_regular_file()) found[e.path().lexically_relative(kept).string()] = ReadFile(e.path());
    EXPECT_EQ(found, row.kept);
    ASSERT_EQ(StagingLeft().size(), 1u);
    fs::remove_all(kept.parent_path());
  }
}

TEST_F(InstallTest, TheSameFileReachedTwiceKeepsItsOneOriginal) {
  // Two names of the archive reach one file (one of them a link to the
  // other): the first new file is no original, and a failure after both puts
  // the true original back.
  WriteFile(prog_ / "real.dat", "old real");
  fs::remove(prog_ / "helper.dat");
  fs::create_symlink("real.dat", prog_ / "helper.dat");
  ZipBytes(archive_, {{"helper.dat", "new helper"}, {"real.dat", "new real"}, {"ksUpdatened_", "new updater"}});
  const auto before = Snapshot();
  for (const int failingMove : {0, 4}) {
    SCOPED_TRACE(failingMove);
    int moves = 0;
    InstallSeams seams;
    seams.moveFile = [&](const std::string& from, const std::string& to) {
      if (++moves == failingMove) return false;
      return ::rename(from.c_str(), to.c_str()) == 0;
    };
    ksv::SeamGuard<InstallSeams> guard(SetInstallSeams, seams);
    const std::string message = Install();
    EXPECT_TRUE(StagingLeft().empty());
    if (failingMove == 0) {
      EXPECT_EQ(message, "");
      EXPECT_EQ(ReadFile(prog_ / "real.dat"), "new real");
      EXPECT_TRUE(fs::is_symlink(prog_ / "helper.dat"));
      // As it was for the next row.
      WriteFile(prog_ / "real.dat", "old real");
      fs::remove(prog_ / "ksUpdatened_");
    } else {
      EXPECT_EQ(message, "Programmamap niet beschrijfbaar: " + prog_.string());
      EXPECT_TRUE(Snapshot() == before);
      EXPECT_EQ(ReadFile(prog_ / "real.dat"), "old real");
    }
  }
}

// ---- An install ended midway: the file-size limit and the next start ----------

TEST_F(InstallTest, UnderAFileSizeLimitTheInstallSaysWhyAndLeavesNothing) {
  // The install runs in a child process whose files may not grow past 1 MiB
  // while an archive of 4 MiB unpacks. With the signal of the limit ignored,
  // as every program does at its start, the write fails and is said as on a
  // full disk; without that, the signal ends the process and its staging
  // folder stays until the next start clears it.
  ZipOfZeros(archive_, "ksvned", 4 << 20);
  struct Row {
    bool programStart;  // IgnoreFileSizeSignal called, as in main
  };
  for (const Row row : {Row{true}, Row{false}}) {
    SCOPED_TRACE(row.programStart);
    const auto before = Snapshot();
    const LimitedChildRun run = RunUnderFileSizeLimit(1 << 20, [&] { return Install(); }, row.programStart);
    ASSERT_TRUE(run.started);
    const int status = run.status;
    const std::string& message = run.said;
    if (row.programStart) {
      ASSERT_TRUE(WIFEXITED(status)) << status;
      EXPECT_EQ(WEXITSTATUS(status), 0);
      EXPECT_EQ(message.rfind("Unzip DLL ontbreekt of onvolledige download!\nSchrijven mislukt: ", 0), 0u) << message;
      EXPECT_TRUE(StagingLeft().empty());
    } else {
      ASSERT_TRUE(WIFSIGNALED(status)) << status;
      EXPECT_EQ(WTERMSIG(status), SIGXFSZ);
      EXPECT_EQ(message, "");
      ASSERT_EQ(StagingLeft().size(), 1u);
      const LeftStaging left = ClearLeftStagingFolders(prog_.string());
      EXPECT_EQ(left.removed.size(), 1u);
      EXPECT_TRUE(left.originals.empty());
      EXPECT_TRUE(StagingLeft().empty());
    }
    EXPECT_TRUE(Snapshot() == before);
  }
}

TEST_F(InstallTest, TheNextStartClearsOnlyItsOwnStagingFolders) {
  enum Outcome { kRemoved, kOriginalsSaid, kLeftAlone };
  struct Row {
    std::string what;
    bool inside;                                        // in the program folder, else beside it
    std::string name;                                   // the name made there
    std::function<void(const fs::path&)> make;          // makes the thing of that name
    Outcome outcome;
  };
  const auto withParts = [](std::vector<std::string> parts) {
    return [parts](const fs::path& p) {
      fs::create_directory(p);
      for (const std::string& part : parts) {
        fs::create_directories((p / part).parent_path());
        if (part.back() == '/')
          fs::create_directories(p / part);
        else
          WriteFile(p / part, "unpacked bytes");
      }
    };
  };
  const std::vector<Row> rows = {
      {"killed while unpacking", false, ".prog folder.ksupdate-Ab12Cd", withParts({"new/ksvned", "old/"}), kRemoved},
      {"killed before its parts", false, ".prog folder.ksupdate-zz99ZZ", withParts({}), kRemoved},
      {"made inside the program folder", true, ".ksupdate-q1w2e3", withParts({"new/ksvned", "old/"}), kRemoved},
      {"originals not put back", false, ".prog folder.ksupdate-Ab12Cd", withParts({"new/", "old/ksvned"}),
       kOriginalsSaid},
      {"originals inside the program folder", true, ".ksupdate-Ab12Cd", withParts({"old/lib/helper.dat"}),
       kOriginalsSaid},
      {"an original deep in the folder of originals", false, ".prog folder.ksupdate-Ab12Cd",
       withParts({"new/", "old/lib/x/y/helper.dat"}), kOriginalsSaid},
      // A put-back that moved every original home and failed on a new file
      // leaves the folders the originals were in: nothing waits there.
      {"only folders among the originals", false, ".prog folder.ksupdate-Ab12Cd",
       withParts({"new/ksvned", "old/lib/", "old/sub/deeper/"}), kRemoved},
      {"a link inside to a folder elsewhere", false, ".prog folder.ksupdate-Ab12Cd",
       [&](const fs::path& p) {
         withParts({"new/ksvned"})(dir_ / "elsewhere");
         withParts({"new/", "old/lib/"})(p);
         fs::create_directory_symlink(dir_ / "elsewhere", p / "new" / "linked");
       },
       kRemoved},
      {"five random letters", false, ".prog folder.ksupdate-Ab12C", withParts({"new/ksvned"}), kLeftAlone},
      {"seven random letters", false, ".prog folder.ksupdate-Ab12Cde", withParts({"new/ksvned"}), kLeftAlone},
      {"not a letter or digit", false, ".prog folder.ksupdate-Ab1.Cd", withParts({"new/ksvned"}), kLeftAlone},
      {"another program folder's", false, ".other.ksupdate-Ab12Cd", withParts({"new/ksvned"}), kLeftAlone},
      {"without the leading point", false, "prog folder.ksupdate-Ab12Cd", withParts({"new/ksvned"}), kLeftAlone},
      {"beside-name inside", true, ".prog folder.ksupdate-Ab12Cd", withParts({"new/ksvned"}), kLeftAlone},
      {"something else inside", false, ".prog folder.ksupdate-Ab12Cd", withParts({"new/", "notes.txt"}), kLeftAlone},
      {"a file of the name", false, ".prog folder.ksupdate-Ab12Cd", [](const fs::path& p) { WriteFile(p, "mine"); },
       kLeftAlone},
      {"a link of the name", false, ".prog folder.ksupdate-Ab12Cd",
       [&](const fs::path& p) {
         withParts({"new/ksvned"})(dir_ / "elsewhere");
         fs::create_directory_symlink(dir_ / "elsewhere", p);
       },
       kLeftAlone},
      {"a part that is a link", false, ".prog folder.ksupdate-Ab12Cd",
       [&](const fs::path& p) {
         withParts({"new/ksvned"})(dir_ / "elsewhere");
         fs::create_directory(p);
         fs::create_directory_symlink(dir_ / "elsewhere", p / "new");
       },
       kLeftAlone},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    NewFolders();
    const fs::path made = (row.inside ? prog_ : dir_) / row.name;
    row.make(made);
    boxes_.clear();
    styles_.clear();
    ClearLeftStaging(prog_.string());
    const LeftStaging left = ClearLeftStagingFolders(prog_.string());
    switch (row.outcome) {
      case kRemoved:
        EXPECT_FALSE(fs::exists(fs::symlink_status(made)));
        EXPECT_TRUE(boxes_.empty());
        break;
      case kOriginalsSaid: {
        EXPECT_TRUE(fs::is_directory(made / "old"));
        const std::string said = "Een eerdere update is niet afgerond.\nOriginele bestanden bewaard in: " +
                                 (made / "old").string();
        EXPECT_EQ(boxes_, std::vector<std::string>{said});
        EXPECT_EQ(styles_, std::vector<int>{vbExclamation});
        EXPECT_EQ(left.originals, std::vector<std::string>{(made / "old").string()});
        EXPECT_EQ(LeftStagingMessage(left), said);
        break;
      }
      case kLeftAlone:
        EXPECT_TRUE(fs::exists(fs::symlink_status(made)));
        EXPECT_TRUE(boxes_.empty());
        EXPECT_TRUE(left.originals.empty());
        break;
    }
    // What a link reaches is never removed through it.
    if (fs::exists(dir_ / "elsewhere")) {
      EXPECT_EQ(ReadFile(dir_ / "elsewhere" / "new" / "ksvned"), "unpacked bytes");
    }
    EXPECT_TRUE(left.removed.empty());  // the first call removed what it could
    EXPECT_EQ(ReadFile(prog_ / "ksvned"), "old program");
    EXPECT_EQ(ReadFile(prog_ / "helper.dat"), "old helper");
    EXPECT_EQ(ReadFile(prog_ / "settings.txt"), "keep me");
  }
}

// An entry of another user anywhere in a staging folder: the updater must
// not remove it. The entry is made another user's for real where that can be
// done (only the superuser can give an entry away), and everywhere through
// the install's owner seam.
TEST_F(InstallTest, AStagingFolderHoldingAnotherUsersEntryAnywhereIsLeftAlone) {
  constexpr uid_t kOtherUser = 12345;
  struct Row {
    std::string what;
    std::vector<std::string> parts;  // as the next start's table makes them
    std::string other;               // the entry given to the other user
    bool link;                       // a link made at other (to the program), not a file
  };
  const std::vector<Row> rows = {
      {"a file deep in the unpacked part", {"new/lib/x/ksvned", "old/"}, "new/lib/x/ksvned", false},
      {"a folder among the originals", {"new/", "old/lib/"}, "old/lib", false},
      {"a file among the originals", {"new/", "old/lib/helper.dat"}, "old/lib/helper.dat", false},
      {"a link in the unpacked part", {"new/", "old/"}, "new/linked", true},
      {"the unpacked part itself", {"new/", "old/"}, "new", false},
  };
  for (const bool real : {false, true}) {
    if (real && geteuid() != 0) continue;  // only the superuser can make an entry of another user
    for (const Row& row : rows) {
      SCOPED_TRACE(row.what + (real ? " (owner changed)" : " (owner seam)"));
      NewFolders();
      const fs::path made = dir_ / ".prog folder.ksupdate-Ab12Cd";
      fs::create_directory(made);
      for (const std::string& part : row.parts) {
        fs::create_directories((made / part).parent_path());
        if (part.back() == '/')
          fs::create_directories(made / part);
        else
          WriteFile(made / part, "unpacked bytes");
      }
      const fs::path other = made / row.other;
      if (row.link) fs::create_symlink(prog_ / "ksvned", other);
      std::optional<ksv::SeamGuard<InstallSeams>> seam;
      if (real) {
        ASSERT_EQ(::lchown(other.c_str(), kOtherUser, static_cast<gid_t>(-1)), 0);
      } else {
        InstallSeams seams = CurrentInstallSeams();
        seams.ownerOf = [other](const std::string& path, unsigned owner) {
          return fs::path(path).lexically_normal() == other.lexically_normal() ? kOtherUser : owner;
        };
        seam.emplace(SetInstallSeams, seams);
      }
      boxes_.clear();
      const LeftStaging left = ClearLeftStagingFolders(prog_.string());
      EXPECT_TRUE(left.removed.empty());
      EXPECT_TRUE(left.originals.empty());
      EXPECT_EQ(LeftStagingMessage(left), "");
      if (real) {
        struct stat st;
        ASSERT_EQ(::lstat(other.c_str(), &st), 0);
        EXPECT_EQ(st.st_uid, kOtherUser);
      }
      for (const std::string& part : row.parts) EXPECT_TRUE(fs::exists(fs::symlink_status(made / part))) << part;
      EXPECT_TRUE(fs::exists(fs::symlink_status(other)));
      EXPECT_EQ(ReadFile(prog_ / "ksvned"), "old program");
      // Given back to this user, the same folder is cleared or said as any other.
      if (real)
        ASSERT_EQ(::lchown(other.c_str(), ::geteuid(), static_cast<gid_t>(-1)), 0);
      else
        seam.reset();
      const LeftStaging again = ClearLeftStagingFolders(prog_.string());
      const bool filesAmongOriginals = row.other == "old/lib/helper.dat";
      EXPECT_EQ(again.removed.size(), filesAmongOriginals ? 0u : 1u);
      EXPECT_EQ(again.originals.size(), filesAmongOriginals ? 1u : 0u);
      EXPECT_EQ(ReadFile(prog_ / "ksvned"), "old program");
    }
  }
}

TEST_F(InstallTest, StagingFoldersOfTwoStartsAreRemovedTogether) {
  fs::create_directories(dir_ / ".prog folder.ksupdate-aaaaaa" / "new");
  fs::create_directories(prog_ / ".ksupdate-bbbbbb" / "old");
  LeftStaging left = ClearLeftStagingFolders(prog_.string() + "/");
  std::sort(left.removed.begin(), left.removed.end());
  EXPECT_EQ(left.removed, (std::vector<std::string>{(dir_ / ".prog folder.ksupdate-aaaaaa").string(),
                                                    (prog_ / ".ksupdate-bbbbbb").string()}));
  EXPECT_TRUE(StagingLeft().empty());
  EXPECT_EQ(LeftStagingMessage(left), "");
}

TEST_F(InstallTest, PeakMemoryStaysSmallForALargeFile) {
  // 64 MiB of zeros unpack to the program folder; the process's peak resident
  // memory, reset just before, grows by far less than the file.
  constexpr off_t kFileBytes = off_t{64} << 20;
  ZipOfZeros(archive_, "ksvned", kFileBytes);
  {
    std::ofstream reset("/proc/self/clear_refs");
    reset << "5";
    reset.close();
    if (!reset) GTEST_SKIP() << "the peak of resident memory cannot be reset here";
  }
  const long start = StatusKilobytes("VmHWM");
  ASSERT_GT(start, 0);
  EXPECT_EQ(Install(), "");
  const long growth = StatusKilobytes("VmHWM") - start;
  EXPECT_LT(growth, 16 * 1024) << "kB";
  EXPECT_EQ(paths::FileLength((prog_ / "ksvned").string()), kFileBytes);
  EXPECT_TRUE(StagingLeft().empty());
}

// ---- The main program's check ------------------------------------------------

class CheckTest : public UpdateTest {
 protected:
  void SetUp() override {
    UpdateTest::SetUp();
    procGuard_.emplace(proc::SetProcessSeams, RecordingProcesses());
    UpdateCheckSeams c;
    c.closeMainWindow = [this] {
      ++closes_;
      // Once the main window has closed the program is ending: a message box
      // shown after this returns at once, unseen.
      if (windowCloses_) boxesBeforeClose_ = boxes_;
      return windowCloses_;
    };
    c.endProgram = [this] { ++ends_; };
    checkGuard_.emplace(SetUpdateCheckSeams, c);
  }
  void TearDown() override {
    checkGuard_.reset();
    procGuard_.reset();
    UpdateTest::TearDown();
  }
  CheckInputs Inputs(int16_t mode) const {
    CheckInputs in;
    in.mode = mode;
    in.site1Folder = Site("nowhere/");
    in.site2Folder = Site();
    in.appId = "A1";
    in.current = Version{12, 3, 4};
    in.programFolder = prog_.string();
    return in;
  }
  int closes_ = 0, ends_ = 0;
  bool windowCloses_ = true;
  std::vector<std::string> boxesBeforeClose_;  // the boxes the user saw
  std::optional<ksv::SeamGuard<proc::ProcessSeams>> procGuard_;
  std::optional<ksv::SeamGuard<UpdateCheckSeams>> checkGuard_;
};

TEST_F(CheckTest, RepliesTable) {
  struct Case {
    const char* reply;  // nullptr: no reply page (404)
    int16_t mode;
    CheckEnd end;
    const char* box;  // nullptr: no message
    int style;
  } cases[] = {
      {"12.3.4", -1, CheckEnd::kUpToDate, "Huidige versie 12.3.4 is up-to-date", vbInformation},
      {"12.3.4", 0, CheckEnd::kUpToDate, nullptr, 0},
      {"12.3.3", -1, CheckEnd::kUpToDate, "Huidige versie 12.3.4 is up-to-date", vbInformation},
      {"9.9.99", -1, CheckEnd::kUpToDate, "Huidige versie 12.3.4 is up-to-date", vbInformation},
      {"build 2\n12.3.5", -1, CheckEnd::kDeclined, "Nieuwe versie 12.3.5 is beschikbaar. Nieuwe versie ophalen?",
       vbYesNo | vbInformation},
      {"12.3.5", 0, CheckEnd::kDeclined, "Nieuwe versie 12.3.5 is beschikbaar. Nieuwe versie ophalen?",
       vbYesNo | vbInformation},
      {"1.2.3", -1, CheckEnd::kUnreadable, "Onmogelijk versie te kontroleren!", vbOKOnly},
      {"1.2.3", 0, CheckEnd::kUnreadable, "Onmogelijk versie te kontroleren!", vbOKOnly},
      {"12.3", -1, CheckEnd::kNothing, nullptr, 0},
      {nullptr, -1, CheckEnd::kNothing, nullptr, 0},
  };
  answer_ = vbNo;
  for (const Case& c : cases) {
    boxes_.clear();
    styles_.clear();
    fs::remove(Served("version.aspx"));
    if (c.reply) WriteFile(Served("version.aspx"), c.reply);
    EXPECT_EQ(RunUpdateCheck(Inputs(c.mode)), c.end) << (c.reply ? c.reply : "404") << " " << c.mode;
    if (c.box) {
      EXPECT_EQ(boxes_, std::vector<std::string>{c.box}) << (c.reply ? c.reply : "404");
      EXPECT_EQ(styles_, std::vector<int>{c.style});
    } else {
      EXPECT_TRUE(boxes_.empty()) << (c.reply ? c.reply : "404") << ": " << (boxes_.empty() ? "" : boxes_[0]);
    }
    EXPECT_EQ(gBusy, 0);
  }
  EXPECT_TRUE(started_.empty());
  EXPECT_TRUE(opened_.empty());
  EXPECT_EQ(closes_ + ends_, 0);
  EXPECT_TRUE(Names(temp_).empty());
}

TEST_F(CheckTest, SitesOfTheInternetOptions) {
  WriteFile(Served("version.aspx"), "12.3.4");
  CheckInputs in = Inputs(-1);
  in.site1 = in.site2 = false;
  EXPECT_EQ(RunUpdateCheck(in), CheckEnd::kNoSite);
  EXPECT_EQ(boxes_, std::vector<std::string>{"Geen site gedefinieerd in internet opties"});
  EXPECT_EQ(styles_, std::vector<int>{vbExclamation});
  in.mode = 0;
  boxes_.clear();
  EXPECT_EQ(RunUpdateCheck(in), CheckEnd::kNoSite);
  EXPECT_TRUE(boxes_.empty());
  // The second site is asked when it is chosen, else the first.
  in = Inputs(-1);
  EXPECT_EQ(CheckFolder(in), Site());
  in.site2 = false;
  EXPECT_EQ(CheckFolder(in), Site("nowhere/"));
  EXPECT_EQ(RunUpdateCheck(in), CheckEnd::kNothing);  // nothing there
}

TEST_F(CheckTest, YesStartsTheUpdaterAfterTheMainWindowClosed) {
  WriteFile(Served("version.aspx"), "12.3.5");
  WriteFile(prog_ / "ksUpdatened_", "updater");
  answer_ = vbYes;
  EXPECT_EQ(RunUpdateCheck(Inputs(-1)), CheckEnd::kUpdaterStarted);
  EXPECT_EQ(closes_, 1);
  EXPECT_EQ(ends_, 1);
  ASSERT_EQ(started_.size(), 1u);
  EXPECT_EQ(started_[0].first, (prog_ / "ksUpdatened").string());
  EXPECT_EQ(started_[0].second, std::vector<std::string>{"NED," + Site()});
  EXPECT_EQ(ReadFile(prog_ / "ksUpdatened"), "updater");
}

TEST_F(CheckTest, NoToTheExitQuestionKeepsTheProgramRunning) {
  WriteFile(Served("version.aspx"), "12.3.5");
  WriteFile(prog_ / "ksUpdatened_", "updater");
  answer_ = vbYes;
  windowCloses_ = false;
  EXPECT_EQ(RunUpdateCheck(Inputs(-1)), CheckEnd::kExitRefused);
  EXPECT_EQ(closes_, 1);
  EXPECT_EQ(ends_, 0);
  EXPECT_TRUE(started_.empty());
  EXPECT_TRUE(opened_.empty());
  // The delivered copy was copied before the window was asked to close (so a
  // refusal could still be shown); it is not started.
  EXPECT_EQ(ReadFile(prog_ / "ksUpdatened"), "updater");
}

TEST_F(CheckTest, NothingThatStartsDoesNotEndTheProgram) {
  WriteFile(Served("version.aspx"), "12.3.5");
  WriteFile(prog_ / "ksUpdatened_", "updater");
  answer_ = vbYes;
  proc::ProcessSeams failing;
  failing.start = [](const std::string&, const std::vector<std::string>&) { return false; };
  failing.openDocument = [](const std::string&) { return false; };
  ksv::SeamGuard<proc::ProcessSeams> guard(proc::SetProcessSeams, failing);
  EXPECT_EQ(RunUpdateCheck(Inputs(0)), CheckEnd::kFailed);
  EXPECT_EQ(ends_, 0);
  // The user is told which page could not be opened.
  ASSERT_FALSE(boxes_.empty());
  EXPECT_EQ(boxes_.back(), "Kan niet openen: " + Site() + "download.html");
}

TEST_F(CheckTest, TheDeliveredUpdaterIsCopiedInPiecesAndAFailedWriteIsSaid) {
  const std::string started = (prog_ / "ksUpdatened").string();
  const std::string failed = "Schrijven mislukt: " + started;
  // Larger than a piece of the copy, and not a whole number of pieces.
  const std::string program = Incompressible(3 * paths::kCopyPieceBytes + 17);
  WriteFile(prog_ / "ksUpdatened_", program);
  WriteFile(started, "stale updater");
  EXPECT_EQ(StartUpdater(prog_.string(), Site()), UpdaterStart::kStarted);
  EXPECT_EQ(ReadFile(started), program);
  EXPECT_NE(fs::status(started).permissions() & fs::perms::owner_exec, fs::perms::none);
  EXPECT_TRUE(boxes_.empty());
  ASSERT_EQ(started_.size(), 1u);
  EXPECT_EQ(started_[0].first, started);

  // A folder where the copy goes: said, and the download page opens instead.
  fs::remove(started);
  fs::create_directory(started);
  EXPECT_EQ(StartUpdater(prog_.string(), Site()), UpdaterStart::kPageOpened);
  EXPECT_EQ(boxes_, std::vector<std::string>{failed});
  EXPECT_EQ(styles_, std::vector<int>{vbExclamation});
  EXPECT_TRUE(fs::is_directory(started));
  EXPECT_EQ(opened_, std::vector<std::string>{Site() + "download.html"});
  EXPECT_EQ(Names(prog_), (std::vector<std::string>{"ksUpdatened", "ksUpdatened_", "ksvned", "settings.txt"}));
  fs::remove(started);

  // A write that fails midway (files may not grow past 1 MiB in a child
  // process, as on a full disk): said, and the started copy stays whole as
  // it was; it is started still.
  WriteFile(prog_ / "ksUpdatened_", Incompressible(2 << 20));
  WriteFile(started, "stale updater");
  boxes_.clear();
  started_.clear();
  const LimitedChildRun run = RunUnderFileSizeLimit(1 << 20, [&] {
    const bool isStarted = StartUpdater(prog_.string(), Site()) == UpdaterStart::kStarted;
    std::string said = (isStarted && started_.size() == 1 ? "started\n" : "not started\n");
    for (const std::string& box : boxes_) said += box + "\n";
    return said;
  });
  ASSERT_TRUE(run.ExitedCleanly()) << run.status;
  const std::string& said = run.said;
  EXPECT_EQ(said, "started\n" + failed + "\n");
  EXPECT_EQ(ReadFile(started), "stale updater");
  EXPECT_EQ(Names(prog_), (std::vector<std::string>{"ksUpdatened", "ksUpdatened_", "ksvned", "settings.txt"}));
}

// A delivered updater that is not copied because it is larger than an
// updater may be, or cannot be read, is said in the message box, as a failed
// write is, while the main window is still open; the started copy stays as it
// was and is started after the window closed.
TEST_F(CheckTest, ADeliveredUpdaterTooLargeOrUnreadableIsSaid) {
  const std::string delivered = (prog_ / "ksUpdatened_").string();
  const std::string started = (prog_ / "ksUpdatened").string();
  const unsigned long long over = kUpdaterProgramMaxBytes + 1;
  struct Case {
    const char* what;
    std::function<bool()> make;  // false: the case cannot be made here
    std::string said;
  };
  const Case cases[] = {
      {"one byte over the bound (sparse)",
       [&] {
         WriteFile(delivered, "x");
         return ::truncate(delivered.c_str(), static_cast<off_t>(over)) == 0;
       },
       "Bestand te groot: " + delivered + " (" + std::to_string(over) + " bytes, ten hoogste " +
           std::to_string(kUpdaterProgramMaxBytes) + " bytes)"},
      {"an ordinary file whose reading fails (the process's memory from address 0)",
       [&] {
         fs::create_symlink("/proc/self/mem", delivered);
         return true;
       },
       "Kan niet lezen van " + delivered},
      {"no read permission (the superuser reads it still)",
       [&] {
         WriteFile(delivered, "new updater");
         fs::permissions(delivered, fs::perms::none);
         return ::access(delivered.c_str(), R_OK) != 0;
       },
       "Kan niet lezen van " + delivered},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(delivered);
    if (!c.make()) {
      // The superuser reads a file without permission: the row is not tried here.
      std::cerr << "[   NOTE   ] " << c.what << ": cannot be made for this user here, not tried\n";
      fs::remove(delivered);
      continue;
    }
    WriteFile(started, "stale updater");
    WriteFile(Served("version.aspx"), "12.3.5");
    answer_ = vbYes;
    boxes_.clear();
    styles_.clear();
    started_.clear();
    boxesBeforeClose_.clear();
    closes_ = ends_ = 0;
    EXPECT_EQ(RunUpdateCheck(Inputs(-1)), CheckEnd::kUpdaterStarted);
    EXPECT_EQ(closes_, 1);
    EXPECT_EQ(ends_, 1);
    EXPECT_EQ(boxesBeforeClose_,
              (std::vector<std::string>{"Nieuwe versie 12.3.5 is beschikbaar. Nieuwe versie ophalen?", c.said}));
    EXPECT_EQ(styles_, (std::vector<int>{vbYesNo | vbInformation, vbExclamation}));
    EXPECT_EQ(ReadFile(started), "stale updater");
    ASSERT_EQ(started_.size(), 1u);
    EXPECT_EQ(started_[0].first, started);
    fs::remove(delivered);
  }
}

TEST_F(CheckTest, AtStartUpTheWindowIsLeftAndWithoutUpdaterThePageOpens) {
  WriteFile(Served("version.aspx"), "12.3.5");
  answer_ = vbYes;
  // No updater: the download page, the program goes on.
  EXPECT_EQ(RunUpdateCheck(Inputs(-1)), CheckEnd::kPageOpened);
  EXPECT_EQ(closes_ + ends_, 0);
  EXPECT_EQ(opened_, std::vector<std::string>{Site() + "download.html"});
  // At start-up the main window is not asked to close.
  WriteFile(prog_ / "ksUpdatened", "updater");
  EXPECT_EQ(RunUpdateCheck(Inputs(0)), CheckEnd::kUpdaterStarted);
  EXPECT_EQ(closes_, 0);
  EXPECT_EQ(ends_, 1);
  EXPECT_EQ(started_.size(), 1u);
}

}  // namespace
