#include <cmath>
#include <limits>

#include "core/text.h"
#include "feeds/feed_json.h"
#include "feeds/feed_toolkit.h"
#include "feeds/hazard_feeds.h"
#include "feeds/hazard_parsers.h"
#include "feeds/inline_feeds.h"

namespace hud {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

bool containsPlace(const picojson::value& geometry, const Place& place) {
    const picojson::value& coordinates = jsonMember(geometry, "coordinates");
    if (jsonWideMember(geometry, "type") == L"Polygon") return pointInPolygon(coordinates, place);
    for (const picojson::value& polygon : jsonArrayOrEmpty(coordinates))
        if (pointInPolygon(polygon, place)) return true;
    return false;
}

}  // namespace

bool applySmokePlume(Instrument& reading, const picojson::value& root, const Place& place, Seconds1601 now) {
    const std::wstring date = jsonWideMember(root, "date");
    std::wstring midnight = date + L"T00:00";
    if (!isFresh(parseIsoLenient(midnight), now, 172800)) return false;
    for (const picojson::value& feature : jsonArrayOrEmpty(jsonMember(root, "features"))) {
        if (!containsPlace(jsonMember(feature, "geometry"), place)) continue;
        reading.source = L"HMS " + (date.size() > 5 ? date.substr(5) : std::wstring());
        reading.caption = L"SMOKE " + jsonWideMember(jsonMember(feature, "properties"), "density");
        return true;
    }
    return false;
}

void fetchAirQuality(InstrumentMap& readings, FetchFunction fetch, const Place& place, Seconds1601 now) {
    const std::wstring path =
        L"/v1/air-quality?" + formatWide(L"latitude=%.4f&longitude=%.4f", place.latitude, place.longitude) +
        L"&current=us_aqi,pm2_5,pm10,ozone,carbon_monoxide,aerosol_optical_depth&timeformat=unixtime";
    const picojson::value root = parseJson(fetchFromRole(fetch, ServiceRole::AirQuality, path));
    const picojson::value& current = jsonMember(root, "current");
    const Seconds1601 time = unixToSeconds1601(jsonNumberMember(current, "time", kNaN));
    const double aqi = jsonNumberMember(current, "us_aqi", kNaN);
    if (!isFresh(time, now, 10800) || !(aqi >= 0 && aqi <= 9999)) return;

    Instrument reading;
    reading.index = static_cast<int>(std::lround(aqi));
    reading.alert = reading.index > 150;
    reading.value = std::to_wstring(reading.index);
    reading.unit = L"US AQI";
    reading.dataTime = time;
    reading.source = L"CAMS / Open-Meteo";
    struct Pollutant {
        const wchar_t* label;
        const char* member;
        int digits;
    };
    for (const Pollutant& p : {Pollutant{L"PM2.5", "pm2_5", 1}, Pollutant{L"PM10", "pm10", 1},
                               Pollutant{L"OZONE", "ozone", 1}, Pollutant{L"CO", "carbon_monoxide", 0}})
        reading.addRow(p.label,
                       formatFixed(withinRange(jsonNumberMember(current, p.member, kNaN), 0, 100000), p.digits),
                       L"\u00B5g/m\u00B3");

    if (place.latitude >= 17 && place.latitude <= 73 && place.longitude <= -56)
        applySmokePlume(reading, parseJson(fetchFromRole(fetch, ServiceRole::SmokePlumes, L"/v1/smoke/latest.geojson")),
                        place, now);
    readings[kAirQuality] = std::move(reading);
}

}  // namespace hud
