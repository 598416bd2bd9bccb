// The orbit catalogue's life: cache load, timed downloads with a retry file, sky results.
#include "sky/orbit_catalog.h"

#include <algorithm>
#include <string>

#include "core/clock.h"
#include "core/file_io.h"

namespace hud {
namespace {

// A retry time: decimal digits only (at least one) that fit in 64 bits.
bool parseRetryTime(const std::string& text, uint64_t& out) {
    if (text.empty()) return false;
    uint64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        const uint64_t digit = static_cast<uint64_t>(c - '0');
        if (value > (UINT64_MAX - digit) / 10) return false;
        value = value * 10 + digit;
    }
    out = value;
    return true;
}

void writeRetryFile(const std::wstring& retryPath, uint64_t time) {
    writeFileAtomically(retryPath, std::to_string(time));
}

void loadCache(OrbitCatalog& catalog, const std::wstring& cachePath, const std::wstring& retryPath, uint64_t now) {
    OrbitCatalogState& state = catalog.state();
    const uint64_t modified = fileWriteSeconds(cachePath);
    if (modified != 0 && now >= modified && now - modified <= kElementDataMaxAgeSeconds) {
        const std::string bytes = readFileBounded(cachePath, kElementCsvLimit);
        if (!bytes.empty() && parseGpCatalog(catalog, bytes) > 0) {
            state.fetchedAt = modified;
            state.nextDownload = modified + kElementRefreshSeconds;
        }
    }
    uint64_t retryAt = 0;
    if (parseRetryTime(readFileBounded(retryPath, kRetryFileLimit), retryAt) && retryAt <= now + kElementRetrySeconds)
        state.nextDownload = std::max(state.nextDownload, retryAt);
}

}  // namespace

OrbitCatalog::OrbitCatalog(DownloadFunction download) : state_(std::make_unique<OrbitCatalogState>()) {
    state_->download = download;
}

OrbitCatalog::~OrbitCatalog() = default;

SatelliteSky OrbitCatalog::sky(Place place, std::wstring cachePath, bool hideStarlink, bool hideNorad) {
    OrbitCatalogState& state = *state_;
    uint64_t now = nowSeconds();
    const std::wstring retryPath = cachePath.empty() ? std::wstring() : cachePath + L".retry";
    const uint64_t backOff = now + kElementRetrySeconds;

    if (!state.cacheLoaded && !cachePath.empty()) {
        state.cacheLoaded = true;
        loadCache(*this, cachePath, retryPath, now);
    }

    if (now >= state.nextDownload) {
        state.nextDownload = backOff;
        if (!cachePath.empty()) writeRetryFile(retryPath, backOff);
        const std::string body = state.download ? state.download() : std::string();
        if (!body.empty() && parseGpCatalog(*this, body) > 0) {
            const uint64_t t = nowSeconds();
            state.fetchedAt = t;
            state.nextDownload = t + kElementRefreshSeconds;
            if (!cachePath.empty()) {
                writeFileAtomically(cachePath, body);
                writeRetryFile(retryPath, state.nextDownload);
            }
            now = t;
        }
    }

    if (state.fetchedAt != 0 && state.fetchedAt + kElementDataMaxAgeSeconds >= now) {
        SatelliteSky result = scanSky(*this, place, now, hideStarlink, hideNorad);
        result.stale = now >= state.fetchedAt + kElementRefreshSeconds;
        return result;
    }
    SatelliteSky empty;
    empty.place = std::move(place);
    empty.hideStarlink = hideStarlink;
    empty.hideNorad = hideNorad;
    return empty;
}

}  // namespace hud
