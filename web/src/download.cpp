// The download engine over libcurl.
#include "web/download.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <mutex>
#include <vector>

#include "core/globals.h"
#include "core/helpers.h"
#include "core/picfiles.h"
#include "core/pixels.h"
#include "core/text.h"
#include "core/task.h"
#include "core/ui.h"
#include "platform/codepage.h"
#include "platform/paths.h"

ContentTypeFlags gContentType;

namespace {

DownloadReport gLastReport;

namespace fs = std::filesystem;

constexpr size_t kBlockSize = 1024;          // the unit of progress and reports
constexpr long kConnectTimeout__s = 30;
constexpr long kStallTime__s = 60;           // abort when nothing arrives this long

std::string Tr(const std::string& text) { return Translate(text); }

std::string FailureText() { return "*** " + Tr("Internetverbinding mislukt") + " ***"; }

// Lets window events run while a transfer runs (Stop arrives this way).
void Yield() { DoEvents(); }

// The shared session: one curl handle kept between downloads, so connections
// are reused; the proxy and user agent are taken when it is opened.
struct Session {
  CURL* curl = nullptr;
  std::string proxy;
  std::string userAgent;
};
Session gSession;
// Transfers running on the session now (a window event during one may end a
// task, whose close then waits for the transfer's end).
int gTransfersRunning = 0;
bool gCloseAfterTransfer = false;

bool OpenSession() {
  if (gSession.curl) return true;
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  gSession.curl = curl_easy_init();
  if (!gSession.curl) return false;
  gSession.proxy = gProxyName;
  gSession.userAgent = gUserAgent;
  return true;
}

// A file being received beside its target; removed unless committed.
class TempTarget {
 public:
  explicit TempTarget(const std::string& target) : target_(target) {}
  ~TempTarget() { Discard(); }
  bool Create() {
    fs::path t(target_);
    fs::path dir = t.parent_path();
    std::string pattern = ((dir.empty() ? fs::path(".") : dir) / ("." + t.filename().string() + ".dl-XXXXXX")).string();
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    int fd = mkstemp(buf.data());
    if (fd < 0) return false;
    file_ = fdopen(fd, "wb");
    if (!file_) {
      close(fd);
      unlink(buf.data());
      return false;
    }
    path_ = buf.data();
    return true;
  }
  const std::string& path() const { return path_; }
  bool Write(const char* data, size_t n) { return file_ && std::fwrite(data, 1, n, file_) == n; }
  bool Close() {
    if (!file_) return true;
    bool ok = std::fflush(file_) == 0;
    ok = (std::fclose(file_) == 0) && ok;
    file_ = nullptr;
    return ok;
  }
  // Closes and renames over the target.
  bool Commit() {
    if (!Close()) return false;
    std::error_code ec;
    fs::rename(path_, target_, ec);
    if (ec) return false;
    path_.clear();
    return true;
  }
  void Discard() {
    if (file_) {
      std::fclose(file_);
      file_ = nullptr;
    }
    if (!path_.empty()) {
      unlink(path_.c_str());
      path_.clear();
    }
  }

