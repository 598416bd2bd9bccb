#pragma once
// What the built-in detail panels show: pure rules, tested directly.
#include <cstddef>
#include <string>
#include <vector>

namespace hud {

// The big value's seven-segment run: the characters drawn (a single digit gets a blank before
// it), the scale and the run's start.
struct SegmentRun {
    std::wstring characters;
    int digits = 0;
    float scale = 0;
    float startX = 0;
    float top = 0;
};
SegmentRun segmentRun(const std::wstring& valueText, bool hasUnit, bool weather);

// The system-information rows shown on a page: up to five from the page on, wrapping.
std::vector<size_t> systemInfoRows(size_t rowCount, unsigned page);

// At most seven forecast rows.
size_t forecastRowCount(size_t dayCount);

enum class WeatherIcon { Dash, Sun, Fog, Cloud, Snow, Drizzle, Rain, Thunder };
WeatherIcon weatherIcon(int weatherCode);
// Codes below 50 (other than sun and fog) draw the cloud 2 units lower; code 2 adds the sun.
bool weatherIconLowered(int weatherCode);
bool weatherIconSunPeeks(int weatherCode);

}  // namespace hud
