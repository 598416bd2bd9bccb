#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <numeric>
#include <set>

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

constexpr uint64_t kStart = 100000;

// A board driven the way the snapshot application drives it: one step, then a rebuild.
struct Board {
    Model model;
    Config config;

    Board(int columns, int rows, std::initializer_list<Metric> readings, int pace) {
        test::setBoardGrid(model, columns, rows);
        model.board.seed(7);
        config = configWith(readings);
        config.switchSeconds = pace;
        config.launches = false;
        for (Metric m : readings) {
            if (m == kDownload || m == kUpload || m == kProcesses)
                model.snapshot.slots[m] = plainSlot(10);
            else if (m < kBuiltinCount)
                model.snapshot.slots[m] = percentSlot(10 + m);
        }
    }

    bool step(uint64_t tick, bool force = false) {
        const bool changed = assignPanels(model.board, config, model, tick, force);
        rebuildPanels(model, config, tick);
        return changed;
    }

    PanelBoard& board() { return model.board; }
    Metric focus() { return model.board.panel.main; }

    std::vector<Metric> tileMains() {
        std::vector<Metric> mains;
        for (const Panel& tile : model.board.tiles) mains.push_back(tile.main);
        return mains;
    }
};

TEST(PanelBoardTiming, FirstDeadlinesAtTwoPaces) {
    for (int pace : {20, 4}) {
        const uint64_t q = pace * 250;
        Board single(1, 1, {kCpuLoad, kMemory}, pace);
        single.step(kStart);
        const PanelBoard& s = single.board();
        EXPECT_EQ(s.pace, pace);
        EXPECT_EQ(s.stripDue, kStart + 4 * q);
        EXPECT_EQ(s.separatorDue, kStart + 3 * q);
        EXPECT_EQ(s.flipDue, kStart + q);
        EXPECT_EQ(s.settleUntil, 0u);
        EXPECT_EQ(s.orderDue, kStart + 3 * q);
        EXPECT_EQ(s.focusUntil, kStart + 5 * q);
        EXPECT_EQ(s.graphDue, kStart + 10 * q);
        EXPECT_EQ(s.meterDue, kStart + 8 * q);

        Board multi(2, 1, {kCpuLoad, kMemory}, pace);
        multi.step(kStart);
        EXPECT_EQ(multi.board().orderDue, kStart + 2 * q);
    }
}

// Steps every `interval` ms from the start to `end` and returns the offsets of the changes.
std::vector<uint64_t> changesUntil(Board& board, uint64_t end, uint64_t interval) {
    std::vector<uint64_t> changes;
    for (uint64_t t = kStart; t <= kStart + end; t += interval)
        if (board.step(t)) changes.push_back(t - kStart);
    return changes;
}

TEST(PanelBoardTiming, SingleTileFocusAndMeterAtTwoPaces) {
    for (int pace : {20, 4}) {
        const uint64_t q = pace * 250;
        Board board(1, 1, {kCpuLoad, kMemory}, pace);
        board.config.shuffle = false;
        std::vector<Metric> focus, meters;
        std::vector<uint64_t> changes;
        for (uint64_t t = kStart; t < kStart + 9 * q; t += q / 5) {
            if (board.step(t)) changes.push_back(t - kStart);
            focus.push_back(board.focus());
            meters.push_back(board.board().panel.meter);
        }
        EXPECT_EQ(changes, (std::vector<uint64_t>{5 * q, 8 * q})) << "pace " << pace;
        EXPECT_EQ(focus.front(), kCpuLoad);
        EXPECT_EQ(focus.back(), kMemory);
        EXPECT_EQ(meters.front(), kCpuLoad);
        EXPECT_EQ(meters.back(), kMemory);
        EXPECT_EQ(board.board().settleUntil, 0u);  // a single tile never settles
        EXPECT_GE(board.board().focusUntil, kStart + 10 * q);
        EXPECT_LE(board.board().focusUntil, kStart + 12 * q);
    }
}

