#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/config.h"
#include "core/fetch_function.h"
#include "core/forecast_types.h"
#include "core/model.h"
#include "core/place.h"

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

    // Fills the entry from the cache file when it holds this place, was attempted within the
    // last day and is consistent; otherwise leaves the entry empty and returns false.
    bool load(const std::wstring& path, const Place& place, uint64_t now);
    // Records an attempt at `now` with its result: a valid forecast replaces the cached one,
    // an empty one keeps it for up to a day.
    void apply(WeatherForecast forecast, uint64_t now);
    // Writes the entry for `place`; true when the file was written.
    bool save(const std::wstring& path, const Place& place) const;
};

// Place search task: matches for `query`, names in the interface language of the index.
Report searchCity(std::wstring query, int languageIndex);
// Forecast task for a copy of the configured place.
Report fetchForecast(Place place);

// The same tasks with their network access given (tests pass a fake).
Report searchCityWith(FetchFunction fetch, const std::wstring& query, int languageIndex);
Report fetchForecastWith(FetchFunction fetch, const Place& place);

// Request paths of the two tasks.
std::wstring citySearchPath(const std::wstring& query, int languageIndex);
std::wstring forecastPath(const Place& place);

// Parsers of the two answers (UTF-8 JSON bodies; empty means no answer).
Report parseCitySearch(std::string_view body);
Report parseForecast(std::string_view body);

// The condition word of a weather code 0..99 (integer part); empty outside that range.
const wchar_t* weatherConditionWord(int code);

// Writes the weather and weekly-forecast readings of the snapshot from the forecast.
void updateWeatherReadings(SystemSnapshot& snapshot, const WeatherForecast& forecast, const Config& config,
                           uint64_t now);

// A temperature for display: degrees Fahrenheit or Celsius, rounded half away from zero.
int displayTemperature(bool fahrenheit, double celsius);

}  // namespace hud
