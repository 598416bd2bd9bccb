#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "core/config.h"
#include "core/model.h"
#include "core/place.h"
#include "feeds/forecast_types.h"

namespace hud {

struct WeatherForecast {
    double temperatureC = 0;
    double minC = 0;
    double maxC = 0;
    int32_t precipitationPct = -1;
    std::wstring condition;
    uint64_t fetchedAt = 0;  // seconds since 1601; 0 = no forecast
    std::vector<DayForecast> days;
    std::string responseJson;
};

// The result of one place search or one forecast fetch.
struct Report {
    std::vector<Place> places;
    WeatherForecast weather;
    std::wstring message;
};

// The forecast state of one place.
struct WeatherCache {
    uint64_t attemptedAt = 0;
    WeatherForecast forecast;

    bool load(const std::wstring& path, const Place& place, uint64_t now);
    void apply(WeatherForecast forecast, uint64_t now);
    bool save(const std::wstring& path, const Place& place) const;
};

Report searchCity(std::wstring query, int languageIndex);
Report fetchForecast(Place place);
void updateWeatherReadings(SystemSnapshot& snapshot, const WeatherForecast& forecast, const Config& config,
                           uint64_t now);

}  // namespace hud
