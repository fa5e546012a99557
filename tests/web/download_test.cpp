// The download engine against servers started on 127.0.0.1: HTTP, FTP
// (passive and active), a proxy, a truncated transfer, Stop, the content
// check, local copies and refused schemes. Nothing leaves the machine.
#include "web/download.h"

#include <FreeImage.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/globals.h"
#include "core/task.h"
#include "common/declared_pictures.h"
#include "common/file_size_limit.h"
#include "common/skipping_clock.h"
#include "core/ui.h"
#include "loopback_server.h"

#include "platform/paths.h"
#include "platform/process.h"
#include "platform/seams.h"

namespace fs = std::filesystem;

namespace {

// Reads the whole file with a cap of 1ULL << 30 bytes (1073741824). The result of ReadFileBytes is
// not checked, so callers compare only the returned bytes.
std::string ReadFile(const fs::path& p) {
  std::string bytes;
  paths::ReadFileBytes(p.string(), bytes, 1ULL << 30);
  return bytes;
}

// ASSERT_TRUE in a void helper records a fatal failure and returns from this helper only. The
// calling test goes on, so a failed setup write shows up later as a wrong comparison.
void WriteFile(const fs::path& p, const std::string& bytes) { ASSERT_TRUE(paths::WriteFileAtomic(p.string(), bytes)); }

// A 4 x 4 picture encoded as PNG. It is served as pic.png and tile.png, and it is small enough to
// pass the map-tile bound.
std::string PngBytes() { return testpics::EncodedPicture(FIF_PNG, 4, 4); }

// The three servers and the temporary root are shared by the whole suite. Each test gets a fresh
// output folder, cleared globals and recording UI seams.
class DownloadTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Clears the usual proxy variables before any server starts, so no proxy setting from the
    // environment is present while the tests run. Only gProxyName is set per test.
    for (const char* v : {"http_proxy", "https_proxy", "ftp_proxy", "all_proxy", "HTTP_PROXY", "HTTPS_PROXY",
                          "FTP_PROXY", "ALL_PROXY", "no_proxy", "NO_PROXY"})
      unsetenv(v);
    // mkdtemp replaces the six X characters and creates a unique folder. A failure there is fatal
    // for the whole suite setup.
    char tmpl[] = "/tmp/ksv-download-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    root_ = new fs::path(tmpl);
    // srv is the document root of both the HTTP and the FTP server, so every served file sits
    // under the "/files/" path of either URL.
    fs::create_directories(*root_ / "srv" / "files");
    WriteFile(*root_ / "srv" / "files" / "hello.txt", "hello world\n");
    // 1500 and 999 bytes sit on either side of the 1000-byte point where the status line starts
    // showing kilobytes (see StatusTextTable).
    WriteFile(*root_ / "srv" / "files" / "b1500.txt", std::string(1500, 'b'));
    WriteFile(*root_ / "srv" / "files" / "b999.txt", std::string(999, 'b'));
    // 300000 bytes: the size-limit rows set their bounds to 299999 and 300000 around this length.
    WriteFile(*root_ / "srv" / "files" / "big.bin", std::string(300000, 'g'));
    WriteFile(*root_ / "srv" / "files" / "tile.zip", ReadFile(std::string(KSV_TEST_DATA) + "/srtm3/N41E001.hgt.zip"));
    WriteFile(*root_ / "srv" / "files" / "pic.png", PngBytes());
    // A single byte "P". It is a text file that is fine as text but too short to pass the zip
    // check.
    WriteFile(*root_ / "srv" / "files" / "one.txt", "P");
    // HTTP and FTP serve the srv folder. The proxy gets no root, because it answers every request
    // itself with a "PROXIED <url>" body.
    http_ = new LoopbackServer("http", (*root_ / "srv").string());
    ftp_ = new LoopbackServer("ftp", (*root_ / "srv").string());
    proxy_ = new LoopbackServer("proxy", "");
  }
  // Deleting each server sends it SIGTERM and waits for the child. remove_all takes an error_code,
  // so a leftover file cannot throw during teardown.
  static void TearDownTestSuite() {
    delete http_;
    delete ftp_;
    delete proxy_;
    std::error_code ec;
    fs::remove_all(*root_, ec);
    delete root_;
  }
  void SetUp() override {
    // A port of 0 means the server never printed its "PORT n" line. Every test stops here rather
    // than fetching from nowhere.
    ASSERT_GT(http_->port(), 0);
    ASSERT_GT(ftp_->port(), 0);
    ASSERT_GT(proxy_->port(), 0);
    // counter_ gives each test its own out-N folder, so Leftovers and file checks see only this
    // test's files.
    out_ = *root_ / ("out-" + std::to_string(++counter_));
    fs::create_directories(out_);
    gProxyName.clear();
    // Each test starts from proxy flag 3. FtpPassiveAndActive is the only test that walks through
    // other values.
    gProxyFlag = 3;
    gUserAgent = "Mozilla/5.0 (compatible: Kestavo)";
    // Closing the session makes the next download open one with the settings just set. An open
    // session keeps the settings it was opened with (see
    // ProxyIsUsedAndChangesThroughTheSessionClose).
    CloseInternetSession();
    ResetTaskState();
    statuses_.clear();
    UiSeams ui;
    // Every message box is recorded and answered with OK, so no test blocks on a dialog.
    ui.msgBox = [this](const std::string& text, int, const std::string&) {
      boxes_.push_back(text);
      return static_cast<int>(vbOK);
    };
    // Status texts are recorded in order. The optional onStatus_ hook lets a test act at the
    // moment a given text appears, such as stopping or closing the session mid-transfer.
    ui.status = [this](const std::string& text) {
      statuses_.push_back(text);
      if (onStatus_) onStatus_(text);
    };
    // The seams stay installed through uiGuard_ until TearDown resets it. That reset comes before
    // ResetTaskState and the session close.
    uiGuard_.emplace(SetUiSeams, ui);
  }
  void TearDown() override {
    // The UI guard goes first, so texts shown while the task state and session are reset reach no
    // recording vector of this test.
    uiGuard_.reset();
    ResetTaskState();
    CloseInternetSession();
  }
  std::string Http(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(http_->port()) + path; }
  std::string Ftp(const std::string& path) const { return "ftp://127.0.0.1:" + std::to_string(ftp_->port()) + path; }
  // A download as the version check runs it: its own task 19.
  int16_t Fetch(const std::string& url, const fs::path& target, const std::string& caption = "Versie",
                const DownloadLimits& limits = {}) {
    // The arguments 0, 1, 0 show failures in the status line rather than a box (a fourth argument
    // of 1 gives boxes). They make the download begin task 19 itself, which stays running
    // afterwards. Tests that don't call EndTask rely on TearDown's ResetTaskState.
    int16_t r = DownloadFile(url, target.string(), caption, 0, 1, 0, limits);
    return r;
  }
  // No temporary files are left beside the targets.
  std::vector<std::string> Leftovers() const {
    // Only the top level of out_ is scanned, so a temporary name inside a subfolder would not be
    // counted.
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(out_))
      if (e.path().filename().string().find(".dl-") != std::string::npos) names.push_back(e.path().filename().string());
    return names;
  }

  static fs::path* root_;
  static LoopbackServer* http_;
  static LoopbackServer* ftp_;
  static LoopbackServer* proxy_;
  // Numbers the per-test output folders across the suite. It only ever grows.
  static int counter_;
  fs::path out_;
  std::vector<std::string> statuses_;
  std::vector<std::string> boxes_;
  // Called after each recorded status text when set. Tests that set it clear it themselves or
  // leave it to the next SetUp.
  std::function<void(const std::string&)> onStatus_;
  // The pause after a failure shown in the status line is skipped, not waited.
  SkippingClock clock_;
  std::optional<ksv::SeamGuard<UiSeams>> uiGuard_;
};

