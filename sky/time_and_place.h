#pragma once
#include <map>

#include "core/clock.h"
#include "core/config.h"
#include "core/instrument.h"
#include "core/metric.h"

namespace hud {

// Readings 85 to 93 for the configured place at `now`, added to `result`.
void updateTimeAndPlace(std::map<Metric, Instrument>& result, const Config& config, Seconds1601 now);

}  // namespace hud
