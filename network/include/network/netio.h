// Opening and saving a network: the format by the extension (".net" binary,
// ".csv" the CSV set), the names derived from the network's path, the
// recent-file list and "LastProject", the map-area proposal, and the map and
// pictures of an opened network.
#pragma once
#include <string>
#include <vector>

#include "core/ui.h"

// What opening or saving a network came to: ok, and the messages the caller
// shows afterwards, in order (ShowMessages).
struct NetworkFileResult {
  bool ok = false;
  std::vector<UserMessage> messages;
  explicit operator bool() const { return ok; }
};

// Opens a network file. Only a file that was read becomes the current
// network (gNetFile, "LastProject", recent files); a file that is missing,
// damaged, of an unknown extension or version, or a CSV set whose reading
// stopped, leaves the network in memory and its name as they were, with a
// message for every case but a missing file. ok when the file was read. The
// map of an opened network says its own failure at once (before the picture
// windows it reopens say theirs): a damaged map, or a map found nowhere
// (MapNotFoundText; the network then stands on a grid of zeros); the rest is
// returned.
NetworkFileResult OpenNetwork(const std::string& path);
// The message for an opened network whose map file is found nowhere: its name
// as the network gives it, the places looked for, one a line, and that the
// links stand on flat terrain until the map is built or found.
std::string MapNotFoundText(const std::string& mapName, const std::vector<std::string>& lookedIn);
// Saves the network to path (".net" or ".csv", any case). The old file is
// replaced only by a complete new one. ok when saved; not ok with messages
// (the reason, then "Onmogelijk om op te slagen <path>"), or without any when
// the CSV separator dialog was cancelled (gBusy = 0).
NetworkFileResult SaveNetwork(const std::string& path);

// The map area that covers the units with a position: centre and size in km
// for a screen of the given aspect (height / width). Its east-west span is
// the smallest span of longitude holding the units, taken around the Earth,
// and the centre is written within -180 .. 180. False when no unit has both
// coordinates non-zero (nothing is proposed then).
struct MapProposal {
  double lon = 0, lat = 0, sizeKm = 0;
};
bool ProposeMapArea(double screenAspect, MapProposal& out);
