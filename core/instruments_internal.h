#pragma once
// Small helpers shared by the scheduler's source files.
#include <future>
#include <string>

#include "core/clock.h"
#include "core/config.h"
#include "core/instruments.h"
#include "core/metric.h"
#include "core/panel_types.h"
#include "core/translation.h"

namespace hud {

// Clock time of the data (now for a data time of 1), two spaces and the untranslated source.
inline std::wstring statusLine(const Config& config, Seconds1601 dataTime, Seconds1601 now, const MetricInfo& info) {
    return formatClock(config, dataTime == 1 ? now : dataTime) + L"  " + catalogueSourceLabel(info);
}

inline void holdBoardFocus(PanelBoard& board, Metric metric, uint64_t untilMs) {
    board.panel.main = metric;
    board.focusUntil = untilMs;
}

}  // namespace hud
