/*
 * Feeds hand-made system snapshots to applySnapshot() and checks the model they leave, then checks
 * the detail rows built from a model and the texts of a transfer rate. The snapshot tests work
 * through Sequence, which keeps one model and config while its clocks advance, so each step
 * depends on the steps before it. Histories, rotations and scrolling move on when a new sample has
 * arrived, while a plain refresh only updates what is shown. The row tests fill the model
 * directly, at a fixed time, and compare the rows as flat texts.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/config.h"
#include "core/detail_rows.h"
#include "core/flight_area.h"
#include "core/model.h"
#include "core/snapshot_apply.h"
#include "tests/core/board_fixture.h"

namespace hud {
namespace {

using test::configWith;
using test::percentSlot;
using test::plainSlot;

constexpr uint64_t kTick = 50000;
constexpr Seconds1601 kWall = 13350000000ull;

// Carries the model from one snapshot to the next. The tick counts milliseconds and the wall clock
// seconds, and both start from fixed values, so the expected times can be worked out by hand.
struct Sequence {
    Model model;
    Config config;
    uint64_t tick = kTick;
    Seconds1601 wall = kWall;

    explicit Sequence(std::initializer_list<Metric> readings) : config(configWith(readings)) {
        config.shuffle = false;
        config.launches = false;
    }

    // Applies one snapshot `ms` after the previous one.
    bool apply(const SystemSnapshot& snapshot, uint64_t ms = 1000, bool arrived = true, bool advance = false) {
        tick += ms;
        // The division drops the remainder: a 400 ms or 500 ms refresh moves the tick but leaves
        // the wall clock where it was.
        wall += ms / 1000;
        return applySnapshot(model, config, snapshot, ApplyTime{tick, wall}, arrived, advance);
    }
};

SystemSnapshot cpuAndMemory(double cpu) {
    SystemSnapshot snapshot;
    snapshot.slots[kCpuLoad] = percentSlot(cpu, L"CPU LOAD", L"CPU");
    snapshot.slots[kCpuLoad].detailLabel = L"30s PEAK";
    snapshot.slots[kMemory] = percentSlot(50, L"MEMORY", L"RAM");
    return snapshot;
}

TEST(SnapshotApply, HistoriesKeepThirtyArrivedValues) {
    Sequence s({kCpuLoad, kMemory});
    // The values 0 to 34 make 35 samples. The history holds 30, so 0 to 4 fall out and 5 is the
    // oldest.
    for (int i = 0; i < 35; ++i) s.apply(cpuAndMemory(i));
    const std::deque<double>& cpu = s.model.histories[kCpuLoad];
    ASSERT_EQ(cpu.size(), 30u);
    EXPECT_EQ(cpu.front(), 5);
    EXPECT_EQ(cpu.back(), 34);
    EXPECT_EQ(s.model.snapshot.slots[kCpuLoad].detailValue, L"34%");
    EXPECT_EQ(s.model.now, s.wall);

    s.apply(cpuAndMemory(90), 400, false);  // a refresh without a new sample
    EXPECT_EQ(cpu.size(), 30u);
    EXPECT_EQ(cpu.back(), 34);
    EXPECT_EQ(s.model.snapshot.slots[kCpuLoad].valueText, L"90");

    s.config.readings &= ~(1u << kCpuLoad);  // switched off: emptied at the next application
    // The snapshot still brings a processor value, so it is applySnapshot() that removes the slot
    // and the history; the memory history stays at its full 30.
    s.apply(cpuAndMemory(20));
    EXPECT_FALSE(s.model.snapshot.slots[kCpuLoad].present());
    EXPECT_TRUE(cpu.empty());
    EXPECT_EQ(s.model.histories[kMemory].size(), 30u);

    SystemSnapshot failed = cpuAndMemory(20);  // a reading the sampler could not make
    // A default slot counts as not present, and one such sample clears the whole history instead
    // of leaving a gap in it.
    failed.slots[kMemory] = ReadingSlot{};
    s.apply(failed);
    EXPECT_TRUE(s.model.histories[kMemory].empty());
}

// The note and noLabel go together: a drive without a label shows a general note and carries the
// flag, which must survive the way into the model's slot.
ReadingSlot drive(const wchar_t* name, double used, bool labelled = true) {
    ReadingSlot slot = percentSlot(used, L"DISK USED", name);
    slot.noteText = labelled ? L"Data" : L"Local disk";
    slot.noLabel = !labelled;
    slot.capacity = 500;
    return slot;
}

TEST(SnapshotApply, DrivesRotateEveryFiveSecondsWhileShown) {
    Sequence s({kLocalDrives});
    SystemSnapshot snapshot;
    snapshot.drives = {drive(L"C:", 40), drive(L"D:", 60, false), drive(L"E:", 80)};
    std::wstring shown;
    std::vector<std::pair<uint64_t, std::wstring>> changes;
    // Sixteen samples one second apart show each drive for five: C: at 0, D: at 5, E: at 10, and
    // C: again at 15.
    for (int i = 0; i <= 15; ++i) {
        const bool changed = s.apply(snapshot);
        if (i == 4) {
            EXPECT_EQ(s.model.histories[kLocalDrives].size(), 5u);
        }
        if (s.model.driveName != shown) {
            changes.emplace_back(i, s.model.driveName);
            shown = s.model.driveName;
            // The first drive is only the start of the display and doesn't count as a change; each
            // later turn returns true.
            EXPECT_EQ(changed, i > 0) << i;
            EXPECT_EQ(s.model.histories[kLocalDrives].size(), 1u);  // restarted for the new drive
        }
    }
    EXPECT_EQ(changes,
              (std::vector<std::pair<uint64_t, std::wstring>>{{0, L"C:"}, {5, L"D:"}, {10, L"E:"}, {15, L"C:"}}));
    EXPECT_EQ(s.model.snapshot.slots[kLocalDrives].shortTitle, L"C:");
    EXPECT_EQ(s.model.snapshot.slots[kLocalDrives].value, 40);
    EXPECT_EQ(s.model.snapshot.slots[kLocalDrives].capacity, 500);

    s.model.board.hold = true;  // the held board keeps its drive
    for (int i = 0; i < 10; ++i) s.apply(snapshot);
    EXPECT_EQ(s.model.driveName, L"C:");
    // Ten seconds under hold would have been two turns. After the release the next sample moves
    // one drive on, to D:, so missed turns are not made up.
    s.model.board.hold = false;
    s.apply(snapshot);
    EXPECT_EQ(s.model.driveName, L"D:");
    EXPECT_TRUE(s.model.snapshot.slots[kLocalDrives].noLabel);

    s.config.readings = 1u << kCpuLoad;
    s.apply(snapshot);
    EXPECT_TRUE(s.model.driveName.empty());
    EXPECT_FALSE(s.model.snapshot.slots[kLocalDrives].present());
}

TEST(SnapshotApply, PrivacyOfNetworkIdentityAndMedia) {
    Sequence s({kCpuLoad, kNetworkAdapter});
    SystemSnapshot snapshot = cpuAndMemory(10);
    snapshot.network = NetworkIdentity{L"Ethernet", L"192.168.1.5", L"1 Gbps", L"203.0.113.7", 5};
    snapshot.mediaTitle = L"Song";
    snapshot.mediaArtist = L"Band";
    snapshot.mediaPosition = 10;
    snapshot.mediaDuration = 200;
    snapshot.audioPeak = 0.5f;

    s.config.publicIp = false;
    s.config.nowPlaying = false;
    s.apply(snapshot);
    // A reference to the model's copy, so it shows the state after each later apply(). The
    // switches filter between the sampled snapshot, which holds everything, and this copy.
    const SystemSnapshot& applied = s.model.snapshot;
    EXPECT_TRUE(applied.network.publicAddress.empty());
    EXPECT_EQ(applied.network.localAddress, L"192.168.1.5");
    EXPECT_EQ(applied.network.interfaceLuid, 5u);
    EXPECT_TRUE(applied.mediaTitle.empty());
    EXPECT_TRUE(applied.mediaArtist.empty());
    EXPECT_EQ(applied.mediaPosition, -1);
    EXPECT_EQ(applied.mediaDuration, -1);
    EXPECT_EQ(applied.audioPeak, -1);
    EXPECT_TRUE(s.model.audioLevels.empty());

    s.config.publicIp = true;
    s.config.nowPlaying = true;
    s.apply(snapshot);
    EXPECT_EQ(applied.network.publicAddress, L"203.0.113.7");
    EXPECT_EQ(applied.mediaTitle, L"Song");
    const uint64_t started = s.tick;
    EXPECT_EQ(s.model.nowPlayingSince, started);
    // With the 0.5 of the step before, 14 levels arrive and 12 stay: those of i = 2 to 13. The
    // refresh after the loop adds none, so 13 / 20 remains the last.
    for (int i = 1; i < 14; ++i) {
        snapshot.audioPeak = i / 20.0f;
        s.apply(snapshot);
    }
    s.apply(snapshot, 300, false);
    ASSERT_EQ(s.model.audioLevels.size(), 12u);
    EXPECT_FLOAT_EQ(s.model.audioLevels.back(), 13 / 20.0f);
    EXPECT_EQ(s.model.nowPlayingSince, started);

    snapshot.mediaArtist = L"Other band";  // another track starts over
    snapshot.audioPeak = 0.25f;
    s.apply(snapshot);
    EXPECT_EQ(s.model.audioLevels, (std::deque<float>{0.25f}));
    EXPECT_EQ(s.model.nowPlayingSince, s.tick);

    s.config.readings &= ~(1u << kNetworkAdapter);
    s.apply(snapshot);
    EXPECT_TRUE(applied.network.adapter.empty());
    EXPECT_TRUE(applied.network.localAddress.empty());
    EXPECT_EQ(applied.network.interfaceLuid, 0u);
}

TEST(SnapshotApply, SensorRotationEveryFiveSeconds) {
    Sequence s({kCpuLoad, kPcTemperatures});
    SystemSnapshot snapshot = cpuAndMemory(10);
    snapshot.sensors.temperatures = {SensorReading{L"CPU", 60, 0, 90}, SensorReading{L"GPU", 50, 0, 85}};
    std::vector<uint64_t> rotations;
    // The counter is a number of turns, not an index: with two sensors it still reaches 2 at the
    // tenth second.
    for (int i = 0; i <= 10; ++i) {
        s.apply(snapshot);
        rotations.push_back(s.model.sensorRotation);
    }
    EXPECT_EQ(rotations, (std::vector<uint64_t>{0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 2}));
    s.apply(cpuAndMemory(10));
    EXPECT_EQ(s.model.sensorRotation, 0u);
}

TEST(SnapshotApply, SystemInformationTakesTheFocusAndScrolls) {
    Sequence s({kCpuLoad, kMemory, kSystemInfo});
    s.apply(cpuAndMemory(10));
    EXPECT_EQ(s.model.board.panel.main, kCpuLoad);

    // The rows come only with this second snapshot. Their arrival takes the main panel from the
    // processor load and holds the focus for 30 s.
    SystemSnapshot snapshot = cpuAndMemory(10);
    for (const wchar_t* label : {L"OS", L"BLD", L"CPU", L"THR", L"GPU", L"RAM", L"RATE"})
        snapshot.systemInfo.rows.push_back(LabelValue{label, L"x"});
    EXPECT_TRUE(s.apply(snapshot));
    EXPECT_EQ(s.model.board.panel.main, kSystemInfo);
    EXPECT_EQ(s.model.board.focusUntil, s.tick + 30000);
    const uint64_t focused = s.tick;

    std::vector<std::pair<uint64_t, unsigned>> pages;
    unsigned page = 0;
    // Each round is a sample after 1000 ms and a refresh after another 500, so samples fall at
    // 1000, 2500, 4000, 5500 and 7000 ms. The first scroll is seen at 4000 and the others at every
    // second sample, 3000 ms apart; with seven rows, the seventh step returns to 0.
    while (s.tick < focused + 24000) {
        EXPECT_FALSE(s.apply(snapshot)) << s.tick - focused;
        s.apply(snapshot, 500, false);  // refreshes between samples never scroll
        if (s.model.systemInfoPage != page) {
            page = s.model.systemInfoPage;
            pages.emplace_back(s.tick - 500 - focused, page);
        }
    }
    EXPECT_EQ(pages, (std::vector<std::pair<uint64_t, unsigned>>{
                         {4000, 1}, {7000, 2}, {10000, 3}, {13000, 4}, {16000, 5}, {19000, 6}, {22000, 0}}));

    snapshot.systemInfo.rows.resize(5);  // five rows fit: no scrolling
    s.apply(snapshot);
    for (int i = 0; i < 10; ++i) s.apply(snapshot);
    EXPECT_EQ(s.model.systemInfoPage, 0u);
}

TEST(SnapshotApply, CatalogueStripReading) {
    Sequence s({kCpuLoad});
    test::setBoardGrid(s.model, 2, 1);
    s.model.board.hold = true;  // the focus stays on the processor load
    // Six readings are ready, but only the first four named here take part in the cycle; the
    // generation mix and solar activity are left out although they have values.
    for (Metric m : {kGpuMemory, kGpuPower, kCpuPower, kDiskActivity, kGenerationMixReading, kSolarActivity}) {
        s.config.instruments.set(m);
        s.model.instruments[m].value = L"1";
    }
    // The strip follows the absolute tick, so it starts from 0 and each step jumps to a chosen
    // time. 15999 / 16000 = 0 is still GPU memory, 16000 / 16000 = 1 is GPU power, and 64000 gives
    // 4 mod 4 = 0 again.
    s.tick = 0;
    for (uint64_t t : {0u, 15999u, 16000u, 40000u, 63999u, 64000u}) {
        s.apply(cpuAndMemory(10), t - s.tick);
        const Metric expected = std::vector<Metric>{kGpuMemory, kGpuPower, kCpuPower, kDiskActivity}[(t / 16000) % 4];
        EXPECT_EQ(s.model.stripReading, expected) << t;
    }
    s.model.instruments[kGpuPower].failed = true;
    s.apply(cpuAndMemory(10), 80000 - s.tick);  // (80000 / 16000) mod 3 = 2
    EXPECT_EQ(s.model.stripReading, kDiskActivity);

    // A single tile with a history strip alternates with it every 8 s.
    test::setBoardGrid(s.model, 1, 1);
    // 160000 is an even multiple of 8000 and belongs to the history graph; 168000 is an odd one
    // and belongs to the reading.
    s.tick = 160000;
    s.apply(cpuAndMemory(10), 0);
    ASSERT_NE(s.model.board.panel.graph, kNoMetric);
    EXPECT_EQ(s.model.stripReading, kNoMetric);
    s.apply(cpuAndMemory(10), 8000);
    EXPECT_EQ(s.model.stripReading, kCpuPower);  // (168000 / 16000) mod 3 = 1 of GPU memory, CPU power, disk activity
}

// Detail rows of one panel as "LABEL=value unit" texts.
std::vector<std::wstring> rowsOf(const Panel& panel) {
    std::vector<std::wstring> texts;
    for (const ReadingRow& row : panel.detailRows)
        texts.push_back(row.label + L"=" + row.value + (row.unit.empty() ? L"" : L" " + row.unit));
    return texts;
}

using Rows = std::vector<std::wstring>;

struct DetailFixture : testing::Test {
    Model model;
    Config config;
    static constexpr uint64_t tick = 700000;

    DetailFixture() {
        model.now = kWall;
        // UTC keeps the clock texts independent of the time zone of the machine that runs the
        // tests.
        config.useUtc = true;
    }

    // The default side reading is there to be replaced: once detail rows are added, the panel must
    // hold no side readings.
    Rows itemRows(Metric main, std::vector<Metric> sides = {kCpuLoad}) {
        Panel panel;
        panel.main = main;
        panel.sideReadings = sides;
        addItemDetails(model, panel, config, tick);
        if (!panel.detailRows.empty()) {
            EXPECT_TRUE(panel.sideReadings.empty());
        }
        return rowsOf(panel);
    }

    Rows readingRows(Metric main, std::vector<Metric> sides = {}) {
        Panel panel;
        panel.main = main;
        panel.sideReadings = sides;
        addReadingDetails(model, panel, config);
        return rowsOf(panel);
    }
};

TEST_F(DetailFixture, DeepSpaceLinkRates) {
    struct Case {
        double rate, power, azimuth, elevation;
        bool downlink;
        Rows expected;
    };
    // Rates step up by 1000: 1500 b/s is 1.50 kb/s and 123456 is 123.5 kb/s. Rounding comes before
    // the wrap, so an azimuth of 359.6 becomes 360 and then 000. A rate or power of 0 drops its
    // row, and the direction decides both labels and the power unit, dBm received or kW sent.
    const Case cases[] = {
        {1500,
         -120.4,
         359.6,
         5.4,
         true,
         {L"DOWNLINK=1.50 kb/s", L"RX POWER=-120 dBm", L"AZIMUTH=000 \u00B0", L"ELEVATION=05 \u00B0"}},
        {2000000,
         20.46,
         12.2,
         45.5,
         false,
         {L"UPLINK=2 Mb/s", L"TX POWER=20.5 kW", L"AZIMUTH=012 \u00B0", L"ELEVATION=46 \u00B0"}},
        {150000, 0, 180, 10, true, {L"DOWNLINK=150 kb/s", L"AZIMUTH=180 \u00B0", L"ELEVATION=10 \u00B0"}},
        {123456, 0, 90, 10, true, {L"DOWNLINK=123.5 kb/s", L"AZIMUTH=090 \u00B0", L"ELEVATION=10 \u00B0"}},
        {999, 0, 90, 10, true, {L"DOWNLINK=999 b/s", L"AZIMUTH=090 \u00B0", L"ELEVATION=10 \u00B0"}},
        {0, -150, 90, 10, true, {L"RX POWER=-150 dBm", L"AZIMUTH=090 \u00B0", L"ELEVATION=10 \u00B0"}},
    };
    for (const Case& c : cases) {
        Instrument& dsn = model.instruments[kDeepSpaceNetwork];
        dsn.layout = kDeepSpace;
        dsn.dataTime = model.now;
        DsnLink link;
        link.dataRate = c.rate;
        link.power = c.power;
        link.azimuth = c.azimuth;
        link.elevation = c.elevation;
        link.downlink = c.downlink;
        dsn.links = {link};
        EXPECT_EQ(itemRows(kDeepSpaceNetwork), c.expected) << c.rate;
    }
}

TEST_F(DetailFixture, VesselAndAircraftRows) {
    auto vesselRows = [&](const Vessel& vessel) {
        Panel panel;
        addVesselDetails(panel, config, vessel);
        return rowsOf(panel);
    };
    Vessel vessel;
    vessel.speedKn = 12.34;
    vessel.headingDeg = 275.6;
    vessel.lengthM = 180;
    vessel.shipType = 99;
    EXPECT_EQ(vesselRows(vessel), (Rows{L"SPEED=12.3 KT", L"HEADING=276 \u00B0", L"LENGTH=180 m", L"AIS TYPE=99"}));
    // The copy keeps its heading of 275.6, but a known course takes the row instead. Speed -1,
    // length 0 and type 0 count as unknown and give no row; 359.7 rounds to 360 and shows as 000.
    Vessel turning = vessel;
    turning.courseDeg = 359.7;
    turning.speedKn = -1;
    turning.lengthM = 0;
    turning.shipType = 0;
    EXPECT_EQ(vesselRows(turning), (Rows{L"COURSE=000 \u00B0"}));

    auto aircraftRows = [&](const Aircraft& aircraft) {
        Panel panel;
        addAircraftDetails(panel, config, aircraft);
        return rowsOf(panel);
    };
    Aircraft aircraft;
    aircraft.altitudeFt = 35000;
    aircraft.groundSpeedKt = 450;
    aircraft.verticalRateFpm = 1200;
    aircraft.trackDeg = 5.4;
    EXPECT_EQ(aircraftRows(aircraft),
              (Rows{L"ALTITUDE=35000 FT", L"GND SPEED=450 KT", L"VERT SPEED=+1200 FPM", L"TRACK=005 \u00B0"}));
    Aircraft climbing;
    climbing.groundSpeedKt = 120;
    climbing.verticalRateFpm = -800;
    EXPECT_EQ(aircraftRows(climbing), (Rows{L"GND SPEED=120 KT", L"VERT SPEED=-800 FPM"}));
    // Level flight is a real value: a rate of 0 keeps its row, without a sign, while the altitude
    // that was never set has none.
    climbing.verticalRateFpm = 0;
    EXPECT_EQ(aircraftRows(climbing), (Rows{L"GND SPEED=120 KT", L"VERT SPEED=0 FPM"}));

    // The tiles show the highlighted item, unless the state has a status to show instead.
    MarineTrafficState& marine = model.marine;
    marine.ok = true;
    marine.nextFetchMs = tick + 300000;
    marine.recent = {turning, vessel};
    marine.current = 1;
    const bool vesselsShown = marine.statusText(tick).empty();
    EXPECT_EQ(itemRows(kMarineTraffic), vesselsShown ? vesselRows(vessel) : Rows{});
    marine.hideStationary = true;  // the moving list is empty
    EXPECT_EQ(itemRows(kMarineTraffic), Rows{});

    FlightGridState& flights = model.flights;
    flights.ok = true;
    flights.nextFetchMs = tick + 300000;
    flights.aircraft = {aircraft};
    const bool aircraftShown = flights.statusText(tick).empty();
    EXPECT_EQ(itemRows(kFlightGrid), aircraftShown ? aircraftRows(aircraft) : Rows{});
    // Index 1 is past the single aircraft; the result must be no rows, not an access outside the
    // list.
    flights.current = 1;
    EXPECT_EQ(itemRows(kFlightGrid), Rows{});
}

TEST_F(DetailFixture, EntryTimesCountdownAgeAndClock) {
    Instrument& reentries = model.instruments[kReentries];
    reentries.layout = kList;
    reentries.dataTime = model.now;
    ReadingEntry entry;
    entry.title = L"OBJECT";
    // 5400 s is 01:30:00. The countdown to a coming time stands before the entry's own rows,
    // whereas the age of a past one follows them.
    entry.time = model.now + 5400;
    entry.addRow(L"ORBIT", L"LEO", L"");
    reentries.entries = {entry};
    EXPECT_EQ(itemRows(kReentries), (Rows{L"T\u2212=01:30:00", L"ORBIT=LEO"}));
    reentries.eventTime = model.now + 5400;  // the reading shows its own countdown
    EXPECT_EQ(itemRows(kReentries), (Rows{L"ORBIT=LEO"}));

    Instrument& quakes = model.instruments[kEarthquakes];
    quakes.layout = kNearbyScope;
    quakes.dataTime = model.now;
    ReadingEntry quake;
    quake.title = L"M 4.1";
    // The age is cut, not rounded: 474 / 60 = 7.9 shows as 7 min.
    quake.time = model.now - 474;  // 7.9 minutes ago
    quake.addRow(L"DEPTH", L"10", L"km");
    quakes.entries = {quake};
    EXPECT_EQ(itemRows(kEarthquakes), (Rows{L"DEPTH=10 km", L"AGE=7 min"}));

    Instrument& sun = model.instruments[kSunReading];
    sun.addRow(L"ALTITUDE", L"12.5", L"\u00B0");
    // A row with a time instead of a value gets its text from formatClock(). Without a label it is
    // named after the zone, here UTC; the last field matches the third argument of formatClock().
    sun.rows.push_back(ReadingRow{L"", L"", L"", kWall + 3600, false});
    sun.rows.push_back(ReadingRow{L"SET", L"", L"", kWall + 7200, true});
    const Rows expected{L"ALTITUDE=12.5 \u00B0", L"UTC=" + formatClock(config, kWall + 3600),
                        L"SET=" + formatClock(config, kWall + 7200, true)};
    EXPECT_EQ(itemRows(kSunReading), expected);
    EXPECT_EQ(itemRows(kGenerationMixReading), Rows{});  // no Instrument
}

TEST_F(DetailFixture, FlightRestrictionWindow) {
    Instrument& restrictions = model.instruments[kFlightRestrictions];
    restrictions.layout = kWorldMap;
    restrictions.dataTime = model.now;
    ReadingEntry entry;
    entry.title = L"TFR";
    entry.addRow(L"TYPE", L"SECURITY", L"");
    auto area = std::make_shared<FlightArea>();
    area->notamId = L"4/1234";
    area->altitudeText = L"SFC\u201318000FT";
    // The first window ended an hour ago, so START and EXPIRES come from the second, 600 to 4200 s
    // ahead. The area's rows also take the place of the entry's own TYPE row.
    area->windows = {TimeWindow{kWall - 7200, kWall - 3600}, TimeWindow{kWall + 600, kWall + 4200}};
    // The entry shares the area, so taking a window away further down changes what the reading
    // sees.
    entry.area = area;
    restrictions.entries = {entry};
    EXPECT_EQ(itemRows(kFlightRestrictions),
              (Rows{L"NOTAM=4/1234", L"START=" + formatClock(config, kWall + 600, true),
                    L"EXPIRES=" + formatClock(config, kWall + 4200, true), L"ALTITUDE=SFC\u201318000FT"}));
    area->windows.pop_back();  // every window over: nothing at all
    EXPECT_EQ(itemRows(kFlightRestrictions, {kCpuLoad}), Rows{});
}

TEST_F(DetailFixture, BuiltInReadingRows) {
    DayForecast today;
    today.maxC = 21.5;
    today.minC = 12.4;
    today.precipitationPct = 40;
    DayForecast later = today;
    later.maxC = 25.2;
    later.minC = 8.6;
    // -1 stands for an unknown chance of rain and must not count: the week's figure stays at
    // today's 40.
    later.precipitationPct = -1;
    model.snapshot.forecastDays = {today, later};
    EXPECT_EQ(readingRows(kWeather), (Rows{L"HIGH=22 \u00B0C", L"LOW=12 \u00B0C", L"RAIN=40 %"}));
    EXPECT_EQ(readingRows(kWeeklyForecast), (Rows{L"7d HIGH=25 \u00B0C", L"7d LOW=9 \u00B0C", L"7d RAIN=40 %"}));
    // Conversion works on the unrounded degrees: 21.5 °C is 70.7 °F and shows 71, whereas the
    // rounded 22 °C would give 72.
    config.fahrenheit = true;
    EXPECT_EQ(readingRows(kWeather), (Rows{L"HIGH=71 \u00B0F", L"LOW=54 \u00B0F", L"RAIN=40 %"}));
    EXPECT_EQ(readingRows(kWeather, {kCpuLoad, kMemory}), Rows{});  // two side rows leave no room
    EXPECT_EQ(readingRows(kWeather, {kCpuLoad}).size(), 3u);

    // Capacity is in GiB and the slot value is the percentage used: 25 % of 2048 is 512 GiB, which
    // leaves 1536 GiB, or 1.50 TiB.
    model.snapshot.slots[kMemory] = percentSlot(25);
    model.snapshot.slots[kMemory].capacity = 2048;
    EXPECT_EQ(readingRows(kMemory), (Rows{L"TOTAL=2.00 TiB", L"USED=512 GiB", L"FREE=1.50 TiB"}));
    model.snapshot.slots[kLocalDrives] = percentSlot(40);
    model.snapshot.slots[kLocalDrives].capacity = 99.9;
    EXPECT_EQ(readingRows(kLocalDrives), (Rows{L"TOTAL=99.9 GiB", L"USED=40.0 GiB", L"FREE=59.9 GiB"}));

    model.snapshot.slots[kDownload] = plainSlot(2000, L"2.00", L"KB/s");
    model.histories[kDownload] = {1000, 3000, 2000};
    EXPECT_EQ(readingRows(kDownload), (Rows{L"30s PEAK=3.00 KB/s", L"30s AVG=2.00 KB/s", L"30s MIN=1.00 KB/s"}));
    model.snapshot.slots[kProcesses] = plainSlot(150, L"150");
    model.histories[kProcesses] = {100, 150};
    EXPECT_EQ(readingRows(kProcesses), (Rows{L"30s PEAK=150", L"30s AVG=125", L"30s MIN=100"}));
    model.histories[kCpuLoad] = {10, 30};
    model.snapshot.slots[kCpuLoad] = percentSlot(30);
    EXPECT_EQ(readingRows(kCpuLoad), (Rows{L"30s AVG=20 %", L"30s MIN=10 %"}));
    // A single value gives no rows; the average and minimum above came from a history of two.
    model.histories[kCpuLoad] = {10};
    EXPECT_EQ(readingRows(kCpuLoad), Rows{});

    for (const wchar_t* label : {L"OS", L"BLD", L"RAM", L"THR", L"RATE"})
        model.snapshot.systemInfo.rows.push_back(LabelValue{label, std::wstring(label) + L"-value"});
    EXPECT_EQ(readingRows(kSystemInfo), (Rows{L"BLD=BLD-value", L"THR=THR-value", L"RATE=RATE-value"}));

    SatelliteGridState& satellites = model.satellites;
    satellites.sky.computedAt = model.now;
    const std::vector<std::pair<const wchar_t*, double>> sky = {
        {L"ISS", 420.4}, {L"HST", 800.6}, {L"NOAA 19", 1200.0}, {L"TERRA", 900.0}};
    for (const auto& [name, range] : sky) satellites.sky.entries.push_back(SkyEntry{name, 1, range, 0, 0});
    // Index 1 is HST, which gets no row as it is the highlighted satellite; the other three fill
    // the rows.
    satellites.highlightIndex = 1;
    const bool skyShown = satellites.statusText(model.now).empty();
    EXPECT_EQ(readingRows(kSatelliteGrid),
              skyShown ? (Rows{L"ISS=420 MI", L"NOAA 19=1200 MI", L"TERRA=900 MI"}) : Rows{});
    EXPECT_EQ(readingRows(kSatelliteGrid, {kCpuLoad, kMemory}), Rows{});
}

TEST(ReadingSlotThroughput, RateTexts) {
    struct Case {
        double rate;
        const wchar_t* text;
        const wchar_t* unit;
    };
    // Three digits are kept, with leading zeros below 1 KB. The unit is chosen after rounding:
    // 999.5 rounds to 1000 and so becomes 1.00 KB/s, and 9996 becomes 10.0. TB is the last unit,
    // so 5e15 runs on to 5000 TB/s.
    for (Case c : {Case{999.4, L"999", L"B/s"},
                   {7, L"007", L"B/s"},
                   {0, L"000", L"B/s"},
                   {999.5, L"1.00", L"KB/s"},
                   {9996, L"10.0", L"KB/s"},
                   {150000, L"150", L"KB/s"},
                   {2500000, L"2.50", L"MB/s"},
                   {3.2e12, L"3.20", L"TB/s"},
                   {5e15, L"5000", L"TB/s"}}) {
        ReadingSlot slot;
        slot.setThroughput(c.rate, true);
        EXPECT_EQ(slot.valueText, c.text) << c.rate;
        EXPECT_EQ(slot.unit, c.unit) << c.rate;
        EXPECT_EQ(slot.value, c.rate);
        EXPECT_EQ(slot.secondaryValue, slot.valueText);
    }
    ReadingSlot send;
    send.setThroughput(1, false);
    EXPECT_EQ(send.title, L"SEND");
    EXPECT_EQ(send.shortTitle, L"TX");
    EXPECT_EQ(send.secondaryLabel, L"TX / UP");
    EXPECT_EQ(send.detailLabel, L"ADAPTER");
}

}  // namespace
}  // namespace hud