TEST(PanelBoardTiming, MultiTileSettlesAfterEveryChange) {
    for (int pace : {20, 4}) {
        const uint64_t q = pace * 250;
        const uint64_t settle = std::min<uint64_t>(q, 3000);
        Board board(2, 1, {kCpuLoad, kMemory, kDownload, kGpuLoad}, pace);
        board.config.shuffle = false;
        EXPECT_EQ(changesUntil(board, 5 * q, q / 5), (std::vector<uint64_t>{5 * q})) << "pace " << pace;
        EXPECT_EQ(board.board().settleUntil, kStart + 5 * q + settle);
        const std::vector<Metric> mains = board.tileMains();
        EXPECT_TRUE(std::find(mains.begin(), mains.end(), board.focus()) != mains.end());

        // A forced step just before the meter is due holds the meter back until the board settles.
        const uint64_t forced = kStart + 8 * q - q / 4;
        EXPECT_TRUE(board.step(forced, true));
        EXPECT_EQ(board.board().settleUntil, forced + settle);
        const Metric meter = board.board().panel.meter;
        uint64_t meterChange = 0;
        for (uint64_t t = forced + q / 20; t <= forced + settle + q / 5 && !meterChange; t += q / 20)
            if (board.step(t)) {
                meterChange = t;
                EXPECT_NE(board.board().panel.meter, meter);
            }
        EXPECT_EQ(meterChange, forced + settle) << "pace " << pace;
    }
}

TEST(PanelBoardTiming, TwoTilesWithTwoReadingsKeepTheirFocus) {
    Board board(2, 1, {kCpuLoad, kMemory}, 20);
    for (uint64_t t = kStart; t <= kStart + 40000; t += 1000) {
        board.step(t);
        EXPECT_EQ(board.focus(), kCpuLoad);
        ASSERT_EQ(board.board().tiles.size(), 2u);
    }
    std::vector<Metric> mains = board.tileMains();
    std::sort(mains.begin(), mains.end());
    EXPECT_EQ(mains, (std::vector<Metric>{kCpuLoad, kMemory}));

    // Nothing left to focus: a forced step swaps the two tiles instead.
    const std::vector<int> before = board.board().tileOrder;
    const uint64_t t = kStart + 41000;
    EXPECT_TRUE(board.step(t, true));
    EXPECT_EQ(board.focus(), kCpuLoad);
    EXPECT_EQ(board.board().tileOrder, (std::vector<int>{before[1], before[0]}));

    board.config.shuffle = false;  // the swap then lasts only until the rebuild
    EXPECT_TRUE(board.step(t + 5000, true));
    EXPECT_EQ(board.board().tileOrder, (std::vector<int>{0, 1}));
}

TEST(PanelBoardTiming, HoldFreezesUntilForced) {
    Board board(2, 1, {kCpuLoad, kMemory, kDownload, kUpload, kGpuLoad, kProcesses}, 4);
    board.step(kStart);
    board.board().hold = true;
    const Panel own = board.board().panel;
    const std::vector<int> order = board.board().tileOrder;
    const std::vector<int> strips = board.board().stripOrder;
    const std::vector<Metric> mains = board.tileMains();
    for (uint64_t t = kStart + 250; t <= kStart + 30000; t += 250) EXPECT_FALSE(board.step(t));
    EXPECT_EQ(board.focus(), own.main);
    EXPECT_EQ(board.board().panel.meter, own.meter);
    EXPECT_EQ(board.board().panel.graph, own.graph);
    EXPECT_EQ(board.board().tileOrder, order);
    EXPECT_EQ(board.board().stripOrder, strips);
    EXPECT_EQ(board.tileMains(), mains);

    EXPECT_TRUE(board.step(kStart + 30250, true));  // "Next reading"
    EXPECT_NE(board.focus(), own.main);
    const std::vector<Metric> after = board.tileMains();
    EXPECT_TRUE(std::find(after.begin(), after.end(), board.focus()) != after.end());
}

TEST(PanelBoardTiming, OverflowRotatesTheDroppedStripEvenWithoutShuffle) {
    Board board(1, 2, {kCpuLoad, kLocalClock, kNetworkAdapter}, 20);
    board.config.shuffle = false;
    board.config.launches = true;
    board.config.nowPlaying = true;
    board.model.launchText.key = L"launch";
    board.model.snapshot.mediaTitle = L"Song";
    board.model.snapshot.sensors.fans.push_back(SensorReading{L"FAN", 900, 1, 0});
    board.model.snapshot.network.localAddress = L"192.168.1.20";
    board.step(kStart);
    EXPECT_TRUE(board.board().stripOverflow);
    const uint32_t rotation = board.board().stripRotation;
    std::vector<uint64_t> changes;
    for (uint64_t t = kStart + 1000; t <= kStart + 20000; t += 1000)
        if (board.step(t)) changes.push_back(t - kStart);
    EXPECT_EQ(changes, (std::vector<uint64_t>{20000}));
    EXPECT_EQ(board.board().stripRotation, rotation + 1);
}

