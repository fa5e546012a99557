// The network as one KML 2.2 document: a folder with a point placemark per
// placed unit, and a folder with a sub-folder per visible net holding one
// line per pair of member units, coloured by the pair's link status.
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "network/model.h"

namespace analysis {

// The two ways of reading the link-status matrix (the report's modes).
inline constexpr int16_t kReportModeDirect = 0;  // direct-path margin + 50
inline constexpr int16_t kReportModeRelay = 1;   // connectivity including relays

// The KML line colours (alpha blue green red, without the alpha).
inline constexpr const char* kKmlGreen = "00FF00";
inline constexpr const char* kKmlYellow = "00FFFF";
inline constexpr const char* kKmlRed = "0000FF";
// A unit placemark stands at least this high above its ground, m.
inline constexpr double kKmlMinUnitHeight__m = 2;
// The connectivity value of a working direct link.
inline constexpr uint8_t kLinkDirectReach = 50;

// A unit with a non-zero flags word and a position other than (0, 0).
bool UnitIsPlaced(const NetworkModel& m, int16_t unit);

// The document for the model, the matrix and the thresholds in a mode
// (kReportModeRelay, anything else: direct paths). CR LF line ends, with the
// UTF-8 byte-order mark in front.
std::string NetworkKml(const NetworkModel& m, const LinkMatrix& matrix, const std::array<uint8_t, 3>& thresholds,
                       int16_t mode);

// The document of the current network written to path (atomically); false
// when the path is empty or the file cannot be written.
bool WriteNetworkKml(const std::string& path, int16_t mode);

}  // namespace analysis