// The suite-wide pointers start null and are filled by SetUpTestSuite.
fs::path* DownloadTest::root_ = nullptr;
LoopbackServer* DownloadTest::http_ = nullptr;
LoopbackServer* DownloadTest::ftp_ = nullptr;
LoopbackServer* DownloadTest::proxy_ = nullptr;
int DownloadTest::counter_ = 0;

TEST_F(DownloadTest, HttpFileArrivesWhole) {
  fs::path target = out_ / "hello.txt";
  EXPECT_EQ(Fetch(Http("/files/hello.txt"), target), kDownloadOk);
  EXPECT_EQ(ReadFile(target), "hello world\n");
  EXPECT_TRUE(Leftovers().empty());
  // The download began task 19 and left it running for its caller.
  EXPECT_EQ(gBusy, 19);
  // Ends the task the download left running, so gBusy goes back to its idle state.
  EndTask();
}

TEST_F(DownloadTest, LargerFileReplacesTheTarget) {
  fs::path target = out_ / "big.bin";
  // An existing smaller file must be replaced whole: nothing of "old" may remain in front of or
  // behind the new bytes.
  WriteFile(target, "old");
  EXPECT_EQ(Fetch(Http("/files/big.bin"), target), kDownloadOk);
  EXPECT_EQ(ReadFile(target), std::string(300000, 'g'));
  EXPECT_TRUE(Leftovers().empty());
}

TEST_F(DownloadTest, ZipTileArrivesAndPassesTheCheck) {
  fs::path target = out_ / "N41E001.hgt.zip";
  EXPECT_EQ(Fetch(Http("/files/tile.zip"), target, "N41E001"), kDownloadOk);
  EXPECT_EQ(ReadFile(target), ReadFile(std::string(KSV_TEST_DATA) + "/srtm3/N41E001.hgt.zip"));
  // A passed check records the detected kind in gContentType, here zip and not PNG.
  EXPECT_EQ(gContentType.IsZip, 1);
  EXPECT_EQ(gContentType.IsPng, 0);
}

TEST_F(DownloadTest, HtmlPageForAZipIsRefusedAndTheOldFileKept) {
  fs::path target = out_ / "tile.zip";
  WriteFile(target, "PK previous archive");
  // The "/html/" path answers with an HTML page whatever name is asked. A ".zip" target refuses it
  // (kDownloadRefused, not failed), and the old archive stays byte for byte.
  EXPECT_EQ(Fetch(Http("/html/tile.zip"), target), kDownloadRefused);
  EXPECT_EQ(ReadFile(target), "PK previous archive");
  EXPECT_EQ(gContentType.IsZip, 0);
  EXPECT_TRUE(Leftovers().empty());
  fs::path fresh = out_ / "fresh.zip";
  // With no earlier file, a refused download must not create the target at all.
  EXPECT_EQ(Fetch(Http("/html/fresh.zip"), fresh), kDownloadRefused);
  EXPECT_FALSE(fs::exists(fresh));
}

TEST_F(DownloadTest, HtmlPageForTextIsKept) {
  // For ".txt" and ".html" targets an HTML page is accepted content and saved as it came.
  for (const char* name : {"page.txt", "page.html"}) {
    fs::path target = out_ / name;
    EXPECT_EQ(Fetch(Http(std::string("/html/") + name), target), kDownloadOk) << name;
    EXPECT_EQ(ReadFile(target), "<html><body>Not here</body></html>");
  }
}

