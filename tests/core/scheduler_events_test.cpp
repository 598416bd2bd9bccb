#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "tests/core/scheduler_fixture.h"

namespace hud::test {
namespace {

Instrument alerting(const wchar_t* headline, Seconds1601 until) {
    Instrument instrument = reading();
    instrument.alertText = headline;
    instrument.alertUntil = until;
    return instrument;
}

std::vector<std::wstring> titles(const std::vector<ReadingEntry>& log) {
    std::vector<std::wstring> result;
    for (const ReadingEntry& entry : log) result.push_back(entry.title);
    return result;
}

}  // namespace

TEST_F(SchedulerTest, FirstUpdateLogsOnlineAndThePlace) {
    enable({kEventHistory});
    update();
    advance(1);
    update();
    ASSERT_EQ(titles(instruments.eventLog), (std::vector<std::wstring>{L"LOCATION", L"HUD"}));
    EXPECT_EQ(instruments.eventLog[0].subtitle, L"Tokyo");
    EXPECT_EQ(instruments.eventLog[1].subtitle, L"ONLINE");
    const Instrument& history = model.instruments[kEventHistory];
    EXPECT_EQ(history.layout, kList);
    EXPECT_EQ(history.entries.size(), 2u);
    EXPECT_EQ(history.caption, L"SESSION");
    EXPECT_EQ(history.source, L"LOCAL");
    EXPECT_EQ(history.dataTime, kStart);
}

// The event-history reading is rebuilt only in a second that changed the log, its time label or
// the reading itself; a minute of quiet seconds rebuilds nothing.
TEST_F(SchedulerTest, EventHistoryIsRebuiltOnlyWhenItsInputsChanged) {
    enable({kEventHistory});
    update();
    const uint64_t first = instruments.eventHistoryBuilds;
    ASSERT_GE(first, 1u);
    for (int second = 0; second < 60; ++second) {
        advance(1);
        update();
    }
    EXPECT_EQ(instruments.eventHistoryBuilds, first);

    instruments.logEvent(L"AUDIO", L"PLAYING", now());
    advance(1);
    update();
    EXPECT_EQ(instruments.eventHistoryBuilds, first + 1);
    ASSERT_FALSE(model.instruments[kEventHistory].entries.empty());
    EXPECT_EQ(model.instruments[kEventHistory].entries.front().title, L"AUDIO");
    EXPECT_EQ(model.instruments[kEventHistory].dataTime, now() - 1);

    config.useUtc = true;
    update();
    EXPECT_EQ(model.instruments[kEventHistory].source, L"UTC");
    EXPECT_EQ(instruments.eventHistoryBuilds, first + 2);

    // A new place drops every reading: the history comes back at once, with the move logged.
    config.place = Place{L"Oslo", 59.91, 10.75, L""};
    update();
    EXPECT_EQ(instruments.eventHistoryBuilds, first + 3);
    ASSERT_TRUE(has(kEventHistory));
    EXPECT_EQ(model.instruments[kEventHistory].entries.front().title, L"LOCATION");
    EXPECT_EQ(model.instruments[kEventHistory].entries.size(), instruments.eventLog.size());
}

TEST_F(SchedulerTest, AlertIsLoggedOncePerHeadlineAndReArmedByAnEmptyOne) {
    enable({kEarthquakes});
    update();
    const size_t before = instruments.eventLog.size();
    merge(kEarthquakes, {{kEarthquakes, alerting(L"M5.1 NEAR COAST", now() + 600)}});
    merge(kEarthquakes, {{kEarthquakes, alerting(L"M5.1 NEAR COAST", now() + 600)}});
    ASSERT_EQ(instruments.eventLog.size(), before + 1);
    EXPECT_EQ(instruments.eventLog[0].title, L"Earthquakes");
    EXPECT_EQ(instruments.eventLog[0].subtitle, L"M5.1 NEAR COAST");
    merge(kEarthquakes, {{kEarthquakes, reading()}});
    merge(kEarthquakes, {{kEarthquakes, alerting(L"M5.1 NEAR COAST", now() + 600)}});
    EXPECT_EQ(instruments.eventLog.size(), before + 2);
    // A disabled reading's headline is not an event.
    merge(kFireHotspots, {{kFireHotspots, alerting(L"FIRE", now() + 600)}});
    EXPECT_EQ(instruments.eventLog.size(), before + 2);
}

struct FocusCase {
    const char* name;
    bool tones = false;
    bool hold = false;
    Metric userFocus = kNoMetric;
    bool eventPriority = true;
    int64_t alertLeft = 600;  // seconds of alert remaining
    bool focuses = false;
    bool chimes = false;
};

const FocusCase kFocusCases[] = {
    {"with tones", true, false, kNoMetric, true, 600, true, true},
    {"without tones", false, false, kNoMetric, true, 600, true, false},
    {"alert ends now", true, false, kNoMetric, true, 0, true, true},
    {"hold keeps the board", true, true, kNoMetric, true, 600, false, false},
    {"user focus wins", true, false, kWeatherAlerts, true, 600, false, false},
    {"event priority off", true, false, kNoMetric, false, 600, false, false},
    {"alert already over", true, false, kNoMetric, true, -1, false, false},
};

void PrintTo(const FocusCase& c, std::ostream* os) { *os << c.name; }

class AlertFocus : public SchedulerTest, public ::testing::WithParamInterface<FocusCase> {};

TEST_P(AlertFocus, NewAlertMayTakeTheBoard) {
    const FocusCase& c = GetParam();
    enable({kEarthquakes, kWeatherAlerts});
    update();
    config.instrumentTones = c.tones;
    config.eventPriority = c.eventPriority;
    model.board.hold = c.hold;
    if (c.userFocus != kNoMetric) instruments.focusReading(model, c.userFocus, tick);
    const Metric boardBefore = model.board.panel.main;
    merge(kEarthquakes, {{kEarthquakes, alerting(L"M6", now() + c.alertLeft)}});
    EXPECT_EQ(instruments.eventLog.front().subtitle, L"M6");
    if (c.focuses) {
        EXPECT_EQ(model.board.panel.main, kEarthquakes);
        EXPECT_EQ(model.board.focusUntil, tick + 22000);
        EXPECT_EQ(instruments.nextAutoFocus, tick + 60000);
    } else {
        EXPECT_EQ(model.board.panel.main, boardBefore);
    }
    EXPECT_EQ(chimes, c.chimes ? std::vector<int>{1} : std::vector<int>{});
}

INSTANTIATE_TEST_SUITE_P(Scheduler, AlertFocus, ::testing::ValuesIn(kFocusCases), [](const auto& info) {
    std::string name = info.param.name;
    for (char& ch : name)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return name;
});

TEST_F(SchedulerTest, AutomaticFocusWaitsAMinuteBetweenAlerts) {
    enable({kEarthquakes, kWeatherAlerts});
    update();
    merge(kEarthquakes, {{kEarthquakes, alerting(L"M6", now() + 600)}});
    tick += 59999;
    merge(kWeatherAlerts, {{kWeatherAlerts, alerting(L"FLOOD WARNING", now() + 600)}});
    EXPECT_EQ(instruments.eventLog.front().subtitle, L"FLOOD WARNING");
    EXPECT_EQ(model.board.panel.main, kEarthquakes);
    tick += 1;
    merge(kWeatherAlerts, {{kWeatherAlerts, alerting(L"TORNADO WARNING", now() + 600)}});
    EXPECT_EQ(model.board.panel.main, kWeatherAlerts);
}

TEST_F(SchedulerTest, EventLogKeepsTheNewest36) {
    for (int i = 1; i <= 37; ++i) instruments.logEvent(L"E", std::to_wstring(i), kStart + i);
    ASSERT_EQ(instruments.eventLog.size(), 36u);
    EXPECT_EQ(instruments.eventLog.front().subtitle, L"37");
    EXPECT_EQ(instruments.eventLog.back().subtitle, L"2");
    instruments.logEvent(L"ISS", L"", kStart, kStart + 200);
    EXPECT_TRUE(instruments.eventLog.front().showDate);
    EXPECT_FALSE(instruments.eventLog[1].showDate);
}

TEST_F(SchedulerTest, SnapshotEventsOnRisingEdges) {
    config.instrumentTones = true;
    model.now = kStart;
    model.board.panel.main = kCpuLoad;
    instruments.detectEvents(model, config, tick);
    chimes.clear();  // the first focus chime

    SensorReading hot{L"CPU", 96, 0, 95};
    model.snapshot.sensors.temperatures = {hot};
    model.launchText.title = L"Falcon 9";
    model.launchText.key = L"L1";
    model.launchText.urgent = true;
    model.snapshot.mediaTitle = L"Song";
    instruments.detectEvents(model, config, tick);
    instruments.detectEvents(model, config, tick + 1000);
    EXPECT_EQ(titles(instruments.eventLog), (std::vector<std::wstring>{L"AUDIO", L"LAUNCH", L"THERMAL"}));
    EXPECT_EQ(instruments.eventLog[1].subtitle, L"Falcon 9");
    EXPECT_EQ(chimes, (std::vector<int>{1, 1}));
    EXPECT_EQ(instruments.audioNoticeUntil, tick + 9000);

    // Cooling down and heating up again is a new event; a new launch key is too.
    model.snapshot.sensors.temperatures[0].value = 90;
    instruments.detectEvents(model, config, tick + 2000);
    model.snapshot.sensors.temperatures[0].value = 95;
    model.launchText.key = L"L2";
    instruments.detectEvents(model, config, tick + 3000);
    EXPECT_EQ(titles(instruments.eventLog),
              (std::vector<std::wstring>{L"LAUNCH", L"THERMAL", L"AUDIO", L"LAUNCH", L"THERMAL"}));
}

TEST_F(SchedulerTest, SingleTileShowsTheThermalOrMusicNotice) {
    model.snapshot.mediaTitle = L"Song";
    model.launchText.title = L"Next launch";
    model.launchText.key = L"L1";
    model.clockStrip = true;
    instruments.detectEvents(model, config, tick);
    EXPECT_TRUE(model.launchText.title.empty() && model.launchText.key.empty());
    EXPECT_TRUE(model.nowPlayingStrip);
    EXPECT_FALSE(model.sensorStrip || model.clockStrip);

    model.snapshot.sensors.temperatures = {SensorReading{L"GPU", 100, 0, 90}};
    instruments.detectEvents(model, config, tick + 1000);
    EXPECT_TRUE(model.sensorStrip);
    EXPECT_FALSE(model.nowPlayingStrip);

    // The music notice lasts nine seconds; an urgent launch keeps its strip.
    model.snapshot.sensors.temperatures.clear();
    model.launchText.title = L"Next launch";
    instruments.detectEvents(model, config, tick + 9000);
    EXPECT_EQ(model.launchText.title, L"Next launch");
    model.launchText.urgent = true;
    model.snapshot.sensors.temperatures = {SensorReading{L"GPU", 100, 0, 90}};
    instruments.detectEvents(model, config, tick + 10000);
    EXPECT_EQ(model.launchText.title, L"Next launch");
}

TEST_F(SchedulerTest, FocusChangeChimesOnlyWithTones) {
    model.board.panel.main = kDownload;
    instruments.detectEvents(model, config, tick);
    EXPECT_TRUE(chimes.empty());
    config.instrumentTones = true;
    model.board.panel.main = kUpload;
    instruments.detectEvents(model, config, tick);
    instruments.detectEvents(model, config, tick);
    model.board.panel.main = kNoMetric;
    instruments.detectEvents(model, config, tick);
    EXPECT_EQ(chimes, std::vector<int>{2});
}

TEST_F(SchedulerTest, NoChimeEverWithoutInstrumentTones) {
    enable({kEarthquakes, kIssVisibility});
    update();
    merge(kEarthquakes, {{kEarthquakes, alerting(L"M6", now() + 600)}});
    Instrument pass = reading();
    pass.eventTime = now() + 100;
    model.instruments[kIssVisibility] = pass;
    tick += 60000;
    update();
    model.snapshot.sensors.temperatures = {SensorReading{L"GPU", 100, 0, 90}};
    model.launchText = LaunchPanelText{L"L1", L"Launch", L"", L"", L"", L"", L"", true};
    instruments.detectEvents(model, config, tick);
    EXPECT_EQ(titles(instruments.eventLog).size(), 6u);
    EXPECT_EQ(model.board.panel.main, kIssVisibility);
    EXPECT_TRUE(chimes.empty());
}

TEST_F(SchedulerTest, SpaceStationPassIsLoggedOnceWithinFiveMinutes) {
    enable({kIssVisibility});
    config.instrumentTones = true;
    update();
    Instrument pass = reading();
    pass.eventTime = now() + 301;
    model.instruments[kIssVisibility] = pass;
    advance(0);
    update();
    EXPECT_NE(instruments.eventLog.front().title, L"ISS");
    advance(1);
    update();
    ASSERT_EQ(instruments.eventLog.front().title, L"ISS");
    EXPECT_EQ(instruments.eventLog.front().eventTime, pass.eventTime);
    EXPECT_EQ(model.board.panel.main, kIssVisibility);
    EXPECT_EQ(model.board.focusUntil, tick + 20000);
    EXPECT_EQ(chimes, std::vector<int>{1});
    // A fresh merge of the satellite group does not re-arm the pass already logged.
    merge(kIssVisibility, {{kIssVisibility, pass}});
    advance(1);
    update();
    EXPECT_EQ(instruments.eventLog[1].title, L"LOCATION");
    EXPECT_EQ(chimes.size(), 1u);
}

TEST_F(SchedulerTest, FocusedReadingWithoutDataShowsAPlaceholder) {
    enable({kWeatherAlerts});
    update();
    instruments.focusReading(model, kWeatherAlerts, tick);
    advance(1);
    update();
    ASSERT_TRUE(has(kWeatherAlerts));
    EXPECT_TRUE(model.instruments[kWeatherAlerts].failed);
    EXPECT_EQ(model.instruments[kWeatherAlerts].value, L"Updating\u2026");
    EXPECT_EQ(model.instruments[kWeatherAlerts].caption, L"\u2014");
    EXPECT_EQ(model.instruments[kWeatherAlerts].source, L"NWS USA");
    finish(kWeatherAlerts, {{kWeatherAlerts, failedReading(L"Feed unavailable")}});
    advance(1);
    update();
    EXPECT_EQ(model.instruments[kWeatherAlerts].value, L"Feed unavailable");
    // The focus ends after 30 s, and the placeholder goes with it.
    advance(27);
    update();
    EXPECT_TRUE(has(kWeatherAlerts));
    advance(1);
    update();
    EXPECT_EQ(instruments.focus, kNoMetric);
    EXPECT_FALSE(has(kWeatherAlerts));
}

}  // namespace hud::test
