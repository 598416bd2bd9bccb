#pragma once
#include <cstdio>
#include <string>
#include <vector>

#include "core/clock.h"
#include "core/place.h"

namespace hud::test {

constexpr Seconds1601 kUnixEpoch1601 = 11644473600ull;
// 2023-11-14T22:13:20Z, the "now" of the hazard feed tests.
constexpr long long kNowUnix = 1700000000;
constexpr Seconds1601 kNow = kNowUnix + kUnixEpoch1601;

inline Place placeAt(double latitude, double longitude) { return Place{L"Here", latitude, longitude, L""}; }

// "%s" formatting into a std::string for building recorded bodies.
template <typename... Args>
std::string formatBody(const char* format, Args... args) {
    const int size = std::snprintf(nullptr, 0, format, args...);
    std::string text(static_cast<size_t>(size > 0 ? size : 0), '\0');
    std::snprintf(text.data(), text.size() + 1, format, args...);
    return text;
}

inline std::string joined(const std::vector<std::string>& parts) {
    std::string text;
    for (size_t i = 0; i < parts.size(); ++i) text += (i ? "," : "") + parts[i];
    return text;
}

inline std::string jsonArray(const std::vector<std::string>& items) {
    std::string text = "[";
    text += joined(items);
    text += "]";
    return text;
}

// An ISO 8601 UTC time `secondsAgo` before the test's now, as services write it.
inline std::string isoAgo(long long secondsAgo) {
    long long t = kNowUnix - secondsAgo;
    long long days = t / 86400, rest = t % 86400;
    // Civil date from days since 1970-01-01 (Howard Hinnant's algorithm).
    days += 719468;
    const long long era = days / 146097, doe = days - era * 146097;
    const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100), mp = (5 * doy + 2) / 153;
    const long long d = doy - (153 * mp + 2) / 5 + 1, m = mp < 10 ? mp + 3 : mp - 9, y = yoe + era * 400 + (m <= 2);
    return formatBody("%04lld-%02lld-%02lldT%02lld:%02lld:%02lldZ", y, m, d, rest / 3600, rest % 3600 / 60, rest % 60);
}

}  // namespace hud::test
