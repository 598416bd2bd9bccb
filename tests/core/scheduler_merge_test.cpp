#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/clock.h"
#include "core/jovian_view.h"
#include "core/system_time.h"
#include "tests/core/scheduler_fixture.h"

namespace hud::test {
namespace {

bool plusTwoHours(const SYSTEMTIME& utc, SYSTEMTIME& local) {
    local = toSystemTime(fromSystemTime(utc) + 7200, false);
    return true;
}

ReadingEntry entryAt(Seconds1601 time) {
    ReadingEntry entry;
    entry.title = L"e";
    entry.time = time;
    return entry;
}

}  // namespace

TEST_F(SchedulerTest, FailedResultShowsItsTranslatedTextAndDropsTheReading) {
    config.language = 5;  // German
    update();
    model.instruments[kEarthquakes] = reading();
    merge(kEarthquakes, {{kEarthquakes, failedReading(L"Feed unavailable")}});
    EXPECT_FALSE(has(kEarthquakes));
    EXPECT_EQ(status(kEarthquakes), L"Daten nicht verf\u00fcgbar");
    EXPECT_EQ(status(kQuakeCount), L"Keine Daten");  // the group's other reading came back absent
}

TEST_F(SchedulerTest, EmptyResultsHaveTheirOwnTexts) {
    update();
    merge(kIssVisibility, {{kIssVisibility, Instrument{}}});
    EXPECT_EQ(status(kIssVisibility), L"No visible pass");
    EXPECT_EQ(status(kStarlinkTrains), L"No group pass");
    EXPECT_EQ(status(kAmateurPasses), L"No reports");
    EXPECT_EQ(status(kAboveHorizon), L"No reports");
}

TEST_F(SchedulerTest, EmptyResultErasesListReadingsAndFailedOnesOnly) {
    struct Case {
        Metric metric;
        bool failed;
        bool kept;
    };
    const Case cases[] = {{kAprsTraffic, false, false},      {kActiveFires, false, false},
                          {kLightning, false, false},        {kWeatherAlerts, false, false},
                          {kDeepSpaceNetwork, false, false}, {kFlightRestrictions, false, false},
                          {kCruiseShips, false, false},      {kHfPropagation, false, true},
                          {kEarthquakes, false, true},       {kHfPropagation, true, false}};
    update();
    for (const Case& c : cases) {
        model.instruments[c.metric] = c.failed ? failedReading(L"x") : reading();
        merge(c.metric, {});
        EXPECT_EQ(has(c.metric), c.kept) << c.metric << (c.failed ? " failed" : "");
    }
}

TEST_F(SchedulerTest, ReadingsExpireAtTwiceTheirRefresh) {
    enable({kTwentyFourHourClock});
    update();
    merge(kEarthquakes, {{kEarthquakes, reading()}});                  // refresh 300 s
    merge(kTwentyFourHourClock, {{kTwentyFourHourClock, reading()}});  // refresh 1 s: at least 8 s
    Instrument network = reading();
    network.dataTime = now() - 100;  // the Deep Space Network ages from its own data time
    merge(kDeepSpaceNetwork, {{kDeepSpaceNetwork, network}});
    EXPECT_EQ(instruments.staleAt[kEarthquakes], now() + 600);
    EXPECT_EQ(instruments.staleAt[kTwentyFourHourClock], now() + 8);
    EXPECT_EQ(instruments.staleAt[kDeepSpaceNetwork], now() + 500);
    EXPECT_EQ(model.instruments[kEarthquakes].dataTime, now());

    config.instruments.reset(kTwentyFourHourClock);
    advance(499);
    update();
    EXPECT_TRUE(has(kDeepSpaceNetwork));
    advance(1);
    update();
    EXPECT_FALSE(has(kDeepSpaceNetwork));
    advance(99);
    update();
    EXPECT_TRUE(has(kEarthquakes));
    advance(1);
    update();
    EXPECT_FALSE(has(kEarthquakes));
}

TEST_F(SchedulerTest, StatusLineShowsLocalOrUtcClockAndTheSource) {
    setLocalTimeConverterForTesting(plusTwoHours);
    update();
    Instrument quake = reading();
    quake.dataTime = now() - 3600;
    merge(kEarthquakes, {{kEarthquakes, quake}});
    EXPECT_EQ(status(kEarthquakes), L"13:00  USGS \u2022 24H");
    Instrument live = reading();
    live.dataTime = 1;  // "now"
    advance(60);
    merge(kSolarActivity, {{kSolarActivity, live}});
    EXPECT_EQ(status(kSolarActivity), L"14:01  NOAA SWPC");

    config.useUtc = true;  // the next update rewrites every status of a reading with data
    update();
    EXPECT_EQ(status(kEarthquakes), L"11:00Z  USGS \u2022 24H");
    EXPECT_EQ(status(kSolarActivity), L"12:01Z  NOAA SWPC");
}

TEST_F(SchedulerTest, JunoWithoutEphemerisKeepsTheViewThatFoundJuno) {
    update();
    Instrument stored = reading(L"stored");
    stored.dataTime = now() - 30;
    stored.jovian = std::make_shared<JovianView>();
    stored.jovian->junoFound = true;
    stored.jovian->perijoves = {{80, now() + 86400}};
    model.instruments[kJunoDashboard] = stored;

    Instrument moonsOnly = reading(L"new");
    moonsOnly.jovian = std::make_shared<JovianView>();
    merge(kJunoDashboard, {{kJunoDashboard, moonsOnly}});
    EXPECT_EQ(model.instruments[kJunoDashboard].value, L"stored");
    EXPECT_EQ(instruments.nextDue[kJunoDashboard], now() + 3600);
    EXPECT_EQ(status(kJunoDashboard), formatClock(config, now() - 30) + L"  NASA / JPL");

    // A full result without a perijove list takes the stored one.
    model.instruments[kJunoDashboard].jovian->junoFound = false;
    Instrument full = reading(L"full");
    full.jovian = std::make_shared<JovianView>();
    full.jovian->samples.resize(3);
    merge(kJunoDashboard, {{kJunoDashboard, full}});
    ASSERT_EQ(model.instruments[kJunoDashboard].value, L"full");
    ASSERT_EQ(model.instruments[kJunoDashboard].jovian->perijoves.size(), 1u);
    EXPECT_EQ(model.instruments[kJunoDashboard].jovian->perijoves[0].orbit, 80);
}

TEST_F(SchedulerTest, LocalTaskResultsGetStatusExpiryAndSetupHints) {
    enable({kGpuMemory, kDriveHealth, kNetworkLatency, kElectricityCost, kSmartPlug});
    update();
    ASSERT_EQ(localStarted.size(), 1u);
    Instrument gpu = reading(L"2.1");
    gpu.alertText = L"HOT";
    gpu.alertUntil = now() + 100;
    config.instrumentTones = true;
    localStarted[0].set_value({{kGpuMemory, gpu},
                               {kDiskActivity, reading()},
                               {kDriveHealth, Instrument{}},
                               {kNetworkLatency, reading()},
                               {kElectricityCost, Instrument{}},
                               {kSmartPlug, Instrument{}}});
    advance(1);
    update();
    EXPECT_EQ(model.instruments[kGpuMemory].dataTime, now());
    EXPECT_EQ(instruments.staleAt[kGpuMemory], now() + 12);       // refresh 2 s
    EXPECT_EQ(instruments.staleAt[kNetworkLatency], now() + 30);  // refresh 15 s
    EXPECT_EQ(status(kGpuMemory), formatClock(config, now()) + L"  Windows / NVML");
    EXPECT_FALSE(has(kDiskActivity));  // not enabled
    EXPECT_EQ(status(kDriveHealth), L"No sensor");
    EXPECT_EQ(status(kElectricityCost), L"Set rate");
    EXPECT_EQ(status(kSmartPlug), L"Set plug IP");
    EXPECT_FALSE(has(kDriveHealth) || has(kElectricityCost) || has(kSmartPlug));
    // A local alert takes the focus for 15 s, without a chime.
    EXPECT_EQ(instruments.eventLog.front().subtitle, L"HOT");
    EXPECT_EQ(model.board.panel.main, kGpuMemory);
    EXPECT_EQ(model.board.focusUntil, tick + 15000);
    EXPECT_TRUE(chimes.empty());
    // The next run starts once the previous result was taken.
    EXPECT_EQ(localStarted.size(), 2u);
}

TEST_F(SchedulerTest, LocalTaskAsksForTheSpectrumWhenItIsWanted) {
    struct Case {
        const char* name;
        Metric boardFocus;
        Metric userFocus;
        Metric stripReading;
        const wchar_t* launchKey;
        Metric expected;
    };
    const Case cases[] = {
        {"on the board", kAudioSpectrum, kNoMetric, kNoMetric, L"", kAudioSpectrum},
        {"user focus", kGpuMemory, kAudioSpectrum, kNoMetric, L"", kAudioSpectrum},
        {"system strip", kGpuMemory, kNoMetric, kAudioSpectrum, L"", kAudioSpectrum},
        {"strip hidden by a launch", kGpuMemory, kNoMetric, kAudioSpectrum, L"L1", kGpuMemory},
        {"not wanted", kGpuMemory, kNoMetric, kNoMetric, L"", kGpuMemory},
    };
    enable({kGpuMemory, kAudioSpectrum});
    for (const Case& c : cases) {
        localStarted.clear();
        localHints.clear();
        instruments.localTask = {};
        model.stripReading = c.stripReading;
        model.launchText.key = c.launchKey;
        if (c.userFocus != kNoMetric) instruments.focusReading(model, c.userFocus, tick);
        model.board.panel.main = c.boardFocus;
        advance(1);
        update();
        ASSERT_EQ(localHints.size(), 1u) << c.name;
        EXPECT_EQ(localHints[0], c.expected) << c.name;
        instruments.focus = kNoMetric;
    }
}

TEST_F(SchedulerTest, TimedListsDropPassedEntriesAndRefetchSatellites) {
    struct Case {
        Metric metric;
        bool satellite;
    };
    const Case cases[] = {{kIssVisibility, true}, {kAmateurPasses, true}, {kStarlinkTrains, true},
                          {kTides, false},        {kAsteroids, false},    {kReentries, false}};
    update();
    for (const Case& c : cases) {
        const Seconds1601 t = now();
        Instrument list = reading();
        list.entries = {entryAt(t + 10), entryAt(t + 10), entryAt(t + 100)};
        list.eventTime = t + 10;
        model.instruments[c.metric] = list;
        instruments.nextDue[kIssVisibility] = t + 5000;
        advance(9);
        update();
        EXPECT_EQ(model.instruments[c.metric].entries.size(), 3u) << c.metric;
        advance(1);
        update();
        ASSERT_TRUE(has(c.metric)) << c.metric;
        EXPECT_EQ(model.instruments[c.metric].entries.size(), 1u) << c.metric;
        EXPECT_EQ(model.instruments[c.metric].eventTime, t + 100) << c.metric;
        advance(90);
        update();
        EXPECT_FALSE(has(c.metric)) << c.metric;
        EXPECT_EQ(instruments.nextDue[kIssVisibility] == 0, c.satellite) << c.metric;
    }
}

TEST_F(SchedulerTest, AlertListsKeepEntriesForTheirInterval) {
    struct Case {
        Metric metric;
        Seconds1601 keep;
    };
    const Case cases[] = {{kAprsTraffic, 900}, {kLightning, 1800}, {kWeatherAlerts, 0}};
    update();
    for (const Case& c : cases) {
        const Seconds1601 t = now() + 1;
        Instrument list = reading();
        list.entries = {entryAt(t), entryAt(t + 5000)};
        model.instruments[c.metric] = list;
        advance(c.keep);
        update();
        EXPECT_EQ(model.instruments[c.metric].entries.size(), 2u) << c.metric;
        advance(1);
        update();
        ASSERT_EQ(model.instruments[c.metric].entries.size(), 1u) << c.metric;
        advance(5000);
        update();
        EXPECT_FALSE(has(c.metric)) << c.metric;
    }
}

TEST_F(SchedulerTest, AlertFlagEndsAfterItsTime) {
    update();
    Instrument alerting = reading();
    alerting.alert = true;
    alerting.alertUntil = now() + 10;
    model.instruments[kHfPropagation] = alerting;
    advance(10);
    update();
    EXPECT_TRUE(model.instruments[kHfPropagation].alert);
    advance(1);
    update();
    EXPECT_FALSE(model.instruments[kHfPropagation].alert);
}

}  // namespace hud::test

namespace hud::test {

TEST_F(SchedulerTest, SpaceStationsWithoutAViewSayWhy) {
    enable({kSpaceStations});
    model.instruments[kSpaceStations] = reading();
    update();
    EXPECT_FALSE(has(kSpaceStations));
    EXPECT_EQ(status(kSpaceStations), L"Updating orbits\u2026");
    model.satellites.nextRefresh = now() + 5;  // a sky was asked for and gave no station
    advance(1);
    update();
    EXPECT_EQ(status(kSpaceStations), L"Orbits unavailable");
}

}  // namespace hud::test
