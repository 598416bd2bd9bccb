#pragma once
#include "core/clock.h"
#include "core/instrument.h"
#include "core/place.h"
#include "core/star_view.h"

namespace hud {

// The star chart: the sky above the place; an empty Instrument for an invalid place.
Instrument buildStarChart(const Place& place, Seconds1601 now);

}  // namespace hud
