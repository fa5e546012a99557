// The download engine: every file the program fetches from the internet
// (version file, map tiles, map sheets, elevation and land-cover tiles) comes
// through DownloadFile.
//
// http, https and ftp addresses are fetched over libcurl with the proxy
// (gProxyName, gProxyFlag) and user agent (gUserAgent) of the internet
// settings. An address without a scheme (or with a drive letter) is a local
// path and is copied. Any other scheme is refused without network traffic.
// The file is received beside the target and renamed over it only when the
// transfer is complete, so a failed, refused, truncated or stopped download
// never leaves a half-written target file (an existing target stays as it was).
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

// Results of DownloadFile.
enum DownloadResult : int16_t {
  kDownloadFailed = 0,    // connection, read or transfer failed (also truncated, empty)
  kDownloadOk = 1,        // the target is complete and passed the content check
  kDownloadRefused = 2,   // content check failed, stopped by the user, source
                          // missing (local path, or the server answered an error status)
};

// The most one transfer may bring and how long it may take in all (besides
// the stall rule, which ends a transfer when nothing arrives for a minute).
// A transfer past either bound stops at once, shows why (status line or
// message box, as its other failures) and leaves no file: kDownloadFailed.
// A declared length above maxBytes is refused before any byte is kept.
// A transfer that must be a picture (maxPictureSide above 0) is checked from
// its header before the target takes it, and before anything decodes or
// converts it (PNG data for a ".jpg" target): a file that is no picture, or
// declares more than maxPictureSide pixels on a side, is refused with the
// picture files' message (CheckPictureFile, naming the address), shown as the
// limits are, and leaves no file: kDownloadRefused.
struct DownloadLimits {
  int64_t maxBytes = 16LL << 20;
  double maxSeconds = 600;
  int32_t maxPictureSide = 0;  // pixels on each side; 0: not a picture
};

// The side of a map tile: every tile source serves 256 x 256 pixels.
inline constexpr int32_t kMapTileSide__px = 256;
// The limits of the program's downloads, one per kind of file.
inline constexpr DownloadLimits kMapTileLimits{1LL << 20, 300, kMapTileSide__px};  // one map tile (picture)
inline constexpr DownloadLimits kElevationZipLimits{512LL << 20, 3 * 3600};  // an elevation tile's zip
inline constexpr DownloadLimits kMapSheetZipLimits{512LL << 20, 3 * 3600};   // a 1:50 000 sheet's zip
inline constexpr DownloadLimits kLandCoverZipLimits{512LL << 20, 3 * 3600};  // a land-cover tile's zip
inline constexpr DownloadLimits kVersionReplyLimits{64LL << 10, 120};       // the version check's reply
inline constexpr DownloadLimits kUpdateTextLimits{64LL << 10, 120};         // version page, manifest, signature
// An update archive is limited to the size its signed manifest states; a
// manifest may state at most this much.
inline constexpr int64_t kUpdateArchiveMaxBytes = 1LL << 30;
inline constexpr double kUpdateArchiveMaxSeconds = 4 * 3600;

// Sees every block of a transfer as it is kept, in order (an update's digest
// is computed this way while the archive arrives).
using DownloadObserver = std::function<void(const char* data, size_t n)>;

// Why the last transfer stopped short, and how many bytes it kept.
// kWriteFailed: the target could not be written (a full disk, or a file past
// the process's file-size limit).
enum class DownloadStop { kNone, kTooLarge, kTooLong, kWriteFailed };
struct DownloadReport {
  int64_t bytes = 0;
  DownloadStop stop = DownloadStop::kNone;
};
const DownloadReport& LastDownloadReport();

// Fetches url into fileName. caption goes behind the current status text while
// the transfer runs. errorBoxes: failures in message boxes instead of the
// status line (where a failure stands for a second, waited through
// WaitSeconds and so through the clock seams of core/helpers.h). showStatus: caption and byte count in the status line (and the
// download task 19 is begun when inTask is 0). inTask: the caller runs its own
// task; progress and status are left alone. limits bound the transfer (local
// copies included); observer, when given, sees the bytes kept. Only
// kDownloadOk means success.
int16_t DownloadFile(const std::string& url, const std::string& fileName, const std::string& caption,
                     int16_t errorBoxes, int16_t showStatus, int16_t inTask, const DownloadLimits& limits = {},
                     const DownloadObserver& observer = {});

// The texts of a transfer stopped at its limits: "Download gestopt: groter
// dan 8 MB" and "Download gestopt: duurt langer dan 5 min".
std::string TooLargeText(int64_t maxBytes);
std::string TooLongText(double maxSeconds);

// Closes the shared internet session; the next download opens a new one with
// the proxy and user agent then in force. Called while a transfer runs (from a
// window event), it closes the session when that transfer ends.
void CloseInternetSession();

// "Ophalen van Internet ... " (translated, blank at the end).
std::string FetchingText();

// Message box: "Onmogelijk kaart op te halen" / "Konbtroleer de verbinding met internet".
void ShowFetchFailure();

// What the first bytes of the last internet download showed.
struct ContentTypeFlags {
  int16_t IsPng = 0;
  int16_t IsJpeg = 0;
  int16_t IsGif = 0;
  int16_t IsZip = 0;
};
extern ContentTypeFlags gContentType;

// Content check of a first block against the target name's extension; sets
// gContentType from the head bytes. Returns true when the data may be kept;
// pngToJpeg is set when PNG data arrived for a ".jpg" target.
bool CheckDownloadContent(const std::string& fileName, const std::string& firstBlock, bool& pngToJpeg);

// Status text of a running download: the label, and when more than 1000 bytes
// arrived, two blanks and the whole kilobytes followed by "k".
std::string DownloadStatusText(const std::string& label, int64_t totalBytes);

// Kind of an address: 1 network (http, https, ftp), 0 local path, -1 a
// scheme this engine refuses (smb:, file:, mailto:, ...).
int DownloadAddressKind(const std::string& url);
