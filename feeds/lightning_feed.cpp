#include <limits>

#include "core/text.h"
#include "feeds/feed_json.h"
#include "feeds/feed_toolkit.h"
#include "feeds/hazard_feeds.h"
#include "feeds/hazard_parsers.h"
#include "feeds/inline_feeds.h"

namespace hud {

void addLightningFlashes(Instrument& reading, const picojson::value& root, const Place& place, Seconds1601 now) {
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    constexpr Seconds1601 kRecentSeconds = 1800;
    // Each flash: [time in ms, latitude, longitude, energy in joules].
    for (const picojson::value& flash : jsonArrayOrEmpty(jsonMember(root, "flashes"))) {
        const Seconds1601 time = unixToSeconds1601(jsonNumberLenient(jsonElement(flash, 0), kNaN) / 1000);
        if (!isFresh(time, now, kRecentSeconds)) continue;
        ReadingEntry entry;
        entry.title = L"GOES / GLM";
        entry.latitude = jsonNumberLenient(jsonElement(flash, 1), kNaN);
        entry.longitude = jsonNumberLenient(jsonElement(flash, 2), kNaN);
        entry.time = entry.eventTime = time;
        const double joules = withinRange(jsonNumberLenient(jsonElement(flash, 3), kNaN), 0, 1e-6);
        entry.addRow(L"ENERGY", formatFixed(joules * 1e15, 1), L"fJ");
        entry.addTimeRow(L"", time);
        reading.addNearby(place, std::move(entry), 32, 75);
    }
    if (!reading.entries.empty() && reading.entries.front().distance <= 10) {
        reading.alert = true;
        reading.alertText = reading.entries.front().title;
        reading.alertUntil = reading.entries.front().time + kRecentSeconds;
    }
}

void fetchLightning(InstrumentMap& readings, FetchFunction fetch, const Place& place, Seconds1601 now) {
    if (!(place.longitude <= -21 && place.latitude >= -59 && place.latitude <= 59)) return;
    const LatLonBox box = queryBox(place, 1);
    const picojson::value root = parseJson(fetchFromRole(
        fetch, ServiceRole::Lightning,
        L"/lightning/flashes?bbox=" + formatWide(L"%.4f,%.4f,%.4f,%.4f", box.west, box.south, box.east, box.north) +
            L"&minutes=30&limit=300"));
    if (root.is<picojson::null>()) return;
    addLightningFlashes(readings[kLightning], root, place, now);
}

}  // namespace hud
