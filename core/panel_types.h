#pragma once
#include <array>
#include <cstdint>
#include <random>
#include <vector>

#include "core/instrument.h"
#include "core/metric.h"

namespace hud {

// One tile or one strip cell of the board.
struct Panel {
    Metric main = kNoMetric;
    Metric meter = kNoMetric;
    Metric graph = kNoMetric;
    std::vector<Metric> sideReadings;
    Metric catalogueStrip = kNoMetric;
    std::vector<ReadingRow> detailRows;
    uint8_t detailLeft = 0;
    uint8_t stripOnTop = 0;
    uint8_t launchStrip = 0;
    uint8_t nowPlayingStrip = 0;
    uint8_t sensorStrip = 0;
    uint8_t adapterStrip = 0;
    uint8_t clockStrip = 0;
    uint8_t neighbourLeft = 0;
    uint8_t neighbourRight = 0;
    float detailShift = 0;
    bool boardTile = false;
};

// The geometry of the board.
struct PanelGrid {
    int32_t tileWidth = 0;
    int32_t columns = 1;
    int32_t rows = 1;
    int32_t corner = 0;
    int32_t tableCount = 0;
    std::array<std::array<uint8_t, 10>, 10> slotRows{};
    int32_t rowsInUse = -1;
    int32_t slotCount = -1;
    bool compact = false;
};

// Which tile shows which reading, with rotation deadlines, focus and shuffle.
struct PanelBoard {
    Panel panel;
    std::vector<Metric> focusDeck;
    bool hold = false;
    bool manualShuffle = false;
    PanelGrid grid;
    std::vector<Panel> tiles;
    std::vector<Panel> strips;
    std::vector<Metric> tileList;
    std::vector<std::vector<Metric>> sideMemory;
    std::vector<int> tileOrder;
    std::vector<int> stripOrder;
    std::array<uint8_t, 100> detailFlips{};
    uint64_t replaceCursor = 0;
    bool graphFirst = false;
    bool stripOverflow = false;
    uint32_t stripRotation = 0;
    uint64_t stripDue = 0;
    uint64_t separatorDue = 0;
    uint64_t flipDue = 0;
    uint64_t settleUntil = 0;
    uint64_t orderDue = 0;
    uint64_t focusUntil = 0;
    uint64_t graphDue = 0;
    uint64_t meterDue = 0;
    int pace = 0;
    int lastAction = -1;
    std::mt19937 rng;
};

}  // namespace hud