TEST_F(DownloadTest, PngForAJpgTargetBecomesJpeg) {
  fs::path target = out_ / "tile.jpg";
  EXPECT_EQ(Fetch(Http("/files/pic.png"), target), kDownloadOk);
  std::string bytes = ReadFile(target);
  ASSERT_GE(bytes.size(), 3u);
  // The saved file starts with FF D8 FF, the JPEG start marker, so the PNG was converted rather
  // than saved under a ".jpg" name.
  EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0xFF);
  EXPECT_EQ(static_cast<unsigned char>(bytes[1]), 0xD8);
  EXPECT_EQ(static_cast<unsigned char>(bytes[2]), 0xFF);
  EXPECT_EQ(gContentType.IsPng, 0);
  EXPECT_EQ(gContentType.IsJpeg, 1);
}

TEST_F(DownloadTest, PngForAJpegTargetIsRefused) {
  fs::path target = out_ / "tile.jpeg";
  // Only ".jpg" converts PNG data; ".jpeg" refuses it outright and writes nothing.
  EXPECT_EQ(Fetch(Http("/files/pic.png"), target), kDownloadRefused);
  EXPECT_FALSE(fs::exists(target));
}

TEST_F(DownloadTest, TruncatedTransferIsAFailure) {
  for (const char* name : {"truncated.zip", "truncated.txt"}) {
    SCOPED_TRACE(name);
    fs::path target = out_ / name;
    WriteFile(target, "PK the complete old copy");
    // A transfer cut short fails (kDownloadFailed) for zip and text targets alike. The old copy
    // must survive because the bytes went to a temporary file first.
    EXPECT_EQ(Fetch(Http(std::string("/") + name), target), kDownloadFailed);
    EXPECT_EQ(ReadFile(target), "PK the complete old copy");
    fs::path fresh = out_ / (std::string("new-") + name);
    EXPECT_EQ(Fetch(Http(std::string("/") + name), fresh), kDownloadFailed);
    EXPECT_FALSE(fs::exists(fresh));
    EXPECT_TRUE(Leftovers().empty());
  }
  // The failure is shown in the status line, each time for a second.
  bool shown = false;
  // Looks for the exact failure text anywhere in the recorded statuses, since later texts may
  // follow it.
  for (const std::string& s : statuses_) shown = shown || s == "*** Internetverbinding mislukt ***";
  EXPECT_TRUE(shown);
  EXPECT_TRUE(boxes_.empty());
  // Two names times two fetches make four failures, each pausing one second on the skipping clock,
  // so at least 4.0 seconds are skipped.
  EXPECT_GE(clock_.skipped(), 4.0);
}

TEST_F(DownloadTest, TruncatedTransferWithErrorBoxes) {
  fs::path target = out_ / "t.zip";
  // A fourth argument of 1 turns the failure into one message box.
  EXPECT_EQ(DownloadFile(Http("/truncated.zip"), target.string(), "x", 1, 1, 0), kDownloadFailed);
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_NE(boxes_[0].find("Onmogelijk kaart op te halen"), std::string::npos);
  EXPECT_EQ(clock_.skipped(), 0.0);  // the box takes the place of the pause
}

TEST_F(DownloadTest, EmptyReplyIsAFailure) {
  fs::path target = out_ / "empty.txt";
  // A reply with no bytes counts as a failure: no empty target file is created.
  EXPECT_EQ(Fetch(Http("/empty.txt"), target), kDownloadFailed);
  EXPECT_FALSE(fs::exists(target));
  EXPECT_TRUE(Leftovers().empty());
}

TEST_F(DownloadTest, ErrorStatusIsNotSaved) {
  fs::path missing = out_ / "missing.zip";
  // A missing file on the server is refused, while a server error on "/error500.txt" fails and
  // pauses with the status text. The two outcomes are told apart by the return code.
  EXPECT_EQ(Fetch(Http("/files/no-such-tile.zip"), missing), kDownloadRefused);
  EXPECT_FALSE(fs::exists(missing));
  fs::path broken = out_ / "broken.txt";
  EXPECT_EQ(Fetch(Http("/error500.txt"), broken), kDownloadFailed);
  EXPECT_FALSE(fs::exists(broken));
  // One failure shown in the status line means at least one skipped second.
  EXPECT_GE(clock_.skipped(), 1.0);  // the failure stood in the status line
  EXPECT_TRUE(Leftovers().empty());
}

TEST_F(DownloadTest, RedirectIsFollowed) {
  fs::path target = out_ / "r.txt";
  // The redirect ends at hello.txt, so the saved bytes are that file's.
  EXPECT_EQ(Fetch(Http("/redirect.txt"), target), kDownloadOk);
  EXPECT_EQ(ReadFile(target), "hello world\n");
}

TEST_F(DownloadTest, DeadServerIsAFailure) {
  // A port of our own that nobody listens on any more.
  int port = 0;
  {
    // The server is started and destroyed inside this block, so its port was valid a moment ago
    // and now has no listener.
    LoopbackServer gone("proxy", "");
    port = gone.port();
  }
  fs::path target = out_ / "x.txt";
  EXPECT_EQ(Fetch("http://127.0.0.1:" + std::to_string(port) + "/x.txt", target), kDownloadFailed);
  EXPECT_FALSE(fs::exists(target));
  // The last status text is the failure text, so nothing overwrote it after the failed connection.
  EXPECT_EQ(statuses_.back(), "*** Internetverbinding mislukt ***");
  EXPECT_GE(clock_.skipped(), 1.0);
}

