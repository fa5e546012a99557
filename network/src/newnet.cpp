// The sizes of a new network and their memory estimate.
#include "network/newnet.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "bridge.h"
#include "core/postext.h"
#include "platform/vbnum.h"

int64_t NetworkMemoryBytes(int64_t nets, int64_t units, int64_t systems) {
  // Clamped so that no product leaves 64 bits (the dialog never gets near).
  constexpr int64_t kCap = 1'000'000;
  nets = std::clamp<int64_t>(nets, 0, kCap);
  units = std::clamp<int64_t>(units, 0, kCap);
  systems = std::clamp<int64_t>(systems, 0, kCap);
  // For 25 nets, 50 units and 25 systems: 25 × 454 = 11350, plus 3750, 2100 and 62500, giving
  // 79700 bytes. Negative inputs count as 0 through the clamps above.
  return nets * (7 * units + 104) + 75 * units + 84 * systems + nets * units * units;
}

std::string NetworkMemoryText(int64_t nets, int64_t units, int64_t systems) {
  // The result is rounded half to even to whole thousands: 79700 gives 79.7 and "80K", and 12500
  // gives "12K".
  const double kb = vb::RoundHalfEven(static_cast<double>(NetworkMemoryBytes(nets, units, systems)) / 1000.0);
  return vb::Format(kb, "0") + "K";
}

int32_t StoredNetworkCount(const std::string& text) {
  double v = vb::Val(text);
  // Positive infinity becomes the Int32 maximum; negative infinity and NaN become 0, since the
  // comparison is false for both.
  if (!std::isfinite(v)) v = v > 0 ? std::numeric_limits<int32_t>::max() : 0;
  v = vb::RoundHalfEven(std::clamp<double>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
  // A stored count is never below kMinStoredCount, whatever the text held.
  return std::max<int32_t>(kMinStoredCount, static_cast<int32_t>(v));
}

NetworkCounts StoredNetworkCounts() {
  NetworkCounts c;
  // The second argument is used when the setting is absent.
  c.nets = StoredNetworkCount(GetSettingValue("NbNet", "25"));
  c.units = StoredNetworkCount(GetSettingValue("NbUnit", "50"));
  c.systems = StoredNetworkCount(GetSettingValue("NbSystem", "25"));
  return c;
}

void StoreNetworkCounts(const NetworkCounts& c) {
  SaveSettingValue("NbNet", std::to_string(c.nets));
  SaveSettingValue("NbUnit", std::to_string(c.units));
  SaveSettingValue("NbSystem", std::to_string(c.systems));
}

std::string HomeText(float lat, float lon, float sizeKm) {
  FormatLonDms(lon);
  FormatLatDms(lat);
  return gLatText + " " + gLonText + " " + vb::FormatSingle(sizeKm, "0.00") + " Km";
}
