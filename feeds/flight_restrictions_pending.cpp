// TEMPORARY: produces nothing until the flight-restrictions feed lands; delete this file then.
#include "feeds/flight_restrictions.h"

namespace hud {

Instrument fetchFlightRestrictions(const Place&, Seconds1601, FetchFunction) { return {}; }

}  // namespace hud
