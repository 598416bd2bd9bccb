// Temporary bodies until the launch schedule lands: no launches are fetched and the strip shows none.
#include "feeds/launch_schedule.h"

namespace hud {

void LaunchPanelState::apply(LaunchFeed feed, uint64_t nowMs) {
    failed = !feed.ok;
    if (!feed.ok) return;
    launches = std::move(feed.launches);
    ok = true;
    fetchedAtMs = nowMs;
}

LaunchFeed fetchLaunches(bool) { return LaunchFeed{}; }

LaunchPanelText buildLaunchPanel(LaunchPanelState& state, const Config&, uint64_t, uint64_t, bool, bool, bool, bool,
                                 bool, bool) {
    state.shownCount = 0;
    LaunchPanelText text;
    text.key = L"empty";
    return text;
}

}  // namespace hud
