#include <algorithm>
#include <cmath>
#include <limits>

#include "core/text.h"
#include "feeds/feed_json.h"
#include "feeds/feed_toolkit.h"
#include "feeds/inline_feeds.h"

namespace hud {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// One hourly sample of the past day for the air-pressure (82) or snowpack (81) reading.
void addPastSample(InstrumentMap& readings, Metric metric, double value, Seconds1601 time) {
    Instrument& reading = readings[metric];
    reading.layout = kValueHistory;
    reading.dataTime = time;
    reading.source = L"Open-Meteo";
    reading.caption = L"24H";
    reading.series.push_back(value);
    if (metric == kAirPressure) {
        reading.value = formatFixed(value, 1);
        reading.unit = L"hPa";
    } else {
        reading.value = formatFixed(100 * value, 1);  // metres to centimetres
        reading.unit = L"cm";
    }
}

}  // namespace

void fetchSnowPressureSolar(InstrumentMap& readings, FetchFunction fetch, const Place& place, Seconds1601 now) {
    const std::wstring path =
        L"/v1/forecast?" + formatWide(L"latitude=%.4f&longitude=%.4f", place.latitude, place.longitude) +
        L"&hourly=snow_depth,snowfall,pressure_msl,shortwave_radiation&past_days=1&forecast_days=3&timeformat=unixtime";
    const picojson::value root = parseJson(fetchFromRole(fetch, ServiceRole::WeatherModel, path));
    const picojson::value& hourly = jsonMember(root, "hourly");
    const picojson::array& times = jsonArrayOrEmpty(jsonMember(hourly, "time"));
    const picojson::value& pressure = jsonMember(hourly, "pressure_msl");
    const picojson::value& snowDepth = jsonMember(hourly, "snow_depth");
    const picojson::value& snowfall = jsonMember(hourly, "snowfall");
    const picojson::value& radiation = jsonMember(hourly, "shortwave_radiation");

    double snowfallSum = 0;
    for (size_t i = 0; i < times.size(); ++i) {
        const Seconds1601 t = unixToSeconds1601(jsonNumberLenient(times[i], kNaN));
        if (t > now || !isFresh(t, now, 86399)) continue;
        const double hPa = withinRange(jsonNumberLenient(jsonElement(pressure, i), kNaN), 850, 1090);
        if (std::isfinite(hPa)) addPastSample(readings, kAirPressure, hPa, t);
        const double depth = withinRange(jsonNumberLenient(jsonElement(snowDepth, i), kNaN), 0, 30);  // m
        if (std::isfinite(depth)) {
            addPastSample(readings, kSnowpack, depth, t);
            const double fallen = withinRange(jsonNumberLenient(jsonElement(snowfall, i), 0), 0, 100);  // cm in an hour
            if (std::isfinite(fallen)) snowfallSum += fallen;
        }
    }

    // Solar potential of a 1 kWp array over the next 24 whole hours, 20 % losses.
    const Seconds1601 firstHour = now - now % 3600 + 3600;
    std::vector<double> solar;
    double total = 0, peak = 0;
    for (size_t i = 0; i < times.size() && solar.size() < 24; ++i) {
        const Seconds1601 t = unixToSeconds1601(jsonNumberLenient(times[i], kNaN));
        if (t != firstHour + 3600 * solar.size()) continue;
        const double watts = jsonNumberLenient(jsonElement(radiation, i), kNaN);
        if (!(watts >= 0 && watts <= 1600)) break;
        const double output = std::min(0.8 * watts, 1000.0);
        solar.push_back(output);
        total += output;
        peak = std::max(peak, output);
    }
    if (solar.size() == 24) {
        Instrument& reading = readings[kSolarPotential];
        reading.layout = kValueHistory;
        reading.value = formatFixed(total / 1000, 2);
        reading.unit = L"kWh";
        reading.source = L"1 kWp / EST";
        reading.caption = L"24H";
        reading.series = std::move(solar);
        reading.addRow(L"ARRAY", L"1.0", L"kWp");
        reading.addRow(L"PEAK", formatFixed(peak, 0), L"W");
        reading.addRow(L"YIELD", reading.value, L"kWh");
        reading.addRow(L"LOSSES", L"20", L"%");
    }

    if (const auto found = readings.find(kAirPressure); found != readings.end() && !found->second.series.empty()) {
        Instrument& reading = found->second;
        const auto [low, high] = std::minmax_element(reading.series.begin(), reading.series.end());
        reading.addRow(L"Δ 24H", formatFixed(reading.series.back() - reading.series.front(), 1), L"hPa");
        reading.addRow(L"MIN", formatFixed(*low, 1), L"");
        reading.addRow(L"MAX", formatFixed(*high, 1), L"");
    }
    if (const auto found = readings.find(kSnowpack); found != readings.end())
        found->second.addRow(L"SNOW / 24H", formatFixed(snowfallSum, 1), L"cm");
}

}  // namespace hud
