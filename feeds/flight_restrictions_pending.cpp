// Temporary body until the flight-restrictions feed lands: nothing is dropped.
#include "feeds/flight_restrictions.h"

namespace hud {

double pruneRestrictions(Instrument& reading, Seconds1601) { return reading.mapScale; }

}  // namespace hud
