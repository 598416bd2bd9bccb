#pragma once
#include <cstdint>
#include <map>
#include <string>

#include "core/clock.h"
#include "core/config.h"
#include "core/instrument.h"
#include "core/metric.h"

namespace hud {

// The time-and-place readings (24-hour clock to world clocks) for the configured place at `now`, added to `result`.
void updateTimeAndPlace(std::map<Metric, Instrument>& result, const Config& config, Seconds1601 now);

// Leap seconds from 1981 to 2017, as UTC seconds since the GPS epoch (1980-01-06 00:00).
constexpr size_t kLeapSecondCount = 18;
extern const uint64_t kLeapSeconds[kLeapSecondCount];

// "HH:MM:SS" of an hour angle, wrapped into one day.
std::wstring formatHoursClock(double hours);
// The six-character Maidenhead locator of a position (clamped to the grid).
std::wstring maidenheadLocator(double latitude, double longitude);

}  // namespace hud
