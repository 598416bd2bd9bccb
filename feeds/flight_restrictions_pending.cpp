// TEMPORARY: until the flight-restrictions feed lands it produces nothing and drops nothing;
// delete this file then.
#include "feeds/flight_restrictions.h"

namespace hud {

Instrument fetchFlightRestrictions(const Place&, Seconds1601, FetchFunction) { return {}; }

double pruneRestrictions(Instrument& reading, Seconds1601) { return reading.mapScale; }

}  // namespace hud
