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
#include <cstdint>
#include <string>

// Results of DownloadFile.
enum DownloadResult : int16_t {
  kDownloadFailed = 0,    // connection, read or transfer failed (also truncated, empty)
  kDownloadOk = 1,        // the target is complete and passed the content check
  kDownloadRefused = 2,   // content check failed, stopped by the user, source
                          // missing (local path, or the server answered an error status)
};

// Fetches url into fileName. caption goes behind the current status text while
// the transfer runs. errorBoxes: failures in message boxes instead of the
// status line (where a failure stands for a second, waited through
// WaitSeconds and so through the clock seams of core/helpers.h). showStatus: caption and byte count in the status line (and the
// download task 19 is begun when inTask is 0). inTask: the caller runs its own
// task; progress and status are left alone. Only kDownloadOk means success.
int16_t DownloadFile(const std::string& url, const std::string& fileName, const std::string& caption,
                     int16_t errorBoxes, int16_t showStatus, int16_t inTask);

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