TEST_F(DownloadTest, StopDuringTransfer) {
  fs::path target = out_ / "endless.bin";
  WriteFile(target, "previous");
  int reports = 0;
  onStatus_ = [&](const std::string& text) {
    // A text ending in 'k' is a kilobyte report, the first shown after more than 1000 bytes.
    // StopTask is called on the first one only, while the transfer is still running.
    if (text.size() > 1 && text.back() == 'k' && ++reports == 1) StopTask();
  };
  // It announces a terabyte: limits that allow it, so only Stop ends it.
  EXPECT_EQ(Fetch(Http("/endless.bin"), target, "endless", {int64_t{1} << 41, 3600}), kDownloadRefused);
  // Stop ends task 19 too, so gBusy is back at 0 without EndTask. The result is kDownloadRefused,
  // not a failure.
  EXPECT_EQ(gBusy, 0);
  // Exactly one kilobyte report means no transfer progress was shown after the stop.
  EXPECT_EQ(reports, 1);
  EXPECT_EQ(ReadFile(target), "previous");
  EXPECT_TRUE(Leftovers().empty());
  EXPECT_TRUE(boxes_.empty());
}

// The end of a task closes the session; asked for by a window event during a
// transfer, the close waits for the transfer's end.
TEST_F(DownloadTest, SessionClosedDuringATransferClosesWhenItEnds) {
  fs::path target = out_ / "big.bin";
  int closes = 0;
  onStatus_ = [&](const std::string& text) {
    // The session close is requested during the first kilobyte report, in the middle of the
    // 300000-byte transfer, which must still finish whole.
    if (text.size() > 1 && text.back() == 'k' && ++closes == 1) CloseInternetSession();
  };
  EXPECT_EQ(Fetch(Http("/files/big.bin"), target), kDownloadOk);
  EXPECT_GT(closes, 0);
  EXPECT_EQ(ReadFile(target), std::string(300000, 'g'));
  onStatus_ = nullptr;
  // Closed after the transfer: the next download opens a session with the
  // proxy now set.
  gProxyName = "127.0.0.1:" + std::to_string(proxy_->port());
  fs::path proxied = out_ / "p.txt";
  // The ".invalid" name never resolves. The proxy answers it, which shows that the next download
  // opened a new session that picked up gProxyName.
  EXPECT_EQ(Fetch("http://tiles.example.invalid/t/3.txt", proxied), kDownloadOk);
  // rfind with start 0 is a prefix test. The proxy body also carries the user agent after the URL.
  EXPECT_EQ(ReadFile(proxied).rfind("PROXIED http://tiles.example.invalid/t/3.txt", 0), 0u);
}

TEST_F(DownloadTest, NothingRunsOutsideATask) {
  fs::path target = out_ / "hello.txt";
  // With the last two flags 0 and no task running, the download is refused and creates no file.
  EXPECT_EQ(DownloadFile(Http("/files/hello.txt"), target.string(), "", 0, 0, 0), kDownloadRefused);
  EXPECT_FALSE(fs::exists(target));
  // Inside the caller's own task it runs, and leaves task and status alone.
  BeginTask(kTaskMergePictures);
  statuses_.clear();
  EXPECT_EQ(DownloadFile(Http("/files/b1500.txt"), target.string(), "", 0, 0, 1), kDownloadOk);
  EXPECT_EQ(gBusy, 10);
  EXPECT_TRUE(statuses_.empty());
  EndTask();
}

TEST_F(DownloadTest, StatusShowsLabelAndKilobytes) {
  // The label is the task's status text followed directly by the caption.
  const std::string label = "Bestand van internet halen...Versie";
  fs::path target = out_ / "b.txt";
  EXPECT_EQ(Fetch(Http("/files/b1500.txt"), target, "Versie"), kDownloadOk);
  EXPECT_NE(std::find(statuses_.begin(), statuses_.end(), label), statuses_.end());
  // 1500 bytes end with the label plus two spaces and "1k", since 1500 / 1000 is 1 in whole
  // kilobytes.
  EXPECT_EQ(statuses_.back(), label + "  1k");
  EndTask();
  statuses_.clear();
  EXPECT_EQ(Fetch(Http("/files/b999.txt"), target, "Versie"), kDownloadOk);
  // 999 bytes never pass 1000, so the last text is the bare label.
  EXPECT_EQ(statuses_.back(), label);
  EndTask();
}

TEST_F(DownloadTest, StatusTextTable) {
  struct Case {
    int64_t bytes;
    std::string text;
  } cases[] = {{0, "L"}, {999, "L"}, {1000, "L"}, {1001, "L  1k"}, {1500, "L  1k"}, {12345, "L  12k"}, {2000000, "L  2000k"}};
  for (const Case& c : cases) EXPECT_EQ(DownloadStatusText("L", c.bytes), c.text) << c.bytes;
}

TEST_F(DownloadTest, UserAgentIsSent) {
  gUserAgent = "KestavoTest/1.0";
  // The agent is taken when a session opens, so the session is closed to make the new agent count.
  // "/ua" answers with the agent it received.
  CloseInternetSession();
  fs::path target = out_ / "ua.txt";
  EXPECT_EQ(Fetch(Http("/ua"), target), kDownloadOk);
  EXPECT_EQ(ReadFile(target), "KestavoTest/1.0");
}

