// Which satellites are above the place now: a full scan of the catalogue at most once a
// minute, and in between only the elements that were near at the last full scan.
#include <algorithm>
#include <cmath>

#include "sky/orbit.h"
#include "sky/orbit_catalog.h"
#include "sky/satellite_class.h"

namespace hud {
namespace {

constexpr size_t kSkyEntries = 10;
constexpr double kCandidateMiles = 1800;
constexpr double kNearMiles = 1000;
constexpr uint64_t kFullScanSeconds = 60;

struct ScanContext {
    OrbitCatalogState& state;
    const ObserverSite& site;
    uint64_t now;
    bool hideStarlink;
    bool hideNorad;
    bool full;
};

void evaluateSatellite(const ScanContext& scan, size_t index, SatelliteSky& result) {
    const OrbitElements& e = scan.state.elements[index];
    if ((scan.hideStarlink && startsWith(e.name, L"STARLINK")) || (scan.hideNorad && !e.hasClass)) {
        if (std::fabs(static_cast<double>(scan.now) - e.epoch) <= kPropagationWindowSeconds)
            result.computedAt = scan.now;
        return;
    }
    double position[3];
    SkyEntry seen;
    if (!propagateElements(e, scan.now, position) || !lookAngles(scan.site, position, seen)) return;
    if (scan.full && seen.rangeMi < kCandidateMiles) scan.state.candidates.push_back(index);
    result.computedAt = scan.now;
    if (!(seen.elevationDeg > 0)) return;

    std::vector<SkyEntry>& entries = result.entries;
    if (entries.size() >= kSkyEntries && !(seen.rangeMi < entries.back().rangeMi)) return;
    for (const SkyEntry& listed : entries)
        if (listed.noradId == e.noradId) return;
    seen.name = e.name;
    seen.noradId = e.noradId;
    const auto at = std::lower_bound(entries.begin(), entries.end(), seen.rangeMi,
                                     [](const SkyEntry& listed, double range) { return listed.rangeMi < range; });
    entries.insert(at, std::move(seen));
    if (entries.size() > kSkyEntries) entries.pop_back();
}

}  // namespace

SatelliteSky scanSky(OrbitCatalog& catalog, const Place& place, uint64_t now, bool hideStarlink, bool hideNorad) {
    OrbitCatalogState& state = catalog.state();
    SatelliteSky result;
    result.place = place;
    result.hideStarlink = hideStarlink;
    result.hideNorad = hideNorad;
    if (!place.valid() || state.elements.empty()) return result;

    result.crew = state.crew;
    ObserverSite site;
    observerSite(site, place, now);
    const bool full = state.lastFullScan == 0 || hideStarlink != state.lastHideStarlink ||
                      hideNorad != state.lastHideNorad || now < state.lastFullScan ||
                      now - state.lastFullScan >= kFullScanSeconds || place.latitude != state.lastPlace.latitude ||
                      place.longitude != state.lastPlace.longitude;
    const ScanContext scan{state, site, now, hideStarlink, hideNorad, full};
    if (full) {
        state.candidates.clear();
        for (size_t i = 0; i < state.elements.size(); ++i) evaluateSatellite(scan, i, result);
        state.lastPlace = place;
        state.lastHideStarlink = hideStarlink;
        state.lastHideNorad = hideNorad;
        state.lastFullScan = now;
    } else {
        for (size_t i : state.candidates)
            if (i < state.elements.size()) evaluateSatellite(scan, i, result);
    }

    if (result.entries.size() < kSkyEntries || result.entries.back().rangeMi > kNearMiles) {
        state.lastFullScan = 0;
        if (!full) return scanSky(catalog, place, now, hideStarlink, hideNorad);
    }
    return result;
}

}  // namespace hud
