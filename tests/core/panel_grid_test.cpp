#include <gtest/gtest.h>

#include <windows.h>

#include <climits>
#include <random>

#include "core/config.h"
#include "core/model.h"
#include "core/monitors.h"
#include "core/mul_div.h"
#include "core/panel_grid.h"
#include "tests/core/board_fixture.h"

namespace hud {
namespace {

TEST(MulDiv, MatchesTheSystemFunction) {
    struct Case {
        int32_t a, b, c;
    };
    const Case edges[] = {
        {1, 1, 2},
        {-1, 1, 2},
        {3, 1, 2},
        {-3, 1, 2},
        {5, 1, -2},
        {-5, -1, -2},
        {1, 1, 3},
        {2, 1, 3},
        {-2, 1, 3},
        {7, 0, 5},
        {0, -5, 3},
        {1, 1, 0},
        {INT_MAX, 2, 1},
        {INT_MAX, 1, 1},
        {INT_MIN, 1, 1},
        {INT_MIN, -1, 1},
        {INT_MIN, 1, -1},
        {-INT_MAX, 1, 1},
        {INT_MAX, INT_MAX, INT_MAX},
        {INT_MIN, INT_MAX, INT_MAX},
        {INT_MAX, 3, 2},
        {-45, 400, 320},
        {45, 400, 320},
        {40000, 96, 9600},
        {INT_MIN, 1, 2},
        {INT_MIN, 3, 7},
        {INT_MAX, -3, 2},
    };
    for (const Case& e : edges)
        EXPECT_EQ(mulDiv(e.a, e.b, e.c), MulDiv(e.a, e.b, e.c)) << e.a << " " << e.b << " " << e.c;

    // Wine cannot negate a divisor of INT_MIN and answers nonsense there; ours stays exact.
    EXPECT_EQ(mulDiv(1, INT_MIN, INT_MIN), 1);
    EXPECT_EQ(mulDiv(INT_MIN, INT_MIN, INT_MIN), -1);
    EXPECT_EQ(mulDiv(1 << 30, 1, INT_MIN), -1);  // exactly -0.5: away from zero
    EXPECT_EQ(mulDiv((1 << 30) - 1, 1, INT_MIN), 0);

    std::mt19937 random(20240501);
    std::uniform_int_distribution<int32_t> any(INT_MIN, INT_MAX), small(-5000, 5000), divisor(-400, 400);
    for (int i = 0; i < 200000; ++i) {
        const int32_t a = i % 2 ? any(random) : small(random);
        const int32_t b = i % 3 ? small(random) : any(random);
        int32_t c = i % 5 ? divisor(random) : any(random);
        if (c == INT_MIN) c = 1;
        ASSERT_EQ(mulDiv(a, b, c), MulDiv(a, b, c)) << a << " " << b << " " << c;
    }
}

MonitorEntry monitor(int32_t width, int32_t height, int32_t dpi = 96) {
    MonitorEntry entry;
    entry.deviceName = L"\\\\.\\DISPLAY1";
    entry.workArea = ScreenRect{100, 50, 100 + width, 50 + height};
    entry.dpi = dpi;
    entry.primary = true;
    return entry;
}

TEST(PanelGrid, ComputeGridForWorkAreasScalesAndRequests) {
    struct Case {
        int32_t width, height, dpi, scale, columns, rows;
        int32_t tileWidth, expectColumns, expectRows;
    };
    const Case cases[] = {
        {1920, 1040, 96, 125, 1, 1, 400, 1, 1},
        {1920, 1040, 96, 125, 4, 1, 400, 4, 1},
        {1920, 1040, 96, 125, 6, 1, 400, 4, 1},   // only four tiles fit across
        {1920, 1040, 96, 125, 1, 3, 400, 1, 3},   // 736 units = 920 px
        {1920, 1040, 96, 125, 1, 4, 400, 1, 3},   // four rows would need 1140 px
        {1920, 700, 96, 125, 2, 4, 400, 2, 2},    // three rows need 795 px
        {1920, 1040, 144, 100, 3, 2, 480, 3, 2},  // 150 % DPI: two rows need 690 px
        {1920, 600, 144, 100, 3, 2, 480, 3, 1},
        {5000, 3000, 96, 100, 12, 15, 320, 10, 10},  // at most ten columns and ten rows
        {1920, 1040, 96, 100, 0, 0, 320, 1, 1},      // requests below one count as one
        {200, 150, 96, 125, 3, 2, 150, 1, 1},        // tiny: a tile as wide as the smaller side, one row
        {150, 900, 96, 125, 1, 1, 150, 1, 1},
    };
    for (const Case& c : cases) {
        Config config;
        config.scale = c.scale;
        config.columns = c.columns;
        config.rows = c.rows;
        config.corner = 3;
        const PanelGrid grid = computeGrid(monitor(c.width, c.height, c.dpi), config);
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " dpi " << c.dpi << " scale " << c.scale << " "
                                        << c.columns << "x" << c.rows);
        EXPECT_EQ(grid.tileWidth, c.tileWidth);
        EXPECT_EQ(grid.columns, c.expectColumns);
        EXPECT_EQ(grid.rows, c.expectRows);
        EXPECT_EQ(grid.corner, 3);
        EXPECT_EQ(grid.tableCount, 0);
        EXPECT_EQ(grid.rowsInUse, -1);
        EXPECT_EQ(grid.slotCount, -1);
        EXPECT_FALSE(grid.compact);
    }
}

TEST(PanelGrid, EmptyWorkAreaGivesTheDegenerateGrid) {
    Config config;
    config.columns = 3;
    config.rows = 3;
    config.corner = 2;
    for (const MonitorEntry& entry : {monitor(0, 0), monitor(1920, 0), monitor(-10, 500)}) {
        const PanelGrid grid = computeGrid(entry, config);
        EXPECT_EQ(grid.tileWidth, 0);
        EXPECT_EQ(grid.columns, 1);
        EXPECT_EQ(grid.rows, 1);
        EXPECT_EQ(grid.corner, 0);
        EXPECT_EQ(grid.rowsInUse, -1);
        EXPECT_EQ(grid.slotCount, -1);
        EXPECT_EQ(grid.extent(), 0);
    }
}

TEST(PanelGrid, SeparatorCounts) {
    EXPECT_EQ(separatorCount(1, 1), 2);
    EXPECT_EQ(separatorCount(4, 1), 2);
    EXPECT_EQ(separatorCount(1, 2), 4);
    EXPECT_EQ(separatorCount(1, 3), 4);
    EXPECT_EQ(separatorCount(2, 2), 2);
    EXPECT_EQ(separatorCount(3, 2), 2);
    EXPECT_EQ(separatorCount(4, 2), 1);
    EXPECT_EQ(separatorCount(4, 5), 4);
    EXPECT_EQ(separatorCount(1, 7), 6);
}

PanelGrid grid(int columns, int rows, int tileWidth = 320) {
    PanelGrid g;
    g.tileWidth = tileWidth;
    g.columns = columns;
    g.rows = rows;
    return g;
}

TEST(PanelGrid, EvenSpreadWithoutATable) {
    PanelGrid g = grid(2, 3);  // two separators per column over three rows
    EXPECT_EQ(g.cellCount(0), 2);
    EXPECT_EQ(g.rowOfSlot(0, 0), 1);
    EXPECT_EQ(g.rowOfSlot(1, 0), 2);
    EXPECT_EQ(g.rowOfSlot(2, 0), 3);  // beyond the share: below the last row
    EXPECT_EQ(g.rowTop(0, 0), 8);
    EXPECT_EQ(g.rowTop(1, 0), 234);
    EXPECT_EQ(g.rowTop(2, 0), 460);
    EXPECT_EQ(g.slotTop(0, 0), 184);
    EXPECT_EQ(g.cellBottom(0, 0), 234);
    EXPECT_EQ(g.slotTop(1, 0), 410);
    EXPECT_EQ(g.cellBottom(1, 0), 460);
    EXPECT_EQ(g.columnHeight(0), 636);
    EXPECT_EQ(g.height(), 636);
    EXPECT_EQ(g.extent(), 636);

    g.rowsInUse = 2;
    EXPECT_EQ(g.rowOfSlot(0, 0), 1);
    EXPECT_EQ(g.rowOfSlot(1, 0), 1);
    EXPECT_EQ(g.columnHeight(0), 460);
    EXPECT_EQ(g.extent(), 636);  // the window keeps its full height

    g = grid(1, 3);
    EXPECT_EQ(g.extent(), 736);  // 4 separators, not 2
    g.slotCount = 3;             // three strips over two columns of a 2 x 3 grid
    g.columns = 2;
    EXPECT_EQ(g.cellCount(0), 2);
    EXPECT_EQ(g.cellCount(1), 2);
    EXPECT_EQ(g.rowOfSlot(0, 1), 2);
    EXPECT_EQ(g.rowOfSlot(1, 1), 3);

    g = grid(4, 1);
    EXPECT_EQ(g.extent(), 275);
    EXPECT_TRUE(g.hasWideCell(0));
    EXPECT_EQ(g.rowTop(0, 0), 53);
    EXPECT_EQ(g.slotTop(0, 0), 0);
    EXPECT_EQ(g.cellBottom(0, 0), 53);
    EXPECT_EQ(g.slotTop(1, 0), 229);
    EXPECT_EQ(g.cellBottom(1, 0), 275);
    EXPECT_EQ(g.columnHeight(0), 275);
}

TEST(PanelGrid, TableOfSeparators) {
    PanelGrid g = grid(2, 3);
    g.tableCount = g.slotCount = 3;  // separators 0 and 2 in column 0, separator 1 in column 1
    g.slotRows[0][0] = 0;
    g.slotRows[0][1] = 2;
    g.slotRows[1][0] = 1;
    EXPECT_EQ(g.cellCount(0), 2);
    EXPECT_EQ(g.cellCount(1), 1);
    EXPECT_TRUE(g.hasWideCell(0));
    EXPECT_FALSE(g.hasWideCell(1));
    EXPECT_EQ(g.rowTop(0, 0), 58);
    EXPECT_EQ(g.rowTop(1, 0), 234);
    EXPECT_EQ(g.rowTop(2, 0), 460);
    EXPECT_EQ(g.rowTop(0, 1), 8);
    EXPECT_EQ(g.rowTop(2, 1), 410);
    EXPECT_EQ(g.slotTop(0, 0), 8);
    EXPECT_EQ(g.slotTop(1, 0), 410);
    EXPECT_EQ(g.columnHeight(0), 636);
    EXPECT_EQ(g.columnHeight(1), 586);
    EXPECT_EQ(g.height(), 636);

    // One row: per column a band above (0) or below (1) the tile.
    g = grid(3, 1, 640);
    g.tableCount = g.slotCount = 4;
    g.slotRows[0] = {0, 1};
    g.slotRows[1] = {1, 1};
    g.slotRows[2] = {0, 1};
    EXPECT_EQ(g.cellCount(0), 2);
    EXPECT_EQ(g.cellCount(1), 1);
    EXPECT_EQ(g.columnHeight(0), 275);
    EXPECT_FALSE(g.hasWideCell(1));
    EXPECT_EQ(g.rowTop(0, 1), 8);
    EXPECT_EQ(g.slotTop(0, 1), 184);
    EXPECT_EQ(g.cellBottom(0, 1), 230);
    EXPECT_EQ(g.columnHeight(1), 230);
    EXPECT_EQ(g.columnHeight(2), 229);
    EXPECT_EQ(g.height(), 550);  // the tallest column, in pixels
}

TEST(PanelGrid, SingleRowBands) {
    PanelGrid g = grid(1, 1);
    g.slotCount = 1;
    g.compact = true;  // the one band lies below the tile
    EXPECT_FALSE(g.hasWideCell(0));
    EXPECT_EQ(g.rowTop(0, 0), 8);
    EXPECT_EQ(g.slotTop(0, 0), 184);
    EXPECT_EQ(g.cellBottom(0, 0), 230);
    EXPECT_EQ(g.columnHeight(0), 230);
    g.compact = false;  // the one band is the header above it
    EXPECT_EQ(g.slotTop(0, 0), 0);
    EXPECT_EQ(g.cellBottom(0, 0), 53);
    EXPECT_EQ(g.columnHeight(0), 229);
    g.slotCount = 0;
    EXPECT_EQ(g.columnHeight(0), 184);
    EXPECT_EQ(g.extent(), 275);
}

TEST(PanelGrid, CellOriginInAllFourCorners) {
    PanelGrid g = grid(3, 2);
    g.rowsInUse = 2;
    struct Case {
        int corner, index, x, y;
    };
    for (Case c : {Case{0, 0, 0, -45},
                   {1, 0, 640, -45},
                   {2, 0, 0, 231},
                   {3, 0, 640, 231},
                   {0, 4, 320, 231},
                   {1, 4, 320, 231},
                   {2, 5, 640, -45},
                   {3, 5, 0, -45},
                   {3, 2, 0, 231}}) {
        g.corner = c.corner;
        const uint64_t origin = g.cellOrigin(c.index);
        EXPECT_EQ(originX(origin), c.x) << "corner " << c.corner << " tile " << c.index;
        EXPECT_EQ(originY(origin), c.y) << "corner " << c.corner << " tile " << c.index;
    }
    g.tileWidth = 400;  // pixels scale with the tile, negative values round away from zero
    g.corner = 0;
    EXPECT_EQ(originY(g.cellOrigin(0)), -56);
    EXPECT_EQ(originX(g.cellOrigin(1)), 400);

    PanelGrid strips = grid(1, 1);
    strips.rowsInUse = 0;
    strips.slotCount = 1;
    strips.compact = true;
    EXPECT_EQ(originY(strips.cellOrigin(0)), 8 - 176 - 53);
}

TEST(PanelGrid, PlaceWindowRectMargins) {
    const ScreenRect area{0, 0, 1920, 1040};
    EXPECT_EQ(placeWindowRect(area, 1600, 550, 0, 20), (ScreenRect{20, 20, 1620, 570}));
    EXPECT_EQ(placeWindowRect(area, 1600, 550, 1, 20), (ScreenRect{300, 20, 1900, 570}));
    EXPECT_EQ(placeWindowRect(area, 1600, 550, 2, 20), (ScreenRect{20, 470, 1620, 1020}));
    EXPECT_EQ(placeWindowRect(area, 1600, 550, 3, 20), (ScreenRect{300, 470, 1900, 1020}));
    // Only 30 px to spare: the margin stops at the centre.
    EXPECT_EQ(placeWindowRect(area, 1890, 1000, 0, 40), (ScreenRect{15, 20, 1905, 1020}));
    EXPECT_EQ(placeWindowRect(area, 1890, 1000, 3, 40), (ScreenRect{15, 20, 1905, 1020}));
    EXPECT_EQ(placeWindowRect(area, 1600, 550, 3, -40), (ScreenRect{320, 490, 1920, 1040}));
    EXPECT_EQ(placeWindowRect(area, 1919, 550, 1, 20), (ScreenRect{1, 20, 1920, 570}));    // 1 px free: no gap
    EXPECT_EQ(placeWindowRect(area, 2000, 550, 1, 20), (ScreenRect{-80, 20, 1920, 570}));  // wider than the area
    // A monitor left of and above the primary one.
    EXPECT_EQ(placeWindowRect(ScreenRect{-1280, -200, 0, 824}, 640, 275, 3, 10), (ScreenRect{-650, 539, -10, 814}));
}

TEST(PanelGrid, FitToBoardOnASingleTile) {
    Config config;
    Model model;
    PanelGrid g = grid(1, 1);
    model.board.grid = g;

    struct Case {
        const char* name;
        Metric meter, graph;
        bool stripOnTop;
        int slotCount;
        bool compact;
        int height;
    };
    for (Case c : {Case{"nothing", kNoMetric, kNoMetric, false, 0, false, 184},
                   {"header only", kCpuLoad, kNoMetric, false, 1, false, 229},
                   {"header only, strip side on top", kCpuLoad, kNoMetric, true, 1, true, 230},
                   {"history only", kNoMetric, kCpuLoad, false, 1, true, 230},
                   {"history only, on top", kNoMetric, kCpuLoad, true, 1, false, 229},
                   {"both", kCpuLoad, kMemory, false, 2, false, 275}}) {
        model.board.panel.meter = c.meter;
        model.board.panel.graph = c.graph;
        model.board.panel.stripOnTop = c.stripOnTop;
        g.fitToBoard(model, config);
        EXPECT_EQ(g.slotCount, c.slotCount) << c.name;
        EXPECT_EQ(g.compact, c.compact) << c.name;
        EXPECT_EQ(g.rowsInUse, 1) << c.name;
        EXPECT_EQ(g.tableCount, 0) << c.name;
        EXPECT_EQ(g.height(), c.height) << c.name;
        EXPECT_EQ(g.extent(), 275) << c.name;
    }

    // Each strip source counts only with its content.
    model.board.panel.meter = model.board.panel.graph = kNoMetric;
    auto strips = [&] {
        PanelGrid fitted = grid(1, 1);
        fitted.fitToBoard(model, config);
        return fitted.slotCount;
    };
    model.nowPlayingStrip = true;
    EXPECT_EQ(strips(), 0);
    model.snapshot.mediaTitle = L"Song";
    EXPECT_EQ(strips(), 1);
    model.nowPlayingStrip = false;
    model.clockStrip = true;
    config.readings &= ~((1u << kLocalClock) | (1u << kUptime) | (1u << kDate));
    EXPECT_EQ(strips(), 0);
    config.readings |= 1u << kDate;
    EXPECT_EQ(strips(), 1);
    model.clockStrip = false;
    model.stripReading = kGpuMemory;
    EXPECT_EQ(strips(), 1);
    model.stripReading = kNoMetric;
    model.launchText.key = L"launch";
    EXPECT_EQ(strips(), 1);
    model.launchText.key.clear();

    // Strip readings alone, with content and no tile reading: no tile row at all.
    config = test::configWith({kLocalClock, kPcTemperatures});
    model.board.panel.main = kNoMetric;
    PanelGrid fitted = grid(1, 1);
    fitted.fitToBoard(model, config);
    EXPECT_EQ(fitted.rowsInUse, 1);  // temperatures on but no sensor yet
    model.snapshot.sensors.temperatures.push_back(SensorReading{L"CPU", 50, 0, 90});
    fitted.fitToBoard(model, config);
    EXPECT_EQ(fitted.rowsInUse, 0);
    model.board.panel.main = kCpuLoad;
    fitted.fitToBoard(model, config);
    EXPECT_EQ(fitted.rowsInUse, 1);
}

TEST(PanelGrid, FitToBoardKeepsTheBoardsTableOnAFullGrid) {
    Config config;
    Model model;
    test::setBoardGrid(model, 2, 2);
    model.board.grid.tableCount = 3;
    model.board.grid.slotRows[0] = {0, 2};
    model.board.grid.slotRows[1] = {1};
    model.board.tiles = makePanels(4);
    model.board.strips = makePanels(3);
    PanelGrid fitted = grid(2, 2);
    fitted.fitToBoard(model, config);
    EXPECT_EQ(fitted.rowsInUse, 2);
    EXPECT_EQ(fitted.slotCount, 3);
    EXPECT_EQ(fitted.tableCount, 3);
    EXPECT_EQ(fitted.slotRows[0][1], 2);

    model.board.tiles = makePanels(2);  // one row in use: the even spread applies
    fitted.fitToBoard(model, config);
    EXPECT_EQ(fitted.rowsInUse, 1);
    EXPECT_EQ(fitted.tableCount, 0);
}

TEST(Monitors, PrimaryFirstAndConfiguredSelection) {
    auto entry = [](const wchar_t* name, bool primary) {
        MonitorEntry m;
        m.deviceName = name;
        m.primary = primary;
        return m;
    };
    std::vector<MonitorEntry> list = {entry(L"A", false), entry(L"B", true), entry(L"C", false)};
    orderMonitors(list);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].deviceName, L"B");
    EXPECT_EQ(list[1].deviceName, L"A");
    EXPECT_EQ(list[2].deviceName, L"C");
    EXPECT_EQ(selectMonitor(list, L"C")->deviceName, L"C");
    EXPECT_EQ(selectMonitor(list, L"missing")->deviceName, L"B");
    EXPECT_EQ(selectMonitor(list, L"")->deviceName, L"B");
    EXPECT_EQ(selectMonitor({}, L"A"), nullptr);
}

TEST(Monitors, ListsThisMachinesMonitors) {
    const std::vector<MonitorEntry> monitors = listMonitors();
    ASSERT_FALSE(monitors.empty());
    EXPECT_TRUE(monitors.front().primary);
    for (const MonitorEntry& m : monitors) {
        EXPECT_FALSE(m.deviceName.empty());
        EXPECT_GT(m.workArea.width(), 0);
        EXPECT_GT(m.dpi, 0);
    }
}

}  // namespace
}  // namespace hud
