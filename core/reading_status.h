#pragma once
#include <array>
#include <string>

#include "core/metric.h"

namespace hud {

// The status texts of the catalogue readings as the settings window lists them. The scheduler
// copies changed texts here only while that window exists, and marks the copy changed.
struct ReadingStatusBoard {
    std::array<std::wstring, kMetricLimit> texts;
    bool changed = false;

    void set(Metric metric, const std::wstring& text) {
        if (metric >= kMetricLimit || texts[metric] == text) return;
        texts[metric] = text;
        changed = true;
    }
};

}  // namespace hud
