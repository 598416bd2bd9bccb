#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/config.h"
#include "core/model.h"
#include "core/panel_board.h"
#include "core/panel_rebuild.h"
#include "tests/core/board_fixture.h"

namespace hud {
namespace {

using test::configWith;
using test::percentSlot;
using test::plainSlot;

char stripKind(const Panel& strip) {
    if (strip.launchStrip) return 'L';
    if (strip.nowPlayingStrip) return 'N';
    if (strip.sensorStrip) return 'S';
    if (strip.clockStrip) return 'C';
    if (strip.adapterStrip) return 'A';
    if (strip.catalogueStrip != kNoMetric) return 'K';
    if (strip.graph != kNoMetric) return 'G';
    if (strip.meter != kNoMetric) return 'M';
    return '?';
}

std::string stripKinds(const PanelBoard& board) {
    std::string kinds;
    for (const Panel& strip : board.strips) kinds += stripKind(strip);
    return kinds;
}

// A 1 x 2 board (four strip cells) with all five fixed strips.
struct FiveStrips {
    Model model;
    Config config = configWith({kCpuLoad, kMemory, kLocalClock, kNetworkAdapter});

    FiveStrips() {
        test::setBoardGrid(model, 1, 2);
        config.shuffle = false;
        config.launches = true;
        config.nowPlaying = true;
        config.instruments.set(kGpuMemory);
        model.snapshot.slots[kCpuLoad] = percentSlot(20);
        model.snapshot.slots[kMemory] = percentSlot(40);
        model.launchText.key = L"1000 provider mission rocket";
        model.snapshot.mediaTitle = L"Song";
        model.snapshot.sensors.temperatures.push_back(SensorReading{L"CPU", 55, 0, 90});
        model.snapshot.network.localAddress = L"10.0.0.2";
        model.instruments[kGpuMemory].value = L"1";
        model.snapshot.metrics = {kGpuMemory};
        model.stripReading = kGpuMemory;
        model.board.panel.main = kCpuLoad;
    }
};

TEST(PanelRebuildStrips, FiveFixedStripsDropADifferentOneEachRotation) {
    FiveStrips f;
    std::set<char> dropped;
    for (uint32_t rotation = 0; rotation < 5; ++rotation) {
        f.model.board.stripRotation = rotation;
        rebuildPanels(f.model, f.config, 1000);
        const std::string kinds = stripKinds(f.model.board);
        EXPECT_TRUE(f.model.board.stripOverflow);
        ASSERT_EQ(kinds.size(), 4u) << kinds;  // no meter, history or catalogue strip either
        for (char kind : std::string("LNSCA"))
            if (kinds.find(kind) == std::string::npos) dropped.insert(kind);
        if (rotation == 0) {
            EXPECT_EQ(kinds, "LNSC");
        }
    }
    EXPECT_EQ(dropped.size(), 5u);
}

TEST(PanelRebuildStrips, UrgentLaunchStripIsNeverDropped) {
    FiveStrips f;
    f.model.launchText.urgent = true;
    std::set<char> dropped;
    for (uint32_t rotation = 0; rotation < 12; ++rotation) {
        f.model.board.stripRotation = rotation;
        rebuildPanels(f.model, f.config, 1000);
        const std::string kinds = stripKinds(f.model.board);
        ASSERT_EQ(kinds.size(), 4u);
        EXPECT_EQ(kinds[0], 'L') << kinds;
        for (char kind : std::string("NSCA"))
            if (kinds.find(kind) == std::string::npos) dropped.insert(kind);
    }
    EXPECT_EQ(dropped.size(), 4u);
}

TEST(PanelRebuildStrips, FreeCellsTakeMeterHistoryAndCatalogueStrips) {
    FiveStrips f;
    f.config.launches = false;
    f.config.nowPlaying = false;
    f.model.snapshot.sensors = SensorLists{};
    f.config.readings &= ~(1u << kLocalClock);
    f.config.readings |= 1u << kDownload;
    f.model.snapshot.slots[kDownload] = plainSlot(2000, L"2.00", L"KB/s");
    f.config.instruments.set(kGpuPower);
    f.model.instruments[kGpuPower].value = L"2";
    f.model.snapshot.metrics = {kGpuMemory, kGpuPower};
    f.model.stripReading = kGpuPower;
    f.model.board.panel.meter = kCpuLoad;  // shown as a tile: the next percentage reading is used
    rebuildPanels(f.model, f.config, 1000);
    const PanelBoard& board = f.model.board;
    EXPECT_FALSE(board.stripOverflow);
    ASSERT_EQ(stripKinds(board), "MGAK");  // adapter is the one fixed strip left
    EXPECT_EQ(board.strips[0].meter, kMemory);
    EXPECT_EQ(board.strips[1].graph, kDownload);
    EXPECT_EQ(board.strips[3].catalogueStrip, kGpuPower);
    ASSERT_EQ(board.tiles.size(), 2u);
    EXPECT_EQ(board.tiles[0].main, kCpuLoad);
    EXPECT_EQ(board.tiles[1].main, kGpuMemory);
}

TEST(PanelRebuildTiles, FocusReplacesTheSimplestTileFromTheCursor) {
    Model model;
    Config config = configWith({kCpuLoad, kMemory, kGpuLoad, kWeather, kFlightGrid});
    test::setBoardGrid(model, 2, 2);
    for (Metric m : {kCpuLoad, kMemory, kGpuLoad}) model.snapshot.slots[m] = percentSlot(30);
    model.snapshot.slots[kWeather] = plainSlot(18, L"18", L"\u00B0C");
    PanelBoard& board = model.board;

    struct Case {
        std::vector<Metric> list;
        uint64_t cursor;
        std::vector<Metric> expected;
        uint64_t next;
    };
    for (const Case& c :
         {Case{{kWeather, kCpuLoad, kFlightGrid, kMemory}, 0, {kWeather, kGpuLoad, kFlightGrid, kMemory}, 2},
          Case{{kWeather, kCpuLoad, kFlightGrid, kMemory}, 2, {kWeather, kCpuLoad, kFlightGrid, kGpuLoad}, 4},
          Case{{kWeather, kCpuLoad, kFlightGrid, kMemory}, 7, {kWeather, kCpuLoad, kFlightGrid, kGpuLoad}, 4},
          Case{{kWeather, kCpuLoad, kProcesses, kMemory}, 0, {kWeather, kCpuLoad, kGpuLoad, kMemory}, 3}}) {
        board.tileList = c.list;
        board.replaceCursor = c.cursor;
        board.panel.main = kGpuLoad;
        rebuildPanels(model, config, 1000);
        EXPECT_EQ(board.tileList, c.expected);
        EXPECT_EQ(board.replaceCursor, c.next);
    }
    // Only grids and weather left to replace: the weather goes first.
    board.tileList = {kFlightGrid, kWeather};
    board.replaceCursor = 0;
    rebuildPanels(model, config, 1000);
    EXPECT_EQ(board.tileList[0], kFlightGrid);
    EXPECT_EQ(board.tileList[1], kGpuLoad);
}

TEST(PanelRebuildTiles, TilesFollowTheEnabledReadings) {
    Model model;
    test::setBoardGrid(model, 2, 2);
    model.snapshot.slots[kCpuLoad] = percentSlot(30);
    model.snapshot.slots[kMemory] = percentSlot(50);
    Config config = configWith({kCpuLoad, kMemory});
    rebuildPanels(model, config, 1000);
    EXPECT_EQ(model.board.tiles.size(), 2u);

    config = configWith({});
    rebuildPanels(model, config, 1000);
    ASSERT_EQ(model.board.tiles.size(), 1u);
    EXPECT_EQ(model.board.tiles[0].main, kNoMetric);
    EXPECT_TRUE(model.board.tiles[0].boardTile);
    EXPECT_TRUE(model.board.strips.empty());

    // A single tile keeps no tile panels at all.
    test::setBoardGrid(model, 1, 1);
    config = configWith({kCpuLoad});
    model.board.tileList = {kCpuLoad, kMemory};
    rebuildPanels(model, config, 1000);
    EXPECT_TRUE(model.board.tiles.empty());
    EXPECT_TRUE(model.board.tileList.empty());
    EXPECT_EQ(model.board.grid.tableCount, 0);
}

TEST(PanelRebuildTiles, BuiltInDetailRowsOnlyAboveTwoTiles) {
    Model model;
    model.snapshot.slots[kMemory] = percentSlot(50);
    model.snapshot.slots[kMemory].capacity = 16;
    model.board.panel.main = kMemory;
    Config config = configWith({kMemory});
    test::setBoardGrid(model, 2, 1);
    rebuildPanels(model, config, 1000);
    ASSERT_FALSE(model.board.tiles.empty());
    EXPECT_TRUE(model.board.tiles[0].detailRows.empty());

    test::setBoardGrid(model, 3, 1);
    rebuildPanels(model, config, 1000);
    ASSERT_EQ(model.board.tiles.size(), 1u);
    ASSERT_EQ(model.board.tiles[0].detailRows.size(), 3u);
    EXPECT_EQ(model.board.tiles[0].detailRows[0].label, L"TOTAL");
    EXPECT_EQ(model.board.tiles[0].detailRows[0].value, L"16.0");
}

TEST(PanelRebuildTiles, DetailBoxesPackTowardTheRowStart) {
    Model model;
    Config config = configWith({kCpuLoad, kMemory});
    model.snapshot.slots[kCpuLoad] = percentSlot(30);
    model.snapshot.slots[kMemory] = percentSlot(50);
    config.meter = config.graph = false;  // no strips: one row still packs
    test::setBoardGrid(model, 2, 1);
    rebuildPanels(model, config, 1000);
    ASSERT_EQ(model.board.tiles.size(), 2u);
    EXPECT_FLOAT_EQ(model.board.tiles[0].detailShift, 0);
    EXPECT_FLOAT_EQ(model.board.tiles[1].detailShift, -111.5f);
    EXPECT_FLOAT_EQ(model.board.tiles[1].detailX(), 6.5f - 111.5f);

    test::setBoardGrid(model, 2, 1, 1);  // mirrored columns pack toward the right
    rebuildPanels(model, config, 1000);
    EXPECT_FLOAT_EQ(model.board.tiles[0].detailShift, 111.5f);
    EXPECT_FLOAT_EQ(model.board.tiles[1].detailShift, 223.0f);
    EXPECT_TRUE(model.board.tiles[0].neighbourLeft);
    EXPECT_FALSE(model.board.tiles[0].neighbourRight);
}

TEST(PanelRebuildSeparators, LayoutColumnsTable) {
    PanelBoard board;
    board.seed(3);
    board.grid.columns = 2;
    board.grid.rows = 3;
    board.tiles = makePanels(6);
    board.strips = makePanels(5);
    board.layoutColumns(true);
    EXPECT_EQ(board.grid.tableCount, 5);
    EXPECT_EQ(board.grid.slotRows[0][0], 0);
    EXPECT_EQ(board.grid.slotRows[0][1], 1);
    EXPECT_EQ(board.grid.slotRows[0][2], 2);
    EXPECT_EQ(board.grid.slotRows[0][3], 3);
    EXPECT_EQ(board.grid.slotRows[1][0], 1);  // odd columns are offset
    EXPECT_EQ(board.grid.slotRows[1][1], 3);

    board.grid.slotRows[0][0] = 1;  // a table of the same size is kept
    board.layoutColumns(true);
    EXPECT_EQ(board.grid.slotRows[0][0], 1);
    board.layoutColumns(false);
    EXPECT_EQ(board.grid.tableCount, 0);
    board.tiles[2].detailShift = 4;
    board.layoutColumns(true);
    EXPECT_EQ(board.grid.tableCount, 0);

    // More separators than rows: spread between the rows.
    board.grid.columns = 1;
    board.grid.rows = 2;
    board.tiles = makePanels(2);
    board.strips = makePanels(4);
    board.layoutColumns(true);
    EXPECT_EQ(board.grid.tableCount, 4);
    EXPECT_EQ((std::vector<int>(board.grid.slotRows[0].begin(), board.grid.slotRows[0].begin() + 4)),
              (std::vector<int>{0, 1, 1, 2}));

    // One row: a column with one strip puts it above or below its tile.
    board.grid.columns = 3;
    board.grid.rows = 1;
    board.tiles = makePanels(3);
    board.strips = makePanels(4);
    std::set<int> sides;
    for (int i = 0; i < 40; ++i) {
        board.grid.tableCount = 0;
        board.layoutColumns(true);
        EXPECT_EQ(board.grid.tableCount, 4);
        EXPECT_EQ(board.grid.slotRows[0][0], 0);  // two strips: above and below
        EXPECT_EQ(board.grid.slotRows[0][1], 1);
        sides.insert(board.grid.slotRows[1][0]);
    }
    EXPECT_EQ(sides, (std::set<int>{0, 1}));
    board.layoutColumns(false);
    EXPECT_EQ(board.grid.slotRows[1][0], 0);
}

TEST(PanelRebuildSeparators, NudgeKeepsSeparatorsInOrder) {
    PanelBoard board;
    board.seed(11);
    board.grid.columns = 1;
    board.grid.rows = 2;
    EXPECT_FALSE(board.nudgeSeparator());  // no table
    board.grid.tableCount = 4;
    board.grid.slotRows[0] = {0, 1, 1, 2};
    std::set<std::vector<int>> seen;
    for (int i = 0; i < 300; ++i) {
        ASSERT_TRUE(board.nudgeSeparator());
        std::vector<int> column(board.grid.slotRows[0].begin(), board.grid.slotRows[0].begin() + 4);
        EXPECT_TRUE(std::is_sorted(column.begin(), column.end()));
        EXPECT_GE(column.front(), 0);
        EXPECT_LE(column.back(), 2);
        seen.insert(column);
    }
    EXPECT_GT(seen.size(), 5u);

    // Rows enough for every separator: neighbours never share a row.
    board.grid.rows = 3;
    board.grid.tableCount = 2;
    board.grid.slotRows[0] = {0, 3};
    for (int i = 0; i < 100; ++i) {
        ASSERT_TRUE(board.nudgeSeparator());
        EXPECT_LT(board.grid.slotRows[0][0], board.grid.slotRows[0][1]);
    }
}

}  // namespace
}  // namespace hud
