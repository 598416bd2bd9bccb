#include <cmath>
#include <cstdlib>
#include <limits>

#include "core/geo.h"
#include "feeds/feed_json.h"
#include "feeds/inline_feeds.h"

namespace hud {

void fetchSubseaCables(InstrumentMap& readings, FetchFunction fetch, const Place& place) {
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    constexpr double kReachMiles = 13000;
    const picojson::value root =
        parseJson(fetchFromRole(fetch, ServiceRole::SubseaCables, L"/api/v3/cable/cable-geo.json"));

    Instrument& reading = readings[kSubseaCables];
    reading.source = L"TeleGeography";
    for (const picojson::value& feature : jsonArrayOrEmpty(jsonMember(root, "features"))) {
        ReadingEntry entry;
        entry.title = jsonWideMember(jsonMember(feature, "properties"), "name");
        double nearest = kReachMiles;
        const picojson::value& lines = jsonMember(jsonMember(feature, "geometry"), "coordinates");
        for (const picojson::value& line : jsonArrayOrEmpty(lines)) {
            std::vector<MapPoint> kept;
            for (const picojson::value& point : jsonArrayOrEmpty(line)) {
                const double longitude = jsonNumberLenient(jsonElement(point, 0), kNaN);
                const double latitude = jsonNumberLenient(jsonElement(point, 1), kNaN);
                if (!(std::fabs(latitude) <= 90) || !(std::fabs(longitude) <= 180)) continue;
                const MapPoint tenth{static_cast<int32_t>(std::lround(longitude * 10)),
                                     static_cast<int32_t>(std::lround(latitude * 10))};
                if (!kept.empty() && std::abs(tenth.longitude - kept.back().longitude) <= 11 &&
                    std::abs(tenth.latitude - kept.back().latitude) <= 11)
                    continue;
                kept.push_back(tenth);
                const double miles = distanceMiles(place.latitude, place.longitude, latitude, longitude);
                if (miles < nearest) {
                    nearest = miles;
                    entry.latitude = latitude;
                    entry.longitude = longitude;
                }
            }
            if (kept.size() >= 2) reading.polylines.push_back(std::move(kept));
        }
        if (nearest < kReachMiles) reading.addNearby(place, std::move(entry), 10, kReachMiles);
    }
    reading.layout = kWorldMap;
}

}  // namespace hud
