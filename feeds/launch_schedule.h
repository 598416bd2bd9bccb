#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "core/config.h"
#include "core/model.h"

namespace hud {

struct Launch {
    uint64_t time = 0;
    double padLatitude = 0;
    double padLongitude = 0;
    std::wstring provider;
    std::wstring rocket;
    std::wstring mission;
    std::wstring location;
    std::wstring status;
    std::wstring precision;

    bool hasExactTime() const { return precision == L"MIN" || precision == L"SEC"; }
};

struct LaunchFeed {
    std::vector<Launch> launches;
    bool ok = false;
};

struct LaunchPanelState {
    std::vector<Launch> launches;
    bool ok = false;
    uint64_t fetchedAtMs = 0;
    uint64_t nextFetchMs = 0;
    uint64_t nextPageSwitchMs = 0;
    uint32_t pageKind = 0;
    bool failed = false;
    bool pageLatch = false;
    uint64_t index = 0;
    uint64_t shownCount = 0;

    void apply(LaunchFeed feed, uint64_t nowMs);
};

LaunchFeed fetchLaunches(bool development);
LaunchPanelText buildLaunchPanel(LaunchPanelState& state, const Config& config, uint64_t nowMs, uint64_t nowSeconds,
                                 bool graphFlag, bool holdFlag, bool mediaFlag, bool sensorFlag, bool networkFlag,
                                 bool clockFlag);

}  // namespace hud