TEST(PanelBoardCandidates, MissingReadingsAreReplacedAtOnce) {
    Board board(1, 1, {kCpuLoad, kMemory, kLocalDrives, kDownload}, 20);
    board.model.snapshot.slots[kLocalDrives] = percentSlot(40);
    PanelBoard& b = board.board();
    b.panel.main = kProcesses;  // no content
    b.focusDeck = {kMemory, kDownload};
    b.panel.meter = kIdleTime;
    b.panel.graph = kLocalDrives;  // never a history reading
    b.panel.sideReadings = {kProcesses, kDownload};
    board.step(kStart);
    EXPECT_EQ(b.panel.main, kCpuLoad);
    EXPECT_TRUE(b.focusDeck.empty());
    EXPECT_EQ(b.panel.meter, kCpuLoad);
    EXPECT_EQ(b.panel.graph, kCpuLoad);
    EXPECT_EQ(b.panel.sideReadings, (std::vector<Metric>{kDownload, kMemory, kLocalDrives, kCpuLoad}));

    board.config.graph = false;
    board.config.meter = false;
    board.config.readings &= ~(1u << kCpuLoad);  // the focus is switched off
    board.step(kStart + 1000);
    EXPECT_EQ(b.panel.main, kMemory);
    EXPECT_EQ(b.panel.meter, kNoMetric);
    EXPECT_EQ(b.panel.graph, kNoMetric);

    board.config.readings = 0;
    board.step(kStart + 2000);
    EXPECT_EQ(b.panel.main, kNoMetric);
    EXPECT_TRUE(b.panel.sideReadings.empty());
}

TEST(PanelBoardShuffle, TurningShuffleOffResetsTheArrangement) {
    Board board(2, 2, {kCpuLoad, kMemory, kDownload, kUpload, kGpuLoad}, 20);
    PanelBoard& b = board.board();
    board.step(kStart);
    b.panel.sideReadings = {kGpuLoad, kCpuLoad};
    b.panel.detailLeft = 1;
    b.panel.stripOnTop = 1;
    b.detailFlips[3] = 1;
    b.tileOrder = {3, 2, 1, 0};
    board.config.shuffle = false;
    b.manualShuffle = true;  // a manual reshuffle keeps its arrangement
    board.step(kStart + 1000);
    EXPECT_EQ(b.panel.detailLeft, 1);
    EXPECT_EQ(b.detailFlips[3], 1);
    EXPECT_EQ(b.tileOrder, (std::vector<int>{3, 2, 1, 0}));

    b.manualShuffle = false;
    board.step(kStart + 2000);
    EXPECT_EQ(b.panel.detailLeft, 0);
    EXPECT_EQ(b.panel.stripOnTop, 0);
    EXPECT_EQ(b.detailFlips[3], 0);
    EXPECT_EQ(b.panel.sideReadings, (std::vector<Metric>{kMemory, kDownload, kUpload, kCpuLoad}));
    EXPECT_EQ(b.tileOrder, (std::vector<int>{0, 1, 2, 3}));
    for (size_t j = 0; j < b.tiles.size(); ++j) EXPECT_EQ(b.tiles[j].detailLeft, j % 2) << j;

    // Shuffle off: no automatic reordering over a whole minute.
    for (uint64_t t = kStart + 3000; t < kStart + 60000; t += 1000) {
        board.step(t);
        EXPECT_EQ(b.tileOrder, (std::vector<int>{0, 1, 2, 3}));
        EXPECT_EQ(b.grid.tableCount, 0);
    }

    // The "Shuffle sections" command still reorders, and the order then survives rebuilds.
    shuffleBoard(board.model, board.config, kStart + 60000);
    EXPECT_TRUE(b.manualShuffle);
    EXPECT_NE(b.tileOrder, (std::vector<int>{0, 1, 2, 3}));
    const std::vector<int> shuffled = b.tileOrder;
    board.step(kStart + 61000);
    EXPECT_EQ(b.tileOrder, shuffled);
    board.config.shuffle = true;
    board.step(kStart + 62000);
    EXPECT_FALSE(b.manualShuffle);
}