TEST_F(DownloadTest, ProxyIsUsedAndChangesThroughTheSessionClose) {
  gProxyName = "127.0.0.1:" + std::to_string(proxy_->port());
  gUserAgent = "ProxyAgent";
  CloseInternetSession();
  fs::path target = out_ / "p.txt";
  // The proxy answers itself; the name is never looked up.
  EXPECT_EQ(Fetch("http://tiles.example.invalid/t/1.txt", target), kDownloadOk);
  // The proxy reply names the full URL and the agent it received.
  EXPECT_EQ(ReadFile(target), "PROXIED http://tiles.example.invalid/t/1.txt UA=ProxyAgent");
  // Settings changed without closing the session: the open session keeps its own.
  gProxyName.clear();
  EXPECT_EQ(Fetch("http://tiles.example.invalid/t/2.txt", target), kDownloadOk);
  EXPECT_EQ(ReadFile(target), "PROXIED http://tiles.example.invalid/t/2.txt UA=ProxyAgent");
  CloseInternetSession();
  // After the close, a new session without the proxy fetches straight from the HTTP server.
  EXPECT_EQ(Fetch(Http("/files/hello.txt"), target), kDownloadOk);
  EXPECT_EQ(ReadFile(target), "hello world\n");
}

TEST_F(DownloadTest, FtpPassiveAndActive) {
  // Every proxy flag value from 3 down to 0 must fetch the archive intact over FTP.
  for (int16_t flag : {int16_t{3}, int16_t{1}, int16_t{2}, int16_t{0}}) {
    SCOPED_TRACE(flag);
    gProxyFlag = flag;
    fs::path target = out_ / ("ftp" + std::to_string(flag) + ".zip");
    EXPECT_EQ(Fetch(Ftp("/files/tile.zip"), target), kDownloadOk);
    EXPECT_EQ(ReadFile(target), ReadFile(std::string(KSV_TEST_DATA) + "/srtm3/N41E001.hgt.zip"));
  }
}

TEST_F(DownloadTest, FtpMissingFile) {
  fs::path target = out_ / "none.zip";
  // A missing FTP file is refused like a missing HTTP file, and no temporary file stays behind.
  EXPECT_EQ(Fetch(Ftp("/files/none.zip"), target), kDownloadRefused);
  EXPECT_FALSE(fs::exists(target));
  EXPECT_TRUE(Leftovers().empty());
}

TEST_F(DownloadTest, DirectFtpBypassesTheProxy) {
  gProxyName = "127.0.0.1:" + std::to_string(proxy_->port());
  gProxyFlag = 3;
  CloseInternetSession();
  fs::path target = out_ / "direct.txt";
  // With the proxy set and flag 3, the FTP download still arrives as the plain file. A proxied
  // answer would start with "PROXIED".
  EXPECT_EQ(Fetch(Ftp("/files/hello.txt"), target), kDownloadOk);
  EXPECT_EQ(ReadFile(target), "hello world\n");
}

TEST_F(DownloadTest, LocalPathsAreCopied) {
  fs::path source = out_ / "Source Folder";
  fs::create_directories(source);
  // The file is named "Tile.ZIP", but it is asked for as "tile.zip" with backslashes. The copy
  // must find it despite the different case and separators.
  WriteFile(source / "Tile.ZIP", "PK local archive");
  std::string programPath = (source / "tile.zip").string();
  for (char& c : programPath)
    if (c == '/') c = '\\';
  fs::path target = out_ / "copy.zip";
  // The flags are preset to PNG so that an unchanged value afterwards shows the local copy did not
  // run the content detection.
  gContentType = ContentTypeFlags{};
  gContentType.IsPng = 1;
  EXPECT_EQ(Fetch(programPath, target), kDownloadOk);
  EXPECT_EQ(ReadFile(target), "PK local archive");
  EXPECT_EQ(gContentType.IsPng, 1);  // a local copy leaves the flags alone
  // The same source under its plain forward-slash path copies too.
  EXPECT_EQ(Fetch((source / "tile.zip").string(), out_ / "copy2.zip"), kDownloadOk);
  // A missing source leaves the target untouched.
  WriteFile(target, "keep");
  EXPECT_EQ(Fetch((source / "missing.zip").string(), target), kDownloadRefused);
  EXPECT_EQ(ReadFile(target), "keep");
  EXPECT_TRUE(Leftovers().empty());
}

TEST_F(DownloadTest, OtherSchemesAreRefusedWithoutTraffic) {
  for (const char* url : {"smb://server/share/tile.zip", "file:///etc/hostname", "gopher://127.0.0.1/x",
                          "ldap://127.0.0.1/x"}) {
    SCOPED_TRACE(url);
    fs::path target = out_ / "x.zip";
    // Other schemes fail (kDownloadFailed, not refused) before any connection, with the failure
    // text as the last status.
    EXPECT_EQ(Fetch(url, target), kDownloadFailed);
    EXPECT_FALSE(fs::exists(target));
    EXPECT_EQ(statuses_.back(), "*** Internetverbinding mislukt ***");
  }
  // Four refused addresses, each with a one-second pause, give at least 4.0 skipped seconds.
  EXPECT_GE(clock_.skipped(), 4.0);
}

