// The body of a scheduler fetch task: one group to its producer, on the task's thread.
#include <windows.h>

#include <string>

#include "core/instruments.h"
#include "core/file_io.h"
#include "feeds/fetch_function.h"
#include "feeds/nearby_lists.h"
#include "feeds/web_readings.h"
#include "sky/orbit_catalog.h"
#include "sky/satellite_passes.h"
#include "sky/sky_readings.h"
#include "sky/star_chart.h"

namespace hud {
namespace {

constexpr uint64_t kSatelliteCacheLimit = 8388608;


std::string noDownload() { return {}; }

InstrumentMap satelliteReadings(const FetchRequest& request) {
    InstrumentMap result;
    const std::string text = readFileBounded(request.satelliteCachePath, kSatelliteCacheLimit);
    if (text.empty()) return result;
    OrbitCatalog catalog(noDownload);
    if (parseGpCatalog(catalog, text) == 0) return result;
    buildSatelliteGrid(catalog, request.config.place, request.now, result);
    return result;
}

}  // namespace

InstrumentMap fetchGroup(FetchRequest request) {
    switch (request.group) {
        case 43:
            return satelliteReadings(request);
        case 23: case 25: case 28: case 79:
            return nearbyListReadings(request.group, request.config, request.now);
        case 44: {
            InstrumentMap result;
            computeSkyReadings(result, request.config.place, request.now);
            return result;
        }
        case 56: {
            InstrumentMap result;
            result[56] = buildStarChart(request.config.place, request.now);
            return result;
        }
        default:
            return fetchWebReading(request.group, request.config, request.now, defaultFetch);
    }
}

}  // namespace hud
