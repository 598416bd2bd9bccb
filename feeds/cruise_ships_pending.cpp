// TEMPORARY: produces nothing until the cruise-ships feed lands; delete this file then.
#include "feeds/cruise_ships.h"

namespace hud {

Instrument fetchCruiseShips(const Place&, Seconds1601, FetchFunction) { return {}; }

}  // namespace hud
