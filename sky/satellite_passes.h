#pragma once
#include <map>

#include "core/clock.h"
#include "core/instrument.h"
#include "core/metric.h"
#include "core/place.h"
#include "sky/orbit_catalog.h"
#include "sky/satellite_types.h"

namespace hud {

// Readings 43, 30, 49 and 71 for the place at `now`, added to `result`.
void buildSatelliteGrid(OrbitCatalog& catalog, const Place& place, Seconds1601 now,
                        std::map<Metric, Instrument>& result);

// Reading 55 from the crewed stations of the last sky; an empty Instrument when none can be shown.
Instrument buildStationView(const SatelliteGridState& state, Seconds1601 now);

}  // namespace hud
