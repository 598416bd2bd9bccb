// Temporary bodies until the orbit catalogue lands: the sky stays empty.
#include "sky/orbit_catalog.h"

namespace hud {

struct OrbitCatalogState {
    OrbitCatalog::DownloadFunction download = nullptr;
};

OrbitCatalog::OrbitCatalog(DownloadFunction download) : state_(std::make_unique<OrbitCatalogState>()) {
    state_->download = download;
}
OrbitCatalog::~OrbitCatalog() = default;

SatelliteSky OrbitCatalog::sky(Place place, std::wstring, bool hideStarlink, bool hideNorad) {
    SatelliteSky sky;
    sky.place = std::move(place);
    sky.hideStarlink = hideStarlink;
    sky.hideNorad = hideNorad;
    return sky;
}

void SatelliteGridState::reset(const Place& place, bool hideStarlink, bool hideNorad) {
    if (sky.place == place && sky.hideStarlink == hideStarlink && sky.hideNorad == hideNorad) return;
    *this = SatelliteGridState{};
    sky.place = place;
    sky.hideStarlink = hideStarlink;
    sky.hideNorad = hideNorad;
}

void SatelliteGridState::merge(SatelliteSky computed, uint64_t) {
    sky = std::move(computed);
    nextRefresh = ~0ull;  // nothing to refresh until the catalogue lands
}

size_t parseGpCatalog(OrbitCatalog&, std::string_view) { return 0; }

std::wstring SatelliteGridState::statusText(uint64_t) const { return L"Orbits unavailable"; }

}  // namespace hud
