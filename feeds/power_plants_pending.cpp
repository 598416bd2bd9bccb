// TEMPORARY: produces nothing until the power-plants list lands; delete this file then.
#include "feeds/power_plants.h"

namespace hud {

Instrument nearbyPowerPlants(const Place&) { return {}; }

}  // namespace hud