 private:
  std::string target_;
  std::string path_;
  std::FILE* file_ = nullptr;
};

// State of one transfer, shared with the curl callbacks.
struct Transfer {
  TempTarget* temp = nullptr;
  std::string fileName;      // as the caller named it (content check)
  std::string label;         // status label
  bool showStatus = false;
  bool inTask = false;
  int64_t total = 0;         // bytes received
  int64_t blocks = 0;        // whole 1024-byte blocks counted so far
  double progress = 0;       // progress counter against 100
  double lastReport = 0;     // time of day of the last report
  bool checked = false;      // the content check has run
  std::string head;          // first bytes, until the check runs
  bool pngToJpeg = false;
  bool refused = false;      // content check failed
  bool stopped = false;      // the user stopped the task
  bool writeFailed = false;  // the temporary file could not be written
  DownloadLimits limits;
  const DownloadObserver* observer = nullptr;
  double start = 0;          // Timer() when the transfer began
  bool tooLarge = false;     // more bytes than limits.maxBytes
  bool tooLong = false;      // longer than limits.maxSeconds
};

// Seconds since the transfer began (Timer() starts again at midnight).
double Elapsed(const Transfer& t) {
  double elapsed = Timer() - t.start;
  if (elapsed < 0) elapsed += 86400;
  return elapsed;
}

// True when the transfer has run out of time (and notes it).
bool OutOfTime(Transfer& t) {
  if (Elapsed(t) > t.limits.maxSeconds) t.tooLong = true;
  return t.tooLong;
}

// Keeps one block: the size bound, the file, the observer.
bool Keep(Transfer& t, const char* data, size_t n) {
  if (t.total + static_cast<int64_t>(n) > t.limits.maxBytes) {
    t.tooLarge = true;
    return false;
  }
  if (!t.temp->Write(data, n)) {
    t.writeFailed = true;
    return false;
  }
  if (t.observer && *t.observer) (*t.observer)(data, n);
  return true;
}

// One more block arrived; received is the byte count up to its end.
void AdvanceProgress(Transfer& t, int64_t received) {
  if (t.progress < 30) t.progress += 1;
  else if (t.progress < 60) t.progress += 0.1;
  else if (t.progress < 90) t.progress += 0.01;
  else t.progress += 0.001;
  double now = Timer();
  if (std::fabs(now - t.lastReport) > 1.0) {
    t.lastReport = now;
    if (!t.inTask) {
      if (t.showStatus && received > 1000) SetStatus(DownloadStatusText(t.label, received));
      SetProgress(static_cast<float>(t.progress));
    }
  }
}

bool RunContentCheck(Transfer& t) {
  t.checked = true;
  if (!CheckDownloadContent(t.fileName, t.head, t.pngToJpeg)) {
    t.refused = true;
    return false;
  }
  return true;
}

size_t OnData(char* data, size_t size, size_t nmemb, void* user) {
  Transfer& t = *static_cast<Transfer*>(user);
  const size_t n = size * nmemb;
  if (gBusy <= 0) {
    t.stopped = true;
    return 0;
  }
  if (OutOfTime(t) || !Keep(t, data, n)) return 0;
  if (!t.checked) {
    t.head.append(data, std::min(n, size_t{3} - std::min(size_t{3}, t.head.size())));
    if (t.head.size() >= 3 && !RunContentCheck(t)) return 0;
  }
  // Progress counts 1024-byte blocks as they complete (a last short block
  // is counted at the end of the transfer).
  t.total += static_cast<int64_t>(n);
  while (t.blocks < t.total / static_cast<int64_t>(kBlockSize)) {
    ++t.blocks;
    AdvanceProgress(t, t.blocks * static_cast<int64_t>(kBlockSize));
  }
  Yield();
  if (gBusy <= 0) {
    t.stopped = true;
    return 0;
  }
  return n;
}

int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  Transfer& t = *static_cast<Transfer*>(user);
  Yield();
  if (gBusy <= 0) {
    t.stopped = true;
    return 1;
  }
  return OutOfTime(t) ? 1 : 0;
}

// Why a transfer was stopped or refused: in the status line (for a second)
// or in a message box.
void ReportRefusal(const std::string& text, bool errorBoxes) {
  if (errorBoxes) {
    MsgBoxU(text, vbExclamation);
  } else {
    SetStatus("*** " + text + " ***");
    Yield();
    WaitSeconds(1.0);
  }
}

// A transfer stopped at its limits.
void ReportLimit(const Transfer& t, bool errorBoxes) {
  ReportRefusal(t.tooLarge ? TooLargeText(t.limits.maxBytes) : TooLongText(t.limits.maxSeconds), errorBoxes);
}

// A transfer that must be a picture, closed but not yet committed: its
// header is read against the side bound before the target takes it (and so
// before PNG data is converted). Says why when it is refused.
bool PictureWithinSide(const TempTarget& temp, const std::string& url, const Transfer& t, bool errorBoxes) {
  if (t.limits.maxPictureSide <= 0) return true;
  const std::string error = CheckPictureFile(temp.path(), t.limits.maxPictureSide, kPictureFormatByContent, url);
  if (error.empty()) return true;
  ReportRefusal(error, errorBoxes);
  return false;
}

void ReportOpenFailure(bool errorBoxes) {
  if (errorBoxes) {
    MsgBoxU(FailureText(), vbCritical);
  } else {
    SetStatus(FailureText());
    Yield();
    WaitSeconds(1.0);
  }
}