TEST(PanelBoardShuffle, SingleTileActionsNeverRepeat) {
    Board board(1, 1, {kCpuLoad, kMemory, kDownload, kUpload, kGpuLoad, kProcesses}, 4);
    board.step(kStart);
    std::map<int, int> counts;
    int previous = -1;
    for (uint64_t t = kStart + 250; t < kStart + 600000; t += 250) {
        const uint64_t due = board.board().orderDue;
        board.step(t);
        if (board.board().orderDue == due) continue;  // no side action this step
        const int action = static_cast<int>(board.board().lastSideAction);
        EXPECT_NE(action, previous);
        ++counts[action];
        previous = action;
    }
    EXPECT_EQ(counts.size(), 4u);  // swap sides, detail side, strip side, replace a side reading
}

TEST(PanelBoardRandom, IndexPickAndSwap) {
    PanelBoard board;
    board.seed(99);
    std::vector<int> counts(7);
    for (int i = 0; i < 70000; ++i) {
        const uint32_t r = board.randomIndex(7);
        ASSERT_LT(r, 7u);
        ++counts[r];
    }
    for (int c : counts) EXPECT_NEAR(c, 10000, 600);
    EXPECT_EQ(board.randomIndex(1), 0u);

    EXPECT_EQ(board.pickOther({}, kDownload), kNoMetric);
    EXPECT_EQ(board.pickOther({kGpuLoad}, kGpuLoad), kGpuLoad);
    for (int i = 0; i < 200; ++i)
        EXPECT_NE(board.pickOther({kMemory, kLocalDrives, kDownload}, kLocalDrives), kLocalDrives);

    // Within lines on a 3 x 3 grid: the partner shares the row or the column.
    board.grid.columns = 3;
    board.grid.rows = 3;
    for (int i = 0; i < 500; ++i) {
        std::vector<int> order(8);
        std::iota(order.begin(), order.end(), 0);
        board.swapRandom(order, true);
        std::vector<int> moved;
        for (int k = 0; k < 8; ++k)
            if (order[k] != k) moved.push_back(k);
        ASSERT_EQ(moved.size(), 2u);
        EXPECT_TRUE(moved[0] / 3 == moved[1] / 3 || moved[0] % 3 == moved[1] % 3) << moved[0] << " " << moved[1];
    }
    std::vector<int> one{0};
    board.swapRandom(one, true);
    EXPECT_EQ(one, std::vector<int>{0});
}

TEST(PanelBoardFocus, PageJumpsHoldSixQuarters) {
    Model model;
    model.board.pace = 20;
    focusSystemInfo(model, 1000);
    EXPECT_EQ(model.board.panel.main, kNoMetric);  // no system information yet
    model.snapshot.systemInfo.rows.push_back(LabelValue{L"CPU", L"x"});
    model.systemInfoPage = 3;
    focusSystemInfo(model, 1000);
    EXPECT_EQ(model.board.panel.main, kSystemInfo);
    EXPECT_EQ(model.board.focusUntil, 1000u + 30000u);
    EXPECT_EQ(model.systemInfoPage, 0u);
    EXPECT_EQ(model.systemInfoTimer, 5000u);

    focusWeeklyForecast(model, 2000);
    EXPECT_EQ(model.board.panel.main, kSystemInfo);
    model.snapshot.forecastDays.resize(3);
    focusWeeklyForecast(model, 2000);
    EXPECT_EQ(model.board.panel.main, kWeeklyForecast);

    model.satellites.highlightIndex = 4;
    focusSatellites(model, 3000);
    EXPECT_EQ(model.board.panel.main, kSatelliteGrid);
    EXPECT_EQ(model.satellites.highlightIndex, 0u);
    EXPECT_EQ(model.satellites.nextHighlightMs, 6000u);
    focusAircraft(model, 4000);
    EXPECT_EQ(model.board.panel.main, kFlightGrid);
    focusVessels(model, 5000);
    EXPECT_EQ(model.board.panel.main, kMarineTraffic);
    EXPECT_EQ(model.board.focusUntil, 5000u + 30000u);
}

}  // namespace
}  // namespace hud
