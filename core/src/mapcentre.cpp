// The position exchanged by the position pickers.
#include "core/mapcentre.h"

#include <utility>

namespace {
MapEditCentreAccess& Access() {
  static MapEditCentreAccess access;
  return access;
}
float gOwnLon = 0, gOwnLat = 0;  // used while no access is installed
}  // namespace

MapEditCentreAccess SetMapEditCentreAccess(MapEditCentreAccess access) {
  return std::exchange(Access(), std::move(access));
}

void GetMapEditCentre(float& lon, float& lat) {
  if (Access().get) {
    Access().get(lon, lat);
  } else {
    lon = gOwnLon;
    lat = gOwnLat;
  }
}

void SetMapEditCentre(float lon, float lat) {
  if (Access().set) {
    Access().set(lon, lat);
  } else {
    gOwnLon = lon;
    gOwnLat = lat;
  }
}