void ReportReadFailure(bool errorBoxes) {
  if (errorBoxes) {
    ShowFetchFailure();
  } else {
    SetStatus(FailureText());
    Yield();
    WaitSeconds(1.0);
  }
}

bool IsFtp(const std::string& url) { return cp::Lower(url.substr(0, 4)) == "ftp:"; }

int16_t FetchOnSession(const std::string& url, const std::string& fileName, Transfer& t, bool errorBoxes);

int16_t FetchFromNetwork(const std::string& url, const std::string& fileName, Transfer& t, bool errorBoxes) {
  ++gTransfersRunning;
  const int16_t result = FetchOnSession(url, fileName, t, errorBoxes);
  if (--gTransfersRunning == 0 && gCloseAfterTransfer) CloseInternetSession();
  return result;
}

int16_t FetchOnSession(const std::string& url, const std::string& fileName, Transfer& t, bool errorBoxes) {
  if (!OpenSession()) {
    ReportOpenFailure(errorBoxes);
    return kDownloadFailed;
  }
  TempTarget temp(paths::ResolvePath(fileName));
  if (!temp.Create()) {  // the destination cannot be created
    t.writeFailed = true;
    return kDownloadFailed;
  }
  t.temp = &temp;

  CURL* c = gSession.curl;
  curl_easy_reset(c);  // keeps the live connections
  curl_easy_setopt(c, CURLOPT_URL, url.c_str());
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https,ftp");
  curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https,ftp");
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(c, CURLOPT_MAXREDIRS, 10L);
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_FAILONERROR, 1L);
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, kConnectTimeout__s);
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, kStallTime__s);
  // A declared length above the bound is refused before the body comes.
  curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(t.limits.maxBytes));
  curl_easy_setopt(c, CURLOPT_USERAGENT, gSession.userAgent.c_str());
  // Fresh content every time (a cache may hold an older version file).
  struct curl_slist* headers = curl_slist_append(nullptr, "Cache-Control: no-cache");
  curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers);
  const bool ftp = IsFtp(url);
  const bool directFtp = ftp && ((gProxyFlag & kProxyDirectFtp) != 0 || IsWine());
  if (!gSession.proxy.empty()) {
    curl_easy_setopt(c, CURLOPT_PROXY, gSession.proxy.c_str());
    if (directFtp) curl_easy_setopt(c, CURLOPT_NOPROXY, "*");
  } else if (directFtp) {
    curl_easy_setopt(c, CURLOPT_NOPROXY, "*");
  }
  if (ftp && (gProxyFlag & kProxyPassiveFtp) == 0) curl_easy_setopt(c, CURLOPT_FTPPORT, "-");  // active FTP
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, OnData);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &t);
  curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, OnProgress);
  curl_easy_setopt(c, CURLOPT_XFERINFODATA, &t);
  curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);

  Yield();
  CURLcode rc = curl_easy_perform(c);
  curl_off_t declared = -1;
  curl_easy_getinfo(c, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &declared);
  long status = 0;
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
  curl_easy_reset(c);
  curl_slist_free_all(headers);

  if (t.stopped || gBusy <= 0) return kDownloadRefused;
  if (t.refused) return kDownloadRefused;
  if (rc == CURLE_FILESIZE_EXCEEDED) t.tooLarge = true;
  if (t.tooLarge || t.tooLong) {
    ReportLimit(t, errorBoxes);
    return kDownloadFailed;
  }
  if (t.writeFailed) return kDownloadFailed;
  if (rc == CURLE_HTTP_RETURNED_ERROR) {
    // The server answered, but not with the file.
    if (status == 404 || status == 410) return kDownloadRefused;
    ReportOpenFailure(errorBoxes);
    return kDownloadFailed;
  }
  if (rc == CURLE_REMOTE_FILE_NOT_FOUND) return kDownloadRefused;
  if (rc != CURLE_OK) {
    if (t.total > 0) ReportReadFailure(errorBoxes);
    else ReportOpenFailure(errorBoxes);
    return kDownloadFailed;
  }
  if (t.total == 0) return kDownloadFailed;  // an empty reply
  if (declared >= 0 && declared != t.total) {
    // Fewer (or more) bytes than the server announced: a broken transfer.
    ReportReadFailure(errorBoxes);
    return kDownloadFailed;
  }
  if (!t.checked && !RunContentCheck(t)) return kDownloadRefused;  // fewer than 3 bytes
  if (t.total % static_cast<int64_t>(kBlockSize) != 0) AdvanceProgress(t, t.total);
  if (!temp.Close()) {
    t.writeFailed = true;
    return kDownloadFailed;
  }
  if (!PictureWithinSide(temp, url, t, errorBoxes)) return kDownloadRefused;
  if (!temp.Commit()) {
    t.writeFailed = true;
    return kDownloadFailed;
  }
  return kDownloadOk;
}

