#pragma once
#include <cstdint>
#include <map>
#include <string>

#include "core/clock.h"
#include "core/instrument.h"
#include "core/metric.h"
#include "core/orbit_types.h"
#include "core/place.h"
#include "core/satellite_types.h"
#include "sky/orbit_catalog.h"

namespace hud {

// One predicted pass above 10 degrees; start 0 = no pass.
struct SatellitePass {
    uint64_t start = 0;  // first sample inside the pass
    uint64_t end = 0;    // last sample inside the pass
    double maxElevationDeg = 0;
    double startAzimuthDeg = 0;
};

struct AmateurSatellite {
    int32_t noradId;
    const wchar_t* label;
    const wchar_t* uplinkMHz;
    const wchar_t* downlinkMHz;
};

inline constexpr AmateurSatellite kAmateurSatellites[] = {
    {27607, L"SO-50", L"145.850", L"436.795"},
    {43017, L"AO-91", L"435.250", L"145.960"},
    {25544, L"ISS / FM", L"145.990", L"437.800"},
};

// The first pass that begins at or after `start` within `hours` hours (a pass still open
// at the window's end is returned as far as it goes). With `visibleOnly`, only samples
// where the satellite is sunlit against a dark sky count.
void findNextPass(SatellitePass& out, const Place& place, const OrbitElements& elements, uint64_t start, int hours,
                  bool visibleOnly);

// The Sun is more than 6 degrees below the site's horizon and the satellite (TEME km) is
// outside the Earth's cylindrical shadow.
bool isPassVisible(const ObserverSite& site, const double positionKm[3], uint64_t t);

// A list entry for a pass: MAX ELEV, AZIMUTH and DURATION rows, time = start.
ReadingEntry makePassEntry(const SatellitePass& pass, const std::wstring& title);

// A train member crosses with the first when its pass starts no later than 90 s after the
// first's start and its start azimuth is less than 20 degrees away.
bool crossesWithTrain(const SatellitePass& first, const SatellitePass& member);

// ISS visibility, amateur passes, Starlink trains and above-horizon for the place at `now`, added to `result`.
void buildSatelliteGrid(OrbitCatalog& catalog, const Place& place, Seconds1601 now,
                        std::map<Metric, Instrument>& result);

// Space stations from the crewed stations of the last sky; an empty Instrument when none can be shown.
Instrument buildStationView(const SatelliteGridState& state, Seconds1601 now);

namespace detail {

enum class PassSample { Failed, Outside, Inside };

// The pass search over a sampling function: `sample(t, elevation, azimuth)` tells whether
// the satellite is inside a pass at t. Samples 30 s apart, 10 s apart inside a pass; a
// pass of 30 s or more ends the search, a shorter one is dropped.
template <class Sample>
void searchPassSamples(SatellitePass& out, uint64_t start, uint64_t end, Sample&& sample) {
    out = SatellitePass{};
    for (uint64_t t = start; t < end; t += out.start ? 10 : 30) {
        double elevation = 0, azimuth = 0;
        const PassSample state = sample(t, elevation, azimuth);
        if (state == PassSample::Failed) return;
        if (state == PassSample::Inside) {
            if (out.start == 0) {
                out.start = t;
                out.startAzimuthDeg = azimuth;
            }
            out.end = t;
            if (elevation > out.maxElevationDeg) out.maxElevationDeg = elevation;
        } else if (out.start != 0) {
            if (out.end - out.start > 29) return;
            out = SatellitePass{};
        }
    }
}

}  // namespace detail

}  // namespace hud
