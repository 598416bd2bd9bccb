#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "core/place.h"
#include "sky/satellite_types.h"

namespace hud {

struct OrbitCatalogState;

// The satellite element catalogue with its download cache.
class OrbitCatalog {
public:
    using DownloadFunction = std::string (*)();
    explicit OrbitCatalog(DownloadFunction download);
    ~OrbitCatalog();
    OrbitCatalog(const OrbitCatalog&) = delete;
    OrbitCatalog& operator=(const OrbitCatalog&) = delete;

    // Computes the sky for a place; runs on its own task, one at a time.
    SatelliteSky sky(Place place, std::wstring cachePath, bool hideStarlink, bool hideNorad);

private:
    std::unique_ptr<OrbitCatalogState> state_;
};

// Replaces the catalogue's elements with the valid rows of an element CSV; the number of
// elements, or 0 (nothing changed) when no row is valid.
size_t parseGpCatalog(OrbitCatalog& catalog, std::string_view csv);

}  // namespace hud