int16_t CopyLocalFile(const std::string& source, const std::string& fileName, Transfer& t, bool errorBoxes) {
  std::string from = source;
  std::replace(from.begin(), from.end(), '/', '\\');
  from = paths::ResolvePath(from);
  std::error_code ec;
  if (!paths::IsOrdinaryFile(from)) return kDownloadRefused;
  const std::string target = paths::ResolvePath(fileName);
  TempTarget temp(target);
  if (!temp.Create()) return kDownloadRefused;
  t.temp = &temp;
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(std::fopen(from.c_str(), "rb"), &std::fclose);
  if (!in) return kDownloadRefused;
  std::vector<char> block(64 * 1024);
  while (true) {
    const size_t n = std::fread(block.data(), 1, block.size(), in.get());
    if (n == 0) break;
    if (!Keep(t, block.data(), n)) {
      if (t.tooLarge) {
        ReportLimit(t, errorBoxes);
        return kDownloadFailed;
      }
      return kDownloadRefused;
    }
    t.total += static_cast<int64_t>(n);
  }
  if (std::ferror(in.get())) return kDownloadRefused;
  if (gBusy <= 0) return kDownloadRefused;
  if (!temp.Close() || !PictureWithinSide(temp, source, t, errorBoxes)) return kDownloadRefused;
  if (!temp.Commit()) return kDownloadRefused;
  return fs::exists(target, ec) ? kDownloadOk : kDownloadRefused;
}

}  // namespace

