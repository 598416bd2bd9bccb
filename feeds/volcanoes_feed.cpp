#include <limits>

#include "feeds/feed_json.h"
#include "feeds/feed_toolkit.h"
#include "feeds/hazard_feeds.h"
#include "feeds/inline_feeds.h"

namespace hud {

void fetchVolcanoes(InstrumentMap& readings, FetchFunction fetch, const Place& place) {
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    const picojson::value root =
        parseJson(fetchFromRole(fetch, ServiceRole::Volcanoes, L"/vsc/api/volcanoApi/elevated"));
    if (!root.is<picojson::array>()) return;

    Instrument& reading = readings[kVolcanoes];
    for (const picojson::value& volcano : root.get<picojson::array>()) {
        ReadingEntry entry;
        entry.title = jsonWideMember(volcano, "vName");
        entry.latitude = jsonNumberMember(volcano, "lat", kNaN);
        entry.longitude = jsonNumberMember(volcano, "long", kNaN);
        entry.subtitle = jsonWideMember(volcano, "alertLevel");
        entry.addRow(L"AVIATION", jsonWideMember(volcano, "colorCode"), L"");
        entry.addRow(L"OBS", jsonWideMember(volcano, "obs"), L"");
        entry.addRow(L"LEVEL", entry.subtitle, L"");
        reading.addNearby(place, std::move(entry), 24, 13000);
    }
    reading.layout = kWorldMap;
}

}  // namespace hud
