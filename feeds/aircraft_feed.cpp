#include <algorithm>
#include <cmath>

#include "core/json_read.h"
#include "core/text.h"
#include "feeds/feed_json.h"
#include "feeds/service_hosts.h"
#include "feeds/traffic_feeds.h"
#include "feeds/web_client.h"

namespace hud {
namespace {

constexpr double kStatuteMilesPerNauticalMile = 1.150779448;
constexpr size_t kMaxAircraft = 10;

std::wstring cleanCallsign(const std::wstring& flight) {
    std::wstring callsign;
    for (wchar_t c : flight)
        if (c >= 33 && c <= 126) callsign += c;
    if (callsign.empty()) return L"—";
    return callsign.substr(0, 8);
}

void insertAircraft(std::vector<Aircraft>& list, Aircraft aircraft) {
    auto at = std::upper_bound(list.begin(), list.end(), aircraft.distanceMi,
                               [](double d, const Aircraft& a) { return d < a.distanceMi; });
    if (list.size() >= kMaxAircraft && at == list.end()) return;
    list.insert(at, std::move(aircraft));
    if (list.size() > kMaxAircraft) list.pop_back();
}

}  // namespace

AircraftFeed parseAircraft(std::string_view body) {
    AircraftFeed feed;
    try {
        const picojson::value root = parseJson(body);
        if (!root.is<picojson::object>()) return feed;
        const picojson::value& list = jsonMember(root, "ac");
        if (!list.is<picojson::array>()) return feed;
        feed.ok = true;
        for (const picojson::value& item : list.get<picojson::array>()) {
            if (!item.is<picojson::object>()) continue;
            const picojson::object& o = item.get<picojson::object>();
            if (jsonString(o, "alt_baro") == L"ground") continue;
            const double nm = jsonNumber(o, "dst", -1);
            const double distance = nm < 0 ? -1 : nm * kStatuteMilesPerNauticalMile;
            const double direction = jsonNumber(o, "dir", -1);
            const double seen = jsonNumber(o, "seen_pos", -1);
            if (distance < 0 || distance > 25 || direction < 0 || direction > 360 || seen < 0 || seen > 60) continue;
            if (std::fabs(jsonNumber(o, "lat", 999)) > 90 || std::fabs(jsonNumber(o, "lon", 999)) > 180) continue;

            Aircraft a;
            a.distanceMi = distance;
            a.directionDeg = direction;
            const double track = jsonNumber(o, "track", -1);
            a.trackDeg = (track >= 0 && track <= 360) ? track : -1;
            a.callsign = cleanCallsign(jsonString(o, "flight"));
            a.altitudeFt = jsonIntInRange(o, "alt_baro", -2000, 120000);
            if (!a.altitudeFt) a.altitudeFt = jsonIntInRange(o, "alt_geom", -2000, 120000);
            a.groundSpeedKt = jsonIntInRange(o, "gs", 0, 2500);
            a.verticalRateFpm = jsonIntInRange(o, "baro_rate", -30000, 30000);
            if (!a.verticalRateFpm) a.verticalRateFpm = jsonIntInRange(o, "geom_rate", -30000, 30000);
            insertAircraft(feed.aircraft, std::move(a));
        }
    } catch (...) {
        return AircraftFeed{};
    }
    return feed;
}

AircraftFeed fetchAircraftFrom(const wchar_t* host, const Place& place, WebGetFunction get) {
    if (!place.valid() || !host || !*host || !get) return AircraftFeed{};
    const std::wstring path = formatWide(L"/v2/point/%.4f/%.4f/%d", place.latitude, place.longitude, 22);
    uint32_t retryAfter = 0;
    const std::string body = get(host, path, false, &retryAfter, 0);
    AircraftFeed feed = parseAircraft(body);
    feed.retryAfter = retryAfter;
    return feed;
}

AircraftFeed fetchAircraft(Place place) {
    return fetchAircraftFrom(serviceHost(ServiceRole::AircraftPoints), place, webGet);
}

}  // namespace hud
