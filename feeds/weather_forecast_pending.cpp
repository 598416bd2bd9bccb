// Temporary bodies until the weather forecast lands: no forecast, no search results.
#include "feeds/weather_forecast.h"

namespace hud {

bool WeatherCache::load(const std::wstring&, const Place&, uint64_t) { return false; }
void WeatherCache::apply(WeatherForecast value, uint64_t) {
    if (value.fetchedAt) forecast = std::move(value);
}
bool WeatherCache::save(const std::wstring&, const Place&) const { return false; }

Report searchCity(std::wstring, int) {
    Report report;
    report.message = L"No results";
    return report;
}

Report fetchForecast(Place) {
    Report report;
    report.message = L"Forecast unavailable";
    return report;
}

void updateWeatherReadings(SystemSnapshot&, const WeatherForecast&, const Config&, uint64_t) {}

}  // namespace hud
