// The weather (12) and weekly forecast (14) readings of the snapshot.
#include <cmath>

#include "core/metric.h"
#include "core/rounding.h"
#include "core/text.h"
#include "core/translation.h"
#include "feeds/weather_forecast.h"

namespace hud {

int displayTemperature(bool fahrenheit, double celsius) {
    const double degrees = fahrenheit ? celsius * 1.8 + 32 : celsius;
    if (!std::isfinite(degrees)) return 0;
    return static_cast<int>(roundHalfAwayFromZero(std::fmax(-1e9, std::fmin(1e9, degrees))));
}

void updateWeatherReadings(SystemSnapshot& snapshot, const WeatherForecast& forecast, const Config& config,
                           uint64_t now) {
    snapshot.slots[kWeather] = ReadingSlot{};
    snapshot.forecastDays.clear();
    snapshot.forecastCached = false;

    const bool weather = (config.readings >> kWeather) & 1u;
    const bool weekly = (config.readings >> kWeeklyForecast) & 1u;
    if (!(weather || weekly) || !forecast.fetchedAt || now < forecast.fetchedAt) return;
    const uint64_t age = now - forecast.fetchedAt;

    if (weekly) {
        if (age > 86399) return;
        snapshot.forecastDays = forecast.days;
        snapshot.forecastCached = age >= 3600;
    }
    if (!weather || age > 7199) return;

    const bool fahrenheit = config.fahrenheit;
    ReadingSlot& slot = snapshot.slots[kWeather];
    slot.title = L"WEATHER";
    slot.shortTitle = L"WX";
    const int temperature = displayTemperature(fahrenheit, forecast.temperatureC);
    slot.value = temperature;
    slot.valueText = formatWide(L"%d", temperature);
    slot.unit = fahrenheit ? L"\u00B0F" : L"\u00B0C";
    slot.detailLabel = age >= 3600
                           ? formatWide(translate(config, L"OLD %llum"), static_cast<unsigned long long>(age / 60))
                           : forecast.condition;
    slot.detailValue = formatWide(L"%d\u00B0 / %d\u00B0", displayTemperature(fahrenheit, forecast.minC),
                                  displayTemperature(fahrenheit, forecast.maxC));
    if (forecast.precipitationPct >= 0) slot.detailValue += formatWide(L"   %d%%", forecast.precipitationPct);
}

}  // namespace hud
