/*
 * Runs the fetch scheduler against a simulated clock and checks which groups start, in what order,
 * and what becomes of their results. A test enables readings in the config and calls update(),
 * which fills up to two free slots; finish() completes a started fetch, but its outcome reaches
 * the model only at the next update(). The list of started groups grows through a whole test, so
 * later expectations repeat the earlier starts. Place and settings changes are likewise noticed by
 * the next update().
 */
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <vector>

#include "core/jovian_view.h"
#include "tests/core/scheduler_fixture.h"

namespace hud::test {
namespace {

// The rows of the table fill this struct by position, so a new field must go in at the same place
// in every row. An empty expected list means that nothing may start.
struct SlotCase {
    const char* name;
    std::vector<Metric> enabled;
    Metric focus = kNoMetric;
    Metric onBoard = kNoMetric;
    bool skyComputed = false;
    bool invalidPlace = false;
    std::vector<FetchGroup> expected;
};

// No row expects more than two groups, as one update() has two slots to fill. The order counts
// too: in the fresh start the moon reading (7) comes before earthquakes (6), and the other two get
// no slot.
const SlotCase kSlotCases[] = {
    // Sky 7 beats the hazard groups' 6, which beat a first fetch's 4.
    {"fresh start",
     {kHfPropagation, kEarthquakes, kMoonReading, kDeepSpaceNetwork},
     kNoMetric,
     kNoMetric,
     false,
     false,
     {kMoonReading, kEarthquakes}},
    {"focused reading first",
     {kHfPropagation, kEarthquakes, kMoonReading, kDeepSpaceNetwork},
     kDeepSpaceNetwork,
     kNoMetric,
     false,
     false,
     {kDeepSpaceNetwork, kMoonReading}},
    {"reading on the board",
     {kHfPropagation, kEarthquakes, kMoonReading, kDeepSpaceNetwork},
     kNoMetric,
     kHfPropagation,
     false,
     false,
     {kHfPropagation, kMoonReading}},
    {"two readings of one group take one slot",
     {kMoonReading, kSunReading, kHfPropagation},
     kNoMetric,
     kNoMetric,
     false,
     false,
     {kMoonReading, kHfPropagation}},
    {"ties go to the lower id",
     {kInternetOutages, kHfPropagation},
     kNoMetric,
     kNoMetric,
     false,
     false,
     {kHfPropagation, kInternetOutages}},
    // Asteroids run; Voyager is the best next choice and blocks the free slot.
    {"mutually exclusive groups",
     {kAsteroids, kVoyager, kInternetOutages},
     kNoMetric,
     kNoMetric,
     false,
     false,
     {kAsteroids}},
    {"exclusive group after another",
     {kHfPropagation, kJunoDashboard, kVoyager},
     kNoMetric,
     kNoMetric,
     false,
     false,
     {kHfPropagation, kVoyager}},
    {"satellites wait for the first sky", {kAmateurPasses, kIssVisibility}, kNoMetric, kNoMetric, false, false, {}},
    {"satellites after the first sky",
     {kAmateurPasses, kIssVisibility, kInternetOutages},
     kNoMetric,
     kNoMetric,
     true,
     false,
     {kIssVisibility, kInternetOutages}},
    {"computed and local groups take no slot",
     {kSpaceStations, kGpuMemory, kDriveHealth, kTwentyFourHourClock, kEventHistory},
     kNoMetric,
     kNoMetric,
     false,
     false,
     {}},
    {"no place: place-bound groups wait",
     {kEarthquakes, kMoonReading, kDeepSpaceNetwork, kGridLoad},
     kNoMetric,
     kNoMetric,
     false,
     true,
     {kDeepSpaceNetwork, kGridLoad}},
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name when a case fails,
// instead of raw bytes.
void PrintTo(const SlotCase& c, std::ostream* os) { *os << c.name; }

class SlotOrder : public SchedulerTest, public ::testing::WithParamInterface<SlotCase> {};

TEST_P(SlotOrder, FillsFreeSlotsByScore) {
    const SlotCase& c = GetParam();
    for (Metric metric : c.enabled) config.instruments.set(metric);
    if (c.invalidPlace) config.place.latitude = 95;
    if (c.skyComputed) model.satellites.sky.computedAt = now() - 10;
    model.board.panel.main = c.onBoard;
    if (c.focus != kNoMetric) instruments.focusReading(model, c.focus, tick);
    if (c.onBoard != kNoMetric) model.board.panel.main = c.onBoard;
    update();
    EXPECT_EQ(startedGroups(), c.expected);
    for (const FetchRequest& request : requests) {
        EXPECT_EQ(request.now, now());
        EXPECT_EQ(request.config, config);
    }
}

// GoogleTest allows only letters, digits and underscores here, and the names must be unique. "no
// place: place-bound groups wait" becomes no_place__place_bound_groups_wait, so two rows that
// differ only in punctuation would clash.
INSTANTIATE_TEST_SUITE_P(Scheduler, SlotOrder, ::testing::ValuesIn(kSlotCases), [](const auto& info) {
    std::string name = info.param.name;
    for (char& ch : name)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return name;
});

// The refresh counts from the start of the fetch, not from the arrival of its result. The start is
// at 0 s and the result is taken at 1 s; at 1 + 1798 = 1799 s nothing new runs, and at 1800 s the
// group starts again.
TEST_F(SchedulerTest, GroupRunsAgainOnlyAfterItsRefresh) {
    enable({kHfPropagation});  // refresh 1800 s
    update();
    ASSERT_EQ(startedGroups(), std::vector<FetchGroup>{kHfPropagation});
    EXPECT_EQ(status(kHfPropagation), L"Updating\u2026");
    finish(kHfPropagation, {{kHfPropagation, reading()}});
    advance(1);
    update();
    EXPECT_TRUE(has(kHfPropagation));
    advance(1798);
    update();
    EXPECT_EQ(started.size(), 1u);
    advance(1);
    update();
    EXPECT_EQ(startedGroups(), (std::vector<FetchGroup>{kHfPropagation, kHfPropagation}));
}

// A failed launch must leave no trace: no valid task in the slot, no status text, and no refresh
// period to wait out, so the group starts one second later.
TEST_F(SchedulerTest, FailedThreadStartLeavesTheSlotFreeAndTriesAgain) {
    enable({kHfPropagation});
    launchFails = true;
    update();
    EXPECT_TRUE(started.empty());
    EXPECT_FALSE(instruments.slots[0].task.valid());
    EXPECT_TRUE(status(kHfPropagation).empty());
    launchFails = false;
    advance(1);
    update();
    EXPECT_EQ(startedGroups(), std::vector<FetchGroup>{kHfPropagation});
}

// The exception surfaces when update() collects the task, so update() has to absorb it. Both
// readings belong to the earthquake group, so one failed fetch gives both the same status.
TEST_F(SchedulerTest, TaskThatThrowsCountsAsNoReports) {
    enable({kEarthquakes, kQuakeCount});
    update();
    finish(kEarthquakes, {}, true);
    advance(1);
    EXPECT_NO_THROW(update());
    EXPECT_FALSE(has(kEarthquakes));
    EXPECT_EQ(status(kEarthquakes), L"No reports");
    EXPECT_EQ(status(kQuakeCount), L"No reports");
    EXPECT_FALSE(instruments.slots[0].task.valid());
}

// The board status follows catalogue order, not the order of enabling. With earthquakes delivered,
// the quake count already says "No reports", yet the board still shows the status of the weather
// alerts.
TEST_F(SchedulerTest, BoardStatusIsTheFirstEnabledReadingStillWithoutData) {
    enable({kEarthquakes, kQuakeCount, kWeatherAlerts});
    update();
    EXPECT_EQ(model.boardStatus, L"Updating\u2026");
    finish(kEarthquakes, {{kEarthquakes, reading()}});
    advance(1);
    update();
    EXPECT_TRUE(has(kEarthquakes));
    EXPECT_EQ(status(kQuakeCount), L"No reports");
    EXPECT_EQ(model.boardStatus, L"Updating\u2026") << "weather alerts come first in the catalogue";
    finish(kWeatherAlerts, {}, true);
    advance(1);
    update();
    EXPECT_EQ(model.boardStatus, L"No reports");
    config.instruments.reset();
    update();
    EXPECT_EQ(model.boardStatus, L"");
}

// A fetch started for the old place may end after the move, and its result must not appear for the
// new one.
TEST_F(SchedulerTest, ResultsStartedBeforeAPlaceChangeAreDroppedExceptDeepSpaceAndJuno) {
    enable({kEarthquakes, kDeepSpaceNetwork, kJunoDashboard});
    update();
    ASSERT_EQ(startedGroups(), (std::vector<FetchGroup>{kEarthquakes, kDeepSpaceNetwork}));
    config.place = Place{L"Osaka", 34.6937, 135.5023, L""};
    advance(1);
    update();
    EXPECT_EQ(instruments.eventLog.front().subtitle, L"Osaka");
    finish(kEarthquakes, {{kEarthquakes, reading()}});
    finish(kDeepSpaceNetwork, {{kDeepSpaceNetwork, reading()}});
    advance(1);
    update();
    EXPECT_FALSE(has(kEarthquakes));
    EXPECT_TRUE(has(kDeepSpaceNetwork));
    // The dropped group starts again at once; Juno takes the other slot after Deep Space.
    EXPECT_EQ(startedGroups(),
              (std::vector<FetchGroup>{kEarthquakes, kDeepSpaceNetwork, kEarthquakes, kJunoDashboard}));
    Instrument juno = reading();
    juno.jovian = std::make_shared<JovianView>();
    juno.jovian->samples.resize(2);
    finish(kJunoDashboard, {{kJunoDashboard, juno}});
    // Here the result is ready and the place moves before the same update(), so keeping it must
    // not depend on which of the two is handled first.
    config.place.latitude += 1;
    advance(1);
    update();
    EXPECT_TRUE(has(kJunoDashboard));
}

TEST_F(SchedulerTest, SettingsChangeDropsRunningResultsAndResetsDependentReadings) {
    enable({kHamRepeaters, kHfPropagation, kOceanBuoys});
    update();
    finish(kHamRepeaters, {{kHamRepeaters, reading()}});
    finish(kHfPropagation, {{kHfPropagation, reading()}});
    advance(1);
    update();
    ASSERT_TRUE(has(kHamRepeaters) && has(kHfPropagation));
    ASSERT_EQ(startedGroups(), (std::vector<FetchGroup>{kHamRepeaters, kHfPropagation, kOceanBuoys}));
    // Gives the buoys a stored value of "1" while their started fetch is still open, so that a
    // late "new" would show.
    merge(kOceanBuoys, {{kOceanBuoys, reading()}});

    config.radioBands = 3;  // only the repeaters depend on the radio settings
    advance(1);
    update();
    EXPECT_FALSE(has(kHamRepeaters));
    EXPECT_TRUE(has(kHfPropagation) && has(kOceanBuoys));
    // This fetch began under the old radio settings. The change drops its result although the
    // buoys don't depend on those settings, while their stored reading stays.
    finish(kOceanBuoys, {{kOceanBuoys, reading(L"new")}});
    advance(1);
    update();
    EXPECT_EQ(model.instruments[kOceanBuoys].value, L"1");  // the result of the old settings was dropped

    config.fahrenheit = true;  // the unit resets the temperature readings too
    advance(1);
    update();
    EXPECT_FALSE(has(kOceanBuoys));
    EXPECT_TRUE(has(kHfPropagation));
}

TEST_F(SchedulerTest, InvalidPlaceCausesNoResetStorm) {
    config.place.longitude = 200;
    enable({kEarthquakes, kDeepSpaceNetwork});
    update();
    // The generation rises with a reset, so an equal number after five more updates proves that
    // the invalid place is not taken for a new change each time.
    const int generation = instruments.generation;
    merge(kDeepSpaceNetwork, {{kDeepSpaceNetwork, reading()}});
    for (int i = 0; i < 5; ++i) {
        advance(1);
        update();
    }
    EXPECT_EQ(instruments.generation, generation);
    EXPECT_TRUE(has(kDeepSpaceNetwork));
    ASSERT_EQ(instruments.eventLog.size(), 1u);
    EXPECT_EQ(instruments.eventLog[0].title, L"HUD");
    EXPECT_EQ(startedGroups(), std::vector<FetchGroup>{kDeepSpaceNetwork});

    // A valid place again: one reset with its event, and the place-bound group starts.
    config.place.longitude = 139.6917;
    advance(1);
    update();
    EXPECT_EQ(instruments.generation, generation + 1);
    EXPECT_EQ(instruments.eventLog.front().title, L"LOCATION");
    EXPECT_EQ(startedGroups(), (std::vector<FetchGroup>{kDeepSpaceNetwork, kEarthquakes}));
}

TEST_F(SchedulerTest, StatusTextsReachTheSettingsWindowOnlyWhenChanged) {
    enable({kHfPropagation});
    ReadingStatusBoard board;
    update(&board);
    EXPECT_TRUE(board.changed);
    EXPECT_EQ(board.texts[kHfPropagation], L"Updating\u2026");
    // Clearing the flag is the reader's part; update() must not raise it again while the texts
    // stay the same.
    board.changed = false;
    advance(1);
    update(&board);
    EXPECT_FALSE(board.changed);
}

}  // namespace
}  // namespace hud::test
