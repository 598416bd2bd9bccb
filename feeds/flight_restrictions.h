#pragma once
#include "core/clock.h"
#include "core/instrument.h"
#include "core/place.h"
#include "feeds/fetch_function.h"

namespace hud {

// The flight-restrictions reading (104) for the place.
Instrument fetchFlightRestrictions(const Place& place, Seconds1601 now, FetchFunction fetch);

}  // namespace hud
