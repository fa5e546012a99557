// Reordering the units: sort by name, move the current unit down or up. Every
// entry that belongs to a unit moves with it and every stored unit number
// follows: the per-unit and per-net-per-unit arrays, antenna azimuths aimed at
// a unit, gCurUnit, the GPS unit, and the numbers held by other subsystems
// (through their renumbering handlers, NetworkSeams::unitsRenumbered).
#pragma once
#include <cstdint>

#include "network/seams.h"

enum ArrangeMode : int16_t { kArrangeSort = 1, kArrangeDown = 2, kArrangeUp = 3 };

// Clears the map overlays, reorders (any other mode leaves the order) and
// rewrites every unit number. The station editor reloads itself afterwards.
// Returns the renumbering (newIndex[old] = new).
UnitRenumbering ArrangeUnits(int16_t mode);