TEST_F(DownloadTest, AddressKinds) {
  struct Case {
    std::string url;
    int kind;
  } cases[] = {
      {"http://a/b", 1},       {"HTTP://A/B", 1},         {"https://a/b", 1},      {"ftp://a/b", 1},
      {"Ftp://a/b", 1},        {"smb://a/b", -1},         {"smb:/a", -1},          {"file:///a", -1},
      {"mailto:x@y", -1},      {"C:\\tiles\\a.zip", 0},   {"c:/tiles/a.zip", 0},   {"/tmp/a.zip", 0},
      {"tiles/a.zip", 0},      {"\\\\server\\share\\a", 0}, {"", 0},               {"ht tp://x", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(DownloadAddressKind(c.url), c.kind) << c.url;
}

TEST_F(DownloadTest, ContentCheckTable) {
  const std::string png = "\x89PNG";
  const std::string jpeg = "\xFF\xD8\xFF\xE0";
  struct Case {
    std::string name, head;
    bool ok, convert;
  } cases[] = {
      {"a.jpg", png, true, true},        {"a.JPG", jpeg, true, false},     {"a.jpeg", png, false, false},
      {"a.jpeg", jpeg, true, false},     {"a.png", jpeg, false, false},    {"a.png", png, true, false},
      {"a.gif", "GIF89a", true, false},  {"a.gif", png, false, false},     {"a.zip", "PK\x03\x04", true, false},
      {"a.hgt.zip", "<ht", false, false}, {"a.txt", "<ht", true, false},   {"a.html", "<ht", true, false},
      {"a.jpg", std::string("\xFF\xD8\x00", 3), false, false},            {"a.zip", "P", false, false},
      {"a.lcv", "", true, false},
  };
  for (const Case& c : cases) {
    bool convert = false;
    EXPECT_EQ(CheckDownloadContent(c.name, c.head, convert), c.ok) << c.name << " " << c.head;
    EXPECT_EQ(convert, c.convert) << c.name;
  }
  bool convert = false;
  // Besides returning the verdict, the check records the kind the file will have after conversion:
  // JPEG, not PNG.
  CheckDownloadContent("x.jpg", png, convert);
  EXPECT_EQ(gContentType.IsPng, 0);
  EXPECT_EQ(gContentType.IsJpeg, 1);
}

TEST_F(DownloadTest, SingleByteFileChecksWhatItCan) {
  fs::path text = out_ / "one.txt";
  EXPECT_EQ(Fetch(Http("/files/one.txt"), text), kDownloadOk);
  EXPECT_EQ(ReadFile(text), "P");
  fs::path zip = out_ / "one.zip";
  // The one byte "P" is fine as text but fails the zip check, so the ".zip" target is never
  // created.
  EXPECT_EQ(Fetch(Http("/files/one.txt"), zip), kDownloadRefused);
  EXPECT_FALSE(fs::exists(zip));
}

TEST_F(DownloadTest, FixedTexts) {
  EXPECT_EQ(FetchingText(), "Ophalen van Internet ... ");
  ShowFetchFailure();
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0], "Onmogelijk kaart op te halen\r\nKonbtroleer de verbinding met internet");
}

}  // namespace

namespace {
// True when any recorded text contains the part as a substring, so status decorations around it
// don't matter.
bool Shown(const std::vector<std::string>& texts, const std::string& part) {
  return std::any_of(texts.begin(), texts.end(), [&](const std::string& t) { return t.find(part) != std::string::npos; });
}
}  // namespace

TEST_F(DownloadTest, SizeLimitStopsTheTransfer) {
  struct Row {
    const char* what;
    std::string url;
    int64_t maxBytes;
    int16_t result;
    int64_t bytesAtMost;  // bytes kept by the engine
  };
  const std::string local = (*root_ / "srv" / "files" / "big.bin").string();
  // Each row restores the old target first. bytesAtMost bounds what the engine reports as kept,
  // not what the server sent.
  const std::vector<Row> rows = {
      // No length declared: stopped when the bound is reached.
      {"endless without length", Http("/endless-nolength.bin"), 100000, kDownloadFailed, 100000},
      // A declared length past the bound: refused before any byte is kept.
      {"declared terabyte", Http("/endless.bin"), 100000, kDownloadFailed, 0},
      {"declared one byte too many", Http("/files/big.bin"), 299999, kDownloadFailed, 0},
      {"exactly the bound", Http("/files/big.bin"), 300000, kDownloadOk, 300000},
      {"ftp past the bound", Ftp("/files/big.bin"), 299999, kDownloadFailed, 299999},
      {"ftp within the bound", Ftp("/files/big.bin"), 300000, kDownloadOk, 300000},
      {"local copy past the bound", local, 299999, kDownloadFailed, 299999},
      {"local copy within the bound", local, 300000, kDownloadOk, 300000},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    statuses_.clear();
    fs::path target = out_ / "limited.bin";
    WriteFile(target, "the complete old copy");
    EXPECT_EQ(Fetch(row.url, target, "x", {row.maxBytes, 600}), row.result);
    const DownloadReport report = LastDownloadReport();
    EXPECT_LE(report.bytes, row.bytesAtMost);
    if (row.result == kDownloadOk) {
      EXPECT_EQ(report.stop, DownloadStop::kNone);
      EXPECT_EQ(fs::file_size(target), 300000u);
    } else {
      EXPECT_EQ(report.stop, DownloadStop::kTooLarge);
      EXPECT_EQ(ReadFile(target), "the complete old copy");
      // The message states the bound in bytes, because 100000 and 299999 are not whole kilobytes
      // or megabytes (see LimitTexts).
      EXPECT_TRUE(Shown(statuses_, "*** Download gestopt: groter dan " + std::to_string(row.maxBytes) + " bytes ***"));
    }
    EXPECT_TRUE(Leftovers().empty());
  }
  EXPECT_TRUE(boxes_.empty());
  EndTask();
}

