#pragma once
// User CSV sources: files the user drops into "HUD-sources" beside the executable.
#include <cstdint>
#include <map>
#include <string>

#include "core/config.h"
#include "core/instrument.h"
#include "core/metric.h"

namespace hud {

// The folder "HUD-sources\" beside the executable, whichever settings file is in use.
std::wstring sourcesFolder();

// Fills `result` with the readings one CSV file yields for a metric.
void readSourceCsv(std::map<Metric, Instrument>& result, const std::wstring& path, Metric metric,
                   const Config& config, uint64_t now);

}  // namespace hud
