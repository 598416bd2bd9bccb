#include <cmath>

#include <limits>

#include "feeds/feed_json.h"
#include "feeds/feed_toolkit.h"
#include "feeds/hazard_feeds.h"
#include "feeds/inline_feeds.h"

namespace hud {

void fetchRadiation(InstrumentMap& readings, FetchFunction fetch, const Place& place, Seconds1601 now) {
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    if (!(place.longitude >= 3 && place.longitude <= 17 && place.latitude >= 46 && place.latitude <= 56)) return;
    const picojson::value root = parseJson(fetchFromRole(
        fetch, ServiceRole::Radiation,
        L"/ogc/opendata/ows?service=WFS&version=1.0.0&request=GetFeature&typeName=opendata:odlinfo_odl_1h_latest"
        L"&outputFormat=application/json"));

    Instrument reading;
    for (const picojson::value& feature : jsonArrayOrEmpty(jsonMember(root, "features"))) {
        const picojson::value& properties = jsonMember(feature, "properties");
        const picojson::value& coordinates = jsonMember(jsonMember(feature, "geometry"), "coordinates");
        std::wstring endText = jsonWideMember(properties, "end_measure");
        const Seconds1601 time = parseIsoLenient(endText);
        if (jsonNumberMember(properties, "site_status", kNaN) != 1 || !isFresh(time, now, 14400)) continue;

        ReadingEntry entry;
        entry.title = jsonWideMember(properties, "name");
        entry.latitude = jsonNumberLenient(jsonElement(coordinates, 1), kNaN);
        entry.longitude = jsonNumberLenient(jsonElement(coordinates, 0), kNaN);
        entry.time = entry.eventTime = time;
        const double writtenGamma = jsonNumberMember(properties, "value", kNaN);
        const double gamma = withinRange(writtenGamma, 0, 10000);  // µSv/h
        if (std::isfinite(writtenGamma) != std::isfinite(gamma)) continue;
        entry.addRow(L"GAMMA", formatFixed(gamma, 3), L"\u00B5Sv/h");
        entry.addRow(L"COSMIC",
                     formatFixed(withinRange(jsonNumberMember(properties, "value_cosmic", kNaN), 0, 10000), 3),
                     L"\u00B5Sv/h");
        reading.addNearby(place, std::move(entry), 10, 125);
    }
    if (!reading.entries.empty()) readings[kRadiation] = std::move(reading);
}

}  // namespace hud