int DownloadAddressKind(const std::string& url) {
  std::string lower = cp::Lower(url);
  if (lower.rfind("http://", 0) == 0 || lower.rfind("https://", 0) == 0 || lower.rfind("ftp://", 0) == 0)
    return 1;
  // A scheme is two or more letters (a single letter is a drive) before ":".
  size_t colon = lower.find(':');
  if (colon == std::string::npos || colon < 2) return 0;
  for (size_t i = 0; i < colon; ++i) {
    char c = lower[i];
    bool ok = std::isalpha(static_cast<unsigned char>(c)) ||
              (i > 0 && (std::isdigit(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.'));
    if (!ok) return 0;  // not a scheme: a path that holds a colon
  }
  return -1;
}

std::string DownloadStatusText(const std::string& label, int64_t totalBytes) {
  if (totalBytes <= 1000) return label;
  return label + "  " + std::to_string(totalBytes / 1000) + "k";
}

bool CheckDownloadContent(const std::string& fileName, const std::string& firstBlock, bool& pngToJpeg) {
  const unsigned char* h = reinterpret_cast<const unsigned char*>(firstBlock.data());
  const size_t n = firstBlock.size();
  gContentType.IsJpeg = (n >= 3 && h[0] == 0xFF && h[1] == 0xD8 && h[2] == 0xFF) ? 1 : 0;
  gContentType.IsPng = (n >= 3 && h[0] == 0x89 && h[1] == 'P' && h[2] == 'N') ? 1 : 0;
  gContentType.IsGif = (n >= 3 && h[0] == 'G' && h[1] == 'I' && h[2] == 'F') ? 1 : 0;
  gContentType.IsZip = (n >= 2 && h[0] == 'P' && h[1] == 'K') ? 1 : 0;
  std::string ext = fileName.size() >= 4 ? fileName.substr(fileName.size() - 4) : fileName;
  if (!ext.empty() && ext[0] == '.') ext = ext.substr(1);
  ext = cp::Upper(ext);
  if (ext == "GIF") return gContentType.IsGif != 0;
  if (ext == "JPG") {
    if (gContentType.IsPng) {
      pngToJpeg = true;
      gContentType.IsPng = 0;
      gContentType.IsJpeg = 1;
    }
    return gContentType.IsJpeg != 0;
  }
  if (ext == "JPEG") return gContentType.IsJpeg != 0;
  if (ext == "PNG") return gContentType.IsPng != 0;
  if (ext == "ZIP") return gContentType.IsZip != 0;
  return true;
}

const DownloadReport& LastDownloadReport() { return gLastReport; }

std::string TooLargeText(int64_t maxBytes) {
  std::string size;
  if (maxBytes >= (int64_t{1} << 20) && maxBytes % (int64_t{1} << 20) == 0) size = std::to_string(maxBytes >> 20) + " MB";
  else if (maxBytes >= 1024 && maxBytes % 1024 == 0) size = std::to_string(maxBytes >> 10) + " kB";
  else size = std::to_string(maxBytes) + " bytes";
  return Tr("Download gestopt: groter dan ") + size;
}

std::string TooLongText(double maxSeconds) {
  const auto seconds = static_cast<int64_t>(std::ceil(maxSeconds));
  const std::string span = seconds >= 120 && seconds % 60 == 0 ? std::to_string(seconds / 60) + " min"
                                                                : std::to_string(seconds) + " s";
  return Tr("Download gestopt: duurt langer dan ") + span;
}

int16_t DownloadFile(const std::string& url, const std::string& fileName, const std::string& caption,
                     int16_t errorBoxes, int16_t showStatus, int16_t inTask, const DownloadLimits& limits,
                     const DownloadObserver& observer) {
  gLastReport = {};
  Transfer t;
  t.limits = limits;
  t.observer = &observer;
  t.start = Timer();
  t.fileName = fileName;
  t.showStatus = showStatus != 0;
  t.inTask = inTask != 0;
  if (!t.inTask) {
    if (t.showStatus) {
      BeginTask(kTaskDownload);  // shows "Bestand van internet halen..."
      t.label = gStatusText + caption;
      SetStatus(t.label);
    }
    gProgressMax = 100;
    SetProgress(0.1f);
  } else if (t.showStatus) {
    t.label = gStatusText + caption;
    SetStatus(t.label);
  }
  Yield();

  const int kind = DownloadAddressKind(url);
  if (kind < 0) {
    // Only http, https and ftp go to the network; any other scheme is refused.
    ReportOpenFailure(errorBoxes != 0);
    return kDownloadFailed;
  }
  // Nothing runs outside a task: the target is left as it was.
  if (gBusy <= 0) return kDownloadRefused;

  int16_t result = kind == 1 ? FetchFromNetwork(url, fileName, t, errorBoxes != 0)
                             : CopyLocalFile(url, fileName, t, errorBoxes != 0);
  gLastReport.bytes = t.total;
  gLastReport.stop = t.tooLarge      ? DownloadStop::kTooLarge
                     : t.tooLong     ? DownloadStop::kTooLong
                     : t.writeFailed ? DownloadStop::kWriteFailed
                                     : DownloadStop::kNone;
  if (result == kDownloadOk && t.pngToJpeg) {
    const std::string path = paths::ResolvePath(fileName);
    // PNG data that arrived for a ".jpg" target becomes JPEG in place, under
    // the picture's own bound when it has one.
    const int32_t side = limits.maxPictureSide > 0 ? limits.maxPictureSide : kMaxPixelArraySide;
    gContentType.IsJpeg = PngToJpeg(path, path, side).value_or(false) ? 1 : 0;
  }
  Yield();
  return result;
}

void CloseInternetSession() {
  gCloseAfterTransfer = gTransfersRunning > 0;
  if (gCloseAfterTransfer) return;
  if (gSession.curl) curl_easy_cleanup(gSession.curl);
  gSession = Session{};
}

std::string FetchingText() { return Tr("Ophalen van Internet ... "); }

void ShowFetchFailure() {
  MsgBoxU(Tr("Onmogelijk kaart op te halen") + "\r\n" + Tr("Konbtroleer de verbinding met internet"), vbExclamation);
}
