// The position exchanged by the position pickers.
#include "core/mapcentre.h"

#include <utility>

namespace {
MapCentreSeams& Access() {
  static MapCentreSeams seams;
  return seams;
}
float gOwnLon = 0, gOwnLat = 0;  // used while no seams are installed
}  // namespace

MapCentreSeams SetMapCentreSeams(MapCentreSeams seams) {
  return std::exchange(Access(), std::move(seams));
}

const MapCentreSeams& CurrentMapCentreSeams() { return Access(); }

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
