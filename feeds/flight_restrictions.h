#pragma once
#include "core/clock.h"
#include "core/fetch_function.h"
#include "core/instrument.h"
#include "core/place.h"

namespace hud {

// The flight-restrictions reading for the place.
Instrument fetchFlightRestrictions(const Place& place, Seconds1601 now, FetchFunction fetch);

// Drops the restrictions that have ended; returns the map range in miles.
double pruneRestrictions(Instrument& reading, Seconds1601 now);

// The entry has no restriction area, or none of its windows ends after now.
bool hasRestrictionEnded(Seconds1601 now, const ReadingEntry& entry);

}  // namespace hud
