#pragma once
#include <picojson.h>

#include "core/clock.h"
#include "core/instrument.h"
#include "core/place.h"

namespace hud {

// Parsing of hazard answers whose service role may have no host, so it can be tested on its own.

// The smoke plume over the place on the latest plume analysis: sets the air-quality reading's
// source ("HMS " + month and day) and caption ("SMOKE " + density). False when the analysis
// is stale or no plume covers the place.
bool applySmokePlume(Instrument& airQuality, const picojson::value& root, const Place& place, Seconds1601 now);

// The recent lightning flashes of one answer into the lightning reading.
void addLightningFlashes(Instrument& lightning, const picojson::value& root, const Place& place, Seconds1601 now);

}  // namespace hud