TEST_F(DownloadTest, SizeLimitInAMessageBox) {
  fs::path target = out_ / "t.bin";
  // 1 << 20 is 1048576 bytes, shown in the box as "1 MB". The box replaces the status text and the
  // pause.
  EXPECT_EQ(DownloadFile(Http("/endless-nolength.bin"), target.string(), "x", 1, 1, 0, {1 << 20, 600}),
            kDownloadFailed);
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0], "Download gestopt: groter dan 1 MB");
  EXPECT_FALSE(fs::exists(target));
  EXPECT_EQ(clock_.skipped(), 0.0);
}

TEST_F(DownloadTest, TimeLimitStopsASlowServer) {
  // The clock moves five seconds each time it is read: the server sends two
  // bytes at a time, never stalling, so only the whole-transfer limit ends it.
  // Started just before midnight too, where the clock starts again at 0.
  for (double start : {3600.0, 86400.0 - 20}) {
    SCOPED_TRACE(start);
    statuses_.clear();
    double now = start;
    // The current seams are copied, so only the timer and sleep change for this run.
    EventLoopSeams seams = CurrentEventLoopSeams();
    seams.timer = [&] {
      now += 5;
      if (now >= 86400) now -= 86400;
      return now;
    };
    // Sleeping is skipped, so the run takes no real time.
    seams.sleep = [](int) {};
    ksv::SeamGuard<EventLoopSeams> clock(SetEventLoopSeams, seams);
    fs::path target = out_ / "slow.bin";
    // 1 << 20 bytes keeps the size limit out of reach of the two-byte trickle, leaving the
    // 60-second limit to stop it.
    EXPECT_EQ(Fetch(Http("/trickle.bin"), target, "slow", {1 << 20, 60}), kDownloadFailed);
    EXPECT_EQ(LastDownloadReport().stop, DownloadStop::kTooLong);
    EXPECT_LT(LastDownloadReport().bytes, 1 << 20);
    EXPECT_FALSE(fs::exists(target));
    EXPECT_TRUE(Leftovers().empty());
    EXPECT_TRUE(Shown(statuses_, "*** Download gestopt: duurt langer dan 60 s ***"));
  }
  EndTask();
}

TEST_F(DownloadTest, ObserverSeesTheBytesKept) {
  for (const std::string& url : {Http("/files/hello.txt"), Ftp("/files/hello.txt"),
                                 (*root_ / "srv" / "files" / "hello.txt").string()}) {
    SCOPED_TRACE(url);
    std::string seen;
    fs::path target = out_ / "seen.txt";
    // The observer receives each chunk kept, over HTTP, FTP and a local copy alike. The appended
    // chunks must equal the file.
    EXPECT_EQ(DownloadFile(url, target.string(), "x", 0, 1, 0, kUpdateTextLimits,
                           [&](const char* data, size_t n) { seen.append(data, n); }),
              kDownloadOk);
    EXPECT_EQ(seen, "hello world\n");
    // "hello world\n" is 12 bytes, and the report counts the same bytes the observer saw.
    EXPECT_EQ(LastDownloadReport().bytes, 12);
  }
  EndTask();
}

using testpics::JpegDeclaring;
using testpics::PngDeclaring;

