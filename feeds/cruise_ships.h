#pragma once
#include <cstdint>
#include <span>

#include "core/clock.h"
#include "core/fetch_function.h"
#include "core/instrument.h"
#include "core/place.h"

namespace hud {

// The cruise-ships reading for the place: the nearest of the built-in passenger ships.
Instrument fetchCruiseShips(const Place& place, Seconds1601 now, FetchFunction fetch);

// The same from `host`, following the ships of `known` (sorted ascending). An empty host
// sends nothing (every request counts as failed).
Instrument fetchCruiseShipsFrom(const wchar_t* host, const Place& place, Seconds1601 now, FetchFunction fetch,
                                std::span<const uint32_t> known);

// Range of the scope for the farthest listed ship, in miles.
double cruiseMapScale(double farthestMiles);

}  // namespace hud
