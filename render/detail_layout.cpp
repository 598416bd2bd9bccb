#include "render/detail_layout.h"

#include <algorithm>

namespace hud {

SegmentRun segmentRun(const std::wstring& valueText, bool hasUnit, bool weather) {
    SegmentRun run;
    run.characters = valueText;
    int digits = static_cast<int>(valueText.size());
    if (valueText.find(L'.') != std::wstring::npos) --digits;
    if (digits == 1) {
        run.characters.insert(run.characters.begin(), L' ');
        digits = 2;
    }
    run.digits = digits;
    const float designWidth = 70.0f * digits - 12;
    run.scale = designWidth > 0 ? std::min(111 / designWidth, weather ? 0.69f : 0.76f) : (weather ? 0.69f : 0.76f);
    const float centre = hasUnit ? 69.0f : 94.0f;
    run.startX = centre - designWidth * run.scale / 2;
    const float baseline = weather ? 88.0f : 82.0f;
    run.top = baseline - 53 * run.scale;
    return run;
}

std::vector<size_t> systemInfoRows(size_t rowCount, unsigned page) {
    std::vector<size_t> rows;
    for (size_t j = 0; j < std::min<size_t>(rowCount, 5); ++j) rows.push_back((page + j) % rowCount);
    return rows;
}

size_t forecastRowCount(size_t dayCount) { return std::min<size_t>(dayCount, 7); }

WeatherIcon weatherIcon(int c) {
    if (c < 0) return WeatherIcon::Dash;
    if (c == 0 || c == 1) return WeatherIcon::Sun;
    if (c == 45 || c == 48) return WeatherIcon::Fog;
    if ((c >= 71 && c <= 77) || c == 85 || c == 86) return WeatherIcon::Snow;
    if (c >= 50 && c <= 94) return c < 58 ? WeatherIcon::Drizzle : WeatherIcon::Rain;
    if (c >= 95) return WeatherIcon::Thunder;
    return WeatherIcon::Cloud;
}

bool weatherIconLowered(int c) {
    const WeatherIcon icon = weatherIcon(c);
    return icon != WeatherIcon::Dash && icon != WeatherIcon::Sun && icon != WeatherIcon::Fog && c < 50;
}

bool weatherIconSunPeeks(int c) { return c == 2; }

}  // namespace hud