// A map tile is checked against the tile side from its header before the
// target takes it, whatever its format, and before PNG data for a ".jpg"
// target is converted: a tile declaring more is refused with the picture
// files' message naming the address, shown as the limits are, and leaves
// neither a file nor a converted copy. The same bytes under limits without a
// picture bound are kept as they came (nothing decodes them).
TEST_F(DownloadTest, AMapTileIsCheckedAgainstTheTileSideBeforeAnythingDecodesIt) {
  const fs::path files = *root_ / "srv" / "files";
  // PNG and JPEG files whose headers declare 12000 pixels a side. The test reads only their
  // headers.
  WriteFile(files / "big16.png", PngDeclaring(12000, 16));
  WriteFile(files / "big.jpg", JpegDeclaring(12000));
  WriteFile(files / "tile.png", PngBytes());
  WriteFile(files / "page.html", "<html>no tile</html>");
  // The expected text puts the map-tile bound at 256 x 256 and repeats the declared 12000 x 12000.
  const std::string tooLarge = " (12000 x 12000 beeldpunten, ten hoogste 256 x 256)";
  struct Row {
    const char* what;
    std::string url;
    const char* target;
    DownloadLimits limits;
    int16_t errorBoxes;
    int16_t result;
    std::string said;  // in the status line (between "*** ") or the message box; "" for nothing
  };
  const std::string local = (files / "big16.png").string();
  // Under map-tile limits, anything that is not a recognised picture is refused, even for a ".bin"
  // target. Default limits keep the oversized PNG untouched.
  const std::vector<Row> rows = {
      {"16-bit PNG for a JPEG tile", Http("/files/big16.png"), "t.jpg", kMapTileLimits, 0, kDownloadRefused,
       "Afbeelding te groot: " + Http("/files/big16.png") + tooLarge},
      {"16-bit PNG for a PNG tile", Http("/files/big16.png"), "t.png", kMapTileLimits, 0, kDownloadRefused,
       "Afbeelding te groot: " + Http("/files/big16.png") + tooLarge},
      {"JPEG tile", Http("/files/big.jpg"), "t.jpg", kMapTileLimits, 0, kDownloadRefused,
       "Afbeelding te groot: " + Http("/files/big.jpg") + tooLarge},
      {"over ftp", Ftp("/files/big.jpg"), "t.jpg", kMapTileLimits, 0, kDownloadRefused,
       "Afbeelding te groot: " + Ftp("/files/big.jpg") + tooLarge},
      {"in a message box", Http("/files/big16.png"), "t.png", kMapTileLimits, 1, kDownloadRefused,
       "Afbeelding te groot: " + Http("/files/big16.png") + tooLarge},
      {"local copy", local, "t.png", kMapTileLimits, 0, kDownloadRefused, "Afbeelding te groot: " + local + tooLarge},
      {"no picture for a tile", Http("/files/page.html"), "t.bin", kMapTileLimits, 0, kDownloadRefused,
       Http("/files/page.html") + " afbeelding werd niet herkend"},
      {"a tile that fits", Http("/files/tile.png"), "t.jpg", kMapTileLimits, 0, kDownloadOk, ""},
      {"no picture bound", Http("/files/big16.png"), "t.png", DownloadLimits{}, 0, kDownloadOk, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    statuses_.clear();
    boxes_.clear();
    const fs::path target = out_ / row.target;
    // The targets t.jpg and t.png are reused across rows, so each is removed first and the exists
    // check reflects this row only.
    fs::remove(target);
    EXPECT_EQ(DownloadFile(row.url, target.string(), "x", row.errorBoxes, 1, 0, row.limits), row.result);
    EXPECT_EQ(fs::exists(target), row.result == kDownloadOk);
    EXPECT_TRUE(Leftovers().empty());
    if (row.said.empty()) {
      EXPECT_TRUE(boxes_.empty());
      EXPECT_FALSE(Shown(statuses_, "***"));
    } else if (row.errorBoxes) {
      // With boxes on, exactly one box holds the message, without the asterisks the status line
      // adds.
      EXPECT_EQ(boxes_, std::vector<std::string>{row.said});
    } else {
      EXPECT_TRUE(boxes_.empty());
      EXPECT_TRUE(Shown(statuses_, "*** " + row.said + " ***"));
    }
  }
  // The tile that fits arrived as JPEG; the unbounded copy is the PNG as served.
  EXPECT_EQ(FreeImage_GetFileType((out_ / "t.jpg").c_str(), 0), FIF_JPEG);
  EXPECT_EQ(ReadFile(out_ / "t.png"), PngDeclaring(12000, 16));
  // An old tile stays as it was when the new one is refused.
  WriteFile(out_ / "old.jpg", "the complete old tile");
  // The oversized JPEG is refused, and the existing tile file must keep its content.
  EXPECT_EQ(DownloadFile(Http("/files/big.jpg"), (out_ / "old.jpg").string(), "x", 0, 1, 0, kMapTileLimits),
            kDownloadRefused);
  EXPECT_EQ(ReadFile(out_ / "old.jpg"), "the complete old tile");
  EndTask();
}

TEST_F(DownloadTest, LimitTexts) {
  // 8 << 20 gives "8 MB" and 64 << 10 gives "64 kB". 1000, not a multiple of 1024, stays in bytes.
  EXPECT_EQ(TooLargeText(8 << 20), "Download gestopt: groter dan 8 MB");
  EXPECT_EQ(TooLargeText(64 << 10), "Download gestopt: groter dan 64 kB");
  EXPECT_EQ(TooLargeText(1000), "Download gestopt: groter dan 1000 bytes");
  // 300 seconds reads "5 min", while 60 and 90 stay in seconds.
  EXPECT_EQ(TooLongText(300), "Download gestopt: duurt langer dan 5 min");
  EXPECT_EQ(TooLongText(60), "Download gestopt: duurt langer dan 60 s");
  EXPECT_EQ(TooLongText(90), "Download gestopt: duurt langer dan 90 s");
}

TEST_F(DownloadTest, ATargetThatCannotBeWrittenIsReportedAsSuch) {
  // Each row runs in a child process, some under a file-size limit (its
  // signal ignored, as the programs do): the report tells a write that
  // failed from a transfer that failed.
  struct Row {
    std::string what;
    std::string path;  // the file to fetch
    fs::path target;
    rlim_t fileSizeLimit;  // 0: none
    int16_t result;
    DownloadStop stop;
  };
  // A 100000-byte file-size limit stops the 300000-byte write. A missing folder fails the write as
  // well. A missing server file is refused with no write stop.
  const std::vector<Row> rows = {
      {"whole", "/files/big.bin", out_ / "whole.bin", 0, kDownloadOk, DownloadStop::kNone},
      {"past the file-size limit", "/files/big.bin", out_ / "limited.bin", 100000, kDownloadFailed,
       DownloadStop::kWriteFailed},
      {"no folder for the target", "/files/hello.txt", out_ / "no such folder" / "hello.txt", 0, kDownloadFailed,
       DownloadStop::kWriteFailed},
      {"missing on the server", "/files/no-such-file.txt", out_ / "missing.txt", 0, kDownloadRefused,
       DownloadStop::kNone},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // Each row runs in a child process, so the file-size limit stays out of the test process. The
    // child passes back result and stop reason as one "result stop" text.
    const LimitedChildRun run = RunUnderFileSizeLimit(row.fileSizeLimit, [&] {
      const int result = Fetch(Http(row.path), row.target);
      return std::to_string(result) + " " + std::to_string(static_cast<int>(LastDownloadReport().stop));
    });
    // A child killed by a signal or failing to exit normally would leave its text unusable, so the
    // row stops here.
    ASSERT_TRUE(run.ExitedCleanly()) << run.status;
    EXPECT_EQ(run.said, std::to_string(row.result) + " " + std::to_string(static_cast<int>(row.stop)));
    // Only a whole download leaves a target: a write cut off by the limit leaves neither the
    // target nor a temporary file.
    EXPECT_EQ(fs::exists(row.target), row.result == kDownloadOk);
    EXPECT_TRUE(Leftovers().empty());
  }
}
