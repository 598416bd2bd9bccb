#pragma once
#include "core/instrument.h"
#include "core/place.h"

namespace hud {

// The power-plants reading (102): the nearest plants of the built-in list.
Instrument nearbyPowerPlants(const Place& place);

}  // namespace hud
