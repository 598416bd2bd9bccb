#include <limits>

#include "feeds/feed_json.h"
#include "feeds/feed_toolkit.h"
#include "feeds/inline_feeds.h"

namespace hud {

void fetchPassengerTrains(InstrumentMap& readings, FetchFunction fetch, const Place& place, Seconds1601 now) {
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    if (!(place.latitude >= 22 && place.latitude <= 56 && place.longitude >= -133 && place.longitude <= -60)) return;
    const picojson::value root = parseJson(fetchFromRole(fetch, ServiceRole::PassengerTrains, L"/v3/trains"));
    if (!root.is<picojson::object>()) return;

    for (const auto& [number, trains] : root.get<picojson::object>()) {
        for (const picojson::value& train : jsonArrayOrEmpty(trains)) {
            if (jsonWideMember(train, "trainState") != L"Active") continue;
            std::wstring updated = jsonWideMember(train, "updatedAt");
            const Seconds1601 time = parseIsoLenient(updated);
            if (!isFresh(time, now, 1800)) continue;

            ReadingEntry entry;
            entry.latitude = jsonNumberMember(train, "lat", kNaN);
            entry.longitude = jsonNumberMember(train, "lon", kNaN);
            entry.title = jsonIdentifierMember(train, "trainNum") + L" " + jsonWideMember(train, "routeName");
            entry.subtitle = jsonWideMember(train, "destName");
            entry.time = time;
            entry.addRow(L"SPEED", formatFixed(withinRange(jsonNumberMember(train, "velocity", kNaN), 0, 250), 0),
                         L"mph");
            entry.addRow(L"HEADING", jsonWideMember(train, "heading"), L"");
            entry.addRow(L"TO", entry.subtitle, L"");
            entry.addTimeRow(L"", time);
            readings[kPassengerTrains].addNearby(place, std::move(entry), 10, 175);
        }
    }
}

}  // namespace hud
