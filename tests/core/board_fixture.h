#pragma once
#include <initializer_list>

#include "core/config.h"
#include "core/model.h"

namespace hud::test {

// A configuration with exactly these built-in readings on, and no catalogue reading.
inline Config configWith(std::initializer_list<Metric> builtins) {
    Config config;
    config.readings = 0;
    for (Metric m : builtins) config.readings |= 1u << m;
    config.instruments.reset();
    return config;
}

// A present percentage slot.
inline ReadingSlot percentSlot(double value, const wchar_t* title = L"READING", const wchar_t* shortTitle = L"RD") {
    ReadingSlot slot;
    slot.setPercent(value, title, L"", shortTitle, L"DETAIL", L"");
    return slot;
}

// A present slot without the percentage flag.
inline ReadingSlot plainSlot(double value, const wchar_t* text = L"1", const wchar_t* unit = L"") {
    ReadingSlot slot;
    slot.title = L"READING";
    slot.shortTitle = L"RD";
    slot.value = value;
    slot.valueText = text;
    slot.unit = unit;
    return slot;
}

// A board of columns x rows tiles, 320 px wide.
inline void setBoardGrid(Model& model, int columns, int rows, int corner = 0) {
    PanelGrid grid;
    grid.tileWidth = 320;
    grid.columns = columns;
    grid.rows = rows;
    grid.corner = corner;
    model.board.grid = grid;
}

}  // namespace hud::test
