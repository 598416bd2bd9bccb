// The Sun, Moon, planets, day-and-night and meteor-shower readings of the place, computed
// with the astronomy library.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>

#include "core/clock.h"
#include "core/instrument.h"
#include "core/metric.h"
#include "core/place.h"
#include "sky/astronomy.h"

namespace hud {

// 2000-01-01 12:00 UTC in seconds since 1601, and the astronomy time of a second count.
constexpr Seconds1601 kJ2000Seconds1601 = 12591201600ull;
astro_time_t astronomyTime(Seconds1601 now);

extern const wchar_t* const kMoonPhaseNames[8];
extern const wchar_t* const kPlanetNames[8];

struct MeteorShower {
    const wchar_t* name;
    double peakSolarLongitudeDeg;  // the Sun's apparent ecliptic longitude at the peak
    double radiantRaDeg;
    double radiantDecDeg;
    int32_t activeDaysBefore;  // compared with degrees of solar longitude
    int32_t activeDaysAfter;
};
constexpr size_t kMeteorShowerCount = 9;
extern const MeteorShower kMeteorShowers[kMeteorShowerCount];

// Topocentric apparent azimuth and refracted altitude of a body, degrees; ok false when the
// position could not be computed.
struct BodyDirection {
    double azimuth = 0;
    double altitude = 0;
    bool ok = false;
};
BodyDirection bodyHorizon(astro_body_t body, astro_time_t& time, const astro_observer_t& observer);

// Moon, sun, day and night and meteor showers, and the planets when every planet could be computed, into `result`.
void computeSkyReadings(std::map<Metric, Instrument>& result, const Place& place, Seconds1601 now);

// Pieces of the readings, exposed for tests.
const wchar_t* moonPhaseName(double phaseDeg);
std::wstring moonIlluminationText(double phaseDeg);
// "DAY" above the horizon, "TWILIGHT" down to 6 degrees below, else "NIGHT".
const wchar_t* daylightCaption(double sunAltitudeDeg);
std::wstring eclipticLatitudeText(double latitudeDeg);
std::wstring subsolarLongitudeText(double longitudeDeg);

// One shower as found for the meteor reading: the next peak (found false when the search
// failed) and the radiant's direction now.
struct ShowerSighting {
    bool found = false;
    Seconds1601 peak = 0;
    double radiantAzimuth = 0;
    double radiantAltitude = 0;
};
Instrument buildMeteorReading(double sunLongitudeDeg, const std::array<ShowerSighting, kMeteorShowerCount>& sightings);
// Next peak of a shower after `time`: the search starts some 20 to 45 degrees of solar
// longitude ahead of the peak, so it brackets exactly the next one.
astro_search_result_t nextShowerPeak(const MeteorShower& shower, astro_time_t time, double sunLongitudeDeg);

}  // namespace hud
