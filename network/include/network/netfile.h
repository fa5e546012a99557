// The binary network file (".net"). Version 4000 is written; 4000, 3000,
// 2000 and an oldest layout without a version are read; 5000 is recognised
// and not read. All numbers little-endian, records packed, texts one
// code-page byte per character (fixed names blank-padded; variable texts an
// Int16 length and the bytes).
//
// Version 4000 layout: Single 4000; Int16 N, U, S; U unit records (44 bytes);
// S system records (50); N x U member bytes; N x U Int16 systems; N net
// records (72); the style record (74); Int16 L + map file name; the picture
// list (Int16 L + path each, Int16 0 at the end); then the blocks:
//  1 N x U Single antenna heights; 2 U icon bytes; 3 S Single extra losses;
//  4 three threshold bytes and the Long model selector; 5 N Double clutter %;
//  6 Int16 S, per system Int16 L (+ L bytes antenna file), N x U Int16 azimuths;
//  7 Int16 U, per unit Int16 L (+ L bytes description);
//  8 Int16 N, Int16 U, N x U Int16 tilts; 9 Int16 4000, Int16 library number;
//  10 Int16 L + land-height file.
// Arrays (net, unit) are stored net index fastest.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "network/model.h"

inline constexpr size_t kUnitRecordBytes = 44;
inline constexpr size_t kSystemRecordBytes = 50;
inline constexpr size_t kNetRecordBytes = 72;
inline constexpr size_t kStyleRecordBytes = 74;

// The largest network file read: version 4000 (the largest layout) at the
// model's limits, every variable text at the most an Int16 length gives.
inline constexpr size_t kNetTextMaxBytes = 2 + 32767;
// The picture list names the open picture windows: paths of files that were
// opened, so at most PATH_MAX (4096) bytes each, and more than this many
// windows cannot be open at once (each holds its picture in memory).
inline constexpr size_t kNetFileMaxPictures = 1000;
inline constexpr size_t kNetPicturePathMaxBytes = 2 + 4096;
inline constexpr size_t kNetFileMaxBytes = [] {
  constexpr size_t n = kMaxNets, u = kMaxUnits, s = kMaxSystems;
  size_t b = 4 + 3 * 2;                                              // version, N, U, S
  b += u * kUnitRecordBytes + s * kSystemRecordBytes;                // unit and system records
  b += n * u * (1 + 2);                                              // members, systems
  b += n * kNetRecordBytes + kStyleRecordBytes;                      // net records, style
  b += kNetTextMaxBytes;                                             // map file name
  b += kNetFileMaxPictures * kNetPicturePathMaxBytes + 2;            // picture list and its end
  b += n * u * 4 + u + s * 4 + 3 + 4 + n * 8;                        // blocks 1 to 5
  b += 2 + s * kNetTextMaxBytes + n * u * 2;                         // block 6
  b += 2 + u * kNetTextMaxBytes;                                     // block 7
  b += 4 + n * u * 2;                                                // block 8
  b += 4;                                                            // block 9
  b += kNetTextMaxBytes;                                             // block 10
  return b;
}();

// What a network file carries besides the arrays. Before a read, fill it with
// the values in memory: what the file does not hold keeps them.
struct NetFileExtras {
  CoverageStyle style;
  std::string mapFile;
  std::vector<std::string> pictures;
  std::array<uint8_t, 3> thresholds = kDefaultLinkThresholds;
  int32_t modelSelector = 0;
  int16_t radioSysIndex = 0;
  std::string landHeightFile;  // as read; empty when the file has none
  bool operator==(const NetFileExtras&) const = default;
};

enum class NetFileVersion { V4000, V3000, V2000, V5000, Oldest };

enum class NetFileStatus {
  Read,        // the model was read
  NotRead,     // version 5000: recognised, nothing read
  Damaged,     // counts out of range, file too short for its counts, bad text length
};

struct NetFileResult {
  NetFileStatus status = NetFileStatus::Damaged;
  NetFileVersion version = NetFileVersion::Oldest;
  std::string error;     // the reason, for the user, when Damaged
  int repaired = 0;      // system and role entries brought into range
  bool operator==(const NetFileResult&) const = default;
};

// Record codecs.
void PutUnitRecord(std::string& out, const UnitRecord& u);
void PutSystemRecord(std::string& out, const SystemRecord& s);
void PutNetRecord(std::string& out, const NetRecord& n);
void PutStyleRecord(std::string& out, const CoverageStyle& c);

// The whole file of version 4000 for the model and the extras.
std::string EncodeNetFile(const NetworkModel& m, const NetFileExtras& x);
// Reads a file image into m (replaced as a whole) and x. On Damaged or
// NotRead, m and x may hold a partial read and must be dropped.
NetFileResult DecodeNetFile(std::string_view bytes, NetworkModel& m, NetFileExtras& x);

// Adapters on the model in memory. WriteNetFile writes the current network
// (version 4000) atomically; false with error set when it could not.
bool WriteNetFile(const std::string& path, std::string& error);
// ReadNetFile reads path into a fresh model and swaps it in only when the
// file was read; it then also sets gStyle, gMapFile, the thresholds, the
// model selector, the library number and the land-height file, and returns
// the picture list. The model in memory is untouched otherwise (a file over
// maxBytes is not read at all).

NetFileResult ReadNetFile(const std::string& path, std::vector<std::string>& pictures,
                          size_t maxBytes = kNetFileMaxBytes);
