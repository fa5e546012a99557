// Station ordering.
#include "network/ordering.h"

#include <numeric>
#include <utility>
#include <vector>

#include "bridge.h"
#include "network/model.h"
#include "platform/codepage.h"
#include "platform/strings.h"

namespace {

// Rebuilds a per-unit array in the new order: new(i) = old(order(i)).
template <class T>
void Reorder(Array1<T>& a, const std::vector<int16_t>& order) {
  // order holds index 0 plus one entry per unit. An array of another size is left unchanged.
  if (a.UBound() + 1 != static_cast<int32_t>(order.size())) return;
  // The old values are copied first, so each move reads an element not yet overwritten. data()
  // starts at element 1, hence the minus 1.
  std::vector<T> old = a.data();
  for (int32_t i = 1; i < static_cast<int32_t>(order.size()); ++i)
    a(i) = std::move(old[static_cast<size_t>(order[static_cast<size_t>(i)] - 1)]);
}

// The same for one (net, unit) array, net by net.
template <class T>
void Reorder(NetUnitArray<T>& a, const std::vector<int16_t>& order) {
  // The unit size must match order; otherwise the array is left unchanged.
  if (a.Units() + 1 != static_cast<int32_t>(order.size())) return;
  std::vector<T> old = a.data();
  // Each net is remapped on its own, and Index gives the flat position of the old (net, unit)
  // element.
  for (int32_t n = 1; n <= a.Nets(); ++n)
    for (int32_t i = 1; i <= a.Units(); ++i)
      a(n, i) = old[a.Index(n, order[static_cast<size_t>(i)])];
}

}  // namespace

// The units are arranged by mode, then every per-unit array follows the same permutation, and
// stored unit numbers are remapped through newIndex.
UnitRenumbering ArrangeUnits(int16_t mode) {
  if (CurrentNetworkSeams().clearMapOverlays) CurrentNetworkSeams().clearMapOverlays();
  const int16_t count = gModel.UnitCount();
  std::vector<int16_t> order(static_cast<size_t>(count) + 1);
  // order(i) is the old number of the unit now at place i; it starts as the identity.
  std::iota(order.begin(), order.end(), int16_t{0});

  // Places a and b exchange their records, icon bytes and descriptions.
  auto swapPlaces = [&](int16_t a, int16_t b) {
    // Only these three move at once; the other arrays follow through order below, so order must
    // swap with them.
    std::swap(gUnits(a), gUnits(b));
    std::swap(gUnitIcon(a), gUnitIcon(b));
    std::swap(gUnitText(a), gUnitText(b));
    std::swap(order[static_cast<size_t>(a)], order[static_cast<size_t>(b)]);
  };

  if (mode == kArrangeSort) {
    // Each pass leaves at place i the lowest name from i onward, without regard to case, and blank
    // names sink to the end. For names "b", "" and "A", the result is "A", "b", "".
    for (int16_t i = 1; i < count; ++i) {
      for (int16_t j = static_cast<int16_t>(i + 1); j <= count; ++j) {
        const std::string& ni = gUnits(i).name;
        const std::string& nj = gUnits(j).name;
        const bool emptyI = str::Trim(ni).empty(), emptyJ = str::Trim(nj).empty();
        if ((cp::Lower(nj) < cp::Lower(ni) && !emptyJ) || emptyI) swapPlaces(i, j);
      }
    }
  } else if (mode == kArrangeDown) {
    // gCurUnit is not changed here; RenumberUnit below makes it follow its station.
    if (gCurUnit >= 1 && gCurUnit < count) swapPlaces(gCurUnit, static_cast<int16_t>(gCurUnit + 1));
  } else if (mode == kArrangeUp) {
    if (gCurUnit >= 2 && gCurUnit <= count) swapPlaces(gCurUnit, static_cast<int16_t>(gCurUnit - 1));
  }

  UnitRenumbering newIndex(order.size());
  // newIndex is the inverse of order: order 0, 3, 1, 2 gives newIndex[3] = 1, newIndex[1] = 2 and
  // newIndex[2] = 3.
  for (int16_t i = 1; i <= count; ++i) newIndex[static_cast<size_t>(order[static_cast<size_t>(i)])] = i;

  Reorder(gUnitFlags, order);
  Reorder(gUnitCovAntenna, order);
  Reorder(gUnitCovAzimuth, order);
  Reorder(gUnitCovTilt, order);
  Reorder(gNetMember, order);
  Reorder(gNetSystem, order);
  Reorder(gNetAntHeight, order);
  Reorder(gNetAntTilt, order);
  Reorder(gNetAntAzimuth, order);
  // Values at or above kAimedAtUnit hold a unit number, which is remapped so the antenna keeps
  // aiming at the same station.
  for (int16_t& a : gNetAntAzimuth.data()) {
    if (a >= kAimedAtUnit) {
      int16_t target = static_cast<int16_t>(a - kAimedAtUnit);
      RenumberUnit(target, newIndex);
      a = static_cast<int16_t>(kAimedAtUnit + target);
    }
  }

  RenumberUnit(gCurUnit, newIndex);
  // The GPS unit follows its station (the position fixes keep moving it).
  RenumberUnit(gGpsUnit, newIndex);
  // Each registered handler receives newIndex to remap unit numbers of its own.
  for (const auto& handler : CurrentNetworkSeams().unitsRenumbered)
    if (handler) handler(newIndex);
  return newIndex;
}
