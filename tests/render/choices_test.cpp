// The pure choices of the renderer: strips, stamps, waiting texts, header and strip texts,
// catalogue layouts and the built-in panels' geometry.
#include <gtest/gtest.h>

#include <limits>

#include "core/aprs_report.h"
#include "core/config.h"
#include "core/model.h"
#include "render/catalogue_layout.h"
#include "render/detail_layout.h"
#include "render/draw_kit.h"
#include "render/frame_choices.h"
#include "render/strip_layout.h"
#include "telemetry/clock_duration.h"

namespace hud {
namespace {

TEST(FrameChoices, DefaultTileStripTakesTheFirstThatApplies) {
    Model model;
    Config config;
    Panel panel;
    EXPECT_EQ(defaultTileStrip(model, config, panel), StripKind::None);
    panel.graph = kCpuLoad;
    EXPECT_EQ(defaultTileStrip(model, config, panel), StripKind::History);
    model.stripReading = kGpuMemory;
    EXPECT_EQ(defaultTileStrip(model, config, panel), StripKind::Catalogue);
    model.clockStrip = true;
    config.readings = 1u << kUptime;
    EXPECT_EQ(defaultTileStrip(model, config, panel), StripKind::Clock);
    config.readings = 0;  // the clock flag alone is not enough
    EXPECT_EQ(defaultTileStrip(model, config, panel), StripKind::Catalogue);
    model.adapterStrip = true;
    EXPECT_EQ(defaultTileStrip(model, config, panel), StripKind::Catalogue);
    model.snapshot.network.localAddress = L"10.0.0.2";
    EXPECT_EQ(defaultTileStrip(model, config, panel), StripKind::Adapter);
    model.sensorStrip = true;
    model.snapshot.sensors.fans.push_back({L"FAN", 900, 1, 0});
    EXPECT_EQ(defaultTileStrip(model, config, panel), StripKind::Sensors);
    model.nowPlayingStrip = true;
    model.snapshot.mediaTitle = L"Song";
    EXPECT_EQ(defaultTileStrip(model, config, panel), StripKind::NowPlaying);
    model.launchText.key = L"launch-1";
    EXPECT_EQ(defaultTileStrip(model, config, panel), StripKind::Alert);
}

TEST(FrameChoices, StripCellsAndTheirStampCodes) {
    struct Case {
        Panel strip;
        StripKind kind;
        int code;
    };
    std::vector<Case> cases(9);
    cases[0].strip.meter = kCpuLoad, cases[0].kind = StripKind::Header, cases[0].code = 0;
    cases[1].strip.graph = kMemory, cases[1].kind = StripKind::History, cases[1].code = 23;
    cases[2].strip.launchStrip = 1, cases[2].kind = StripKind::Alert, cases[2].code = 44;
    cases[3].strip.nowPlayingStrip = 1, cases[3].kind = StripKind::NowPlaying, cases[3].code = 45;
    cases[4].strip.sensorStrip = 1, cases[4].kind = StripKind::Sensors, cases[4].code = 46;
    cases[5].strip.adapterStrip = 1, cases[5].kind = StripKind::Adapter, cases[5].code = 47;
    cases[6].strip.clockStrip = 1, cases[6].kind = StripKind::Clock, cases[6].code = 48;
    cases[7].strip.catalogueStrip = kPcPower, cases[7].kind = StripKind::Catalogue, cases[7].code = 139;
    cases[8].kind = StripKind::None, cases[8].code = 22;
    for (const Case& c : cases) {
        EXPECT_EQ(stripCellKind(c.strip), c.kind);
        EXPECT_EQ(stripCode(c.strip), c.code);
    }
}

TEST(FrameChoices, WaitingText) {
    Model model;
    Config config;
    config.place.name = L"Osaka";
    config.readings = 1u << kCpuLoad;
    EXPECT_EQ(waitingText(model, config), L"AWAITING DATA");
    config.readings |= 1u << kWeather;
    EXPECT_EQ(waitingText(model, config), L"Osaka  /  WEATHER PENDING");
    model.snapshot.forecastUnavailable = true;
    EXPECT_EQ(waitingText(model, config), L"Osaka  /  Forecast unavailable");
    // Only strip readings: no waiting text unless sensors or the adapter are missing.
    config.instruments.reset();
    config.readings = 1u << kLocalClock | 1u << kUptime | 1u << kDate;
    EXPECT_EQ(waitingText(model, config), L"");
    config.readings |= 1u << kFanSpeeds;
    EXPECT_EQ(waitingText(model, config), L"No compatible sensors");
    model.snapshot.sensors.fans.push_back({L"FAN", 900, 1, 0});
    EXPECT_EQ(waitingText(model, config), L"");
    config.readings |= 1u << kNetworkAdapter;
    EXPECT_EQ(waitingText(model, config), L"AWAITING DATA");
    model.snapshot.network.localAddress = L"10.0.0.2";
    EXPECT_EQ(waitingText(model, config), L"");

    // Catalogue readings without data (a mode of web readings, offline) still say something.
    config.instruments.set(kEarthquakes);
    EXPECT_EQ(waitingText(model, config), L"AWAITING DATA");
    model.boardStatus = L"Feed unavailable";
    EXPECT_EQ(waitingText(model, config), L"Feed unavailable");
    config.readings = 0;
    EXPECT_EQ(waitingText(model, config), L"Feed unavailable");
}

TEST(FrameChoices, AlertingCatalogueTilesExceptAirQuality) {
    Model model;
    model.instruments[kAirQuality].alert = true;
    model.instruments[kEarthquakes].alert = true;
    model.instruments[kFireHotspots].alert = false;
    EXPECT_FALSE(catalogueTileAlerts(model, kAirQuality));
    EXPECT_TRUE(catalogueTileAlerts(model, kEarthquakes));
    EXPECT_FALSE(catalogueTileAlerts(model, kFireHotspots));
    EXPECT_FALSE(catalogueTileAlerts(model, kTides));
}

TEST(StripLayout, HeaderTitleAndSubtitle) {
    Model model;
    Config config;
    Panel panel;
    panel.meter = kMemory;
    model.board.panel.meter = kCpuLoad;
    ReadingSlot slot;
    slot.title = L"MEMORY";
    slot.titleJapanese = L"記憶領域";
    bool status = false;
    EXPECT_EQ(headerTitle(model, config, panel, slot, &status), L"SYSTEM STATUS");  // no strips on the board
    EXPECT_TRUE(status);
    EXPECT_EQ(headerSubtitle(config, slot, status, 292, 0xFFFF741A).text, L"システム監視");
    model.board.strips.resize(2);
    EXPECT_EQ(headerTitle(model, config, panel, slot, &status), L"MEMORY");
    HeaderSubtitle japanese = headerSubtitle(config, slot, status, 292, 0xFFFF741A);
    EXPECT_EQ(japanese.text, L"記憶領域");
    EXPECT_STREQ(japanese.family, L"Yu Gothic");
    EXPECT_FLOAT_EQ(japanese.width, 82);
    model.board.panel.meter = kMemory;
    EXPECT_EQ(headerTitle(model, config, panel, slot), L"SYSTEM STATUS");

    // A drive 97 % full shows its note in the alert colour.
    slot.noteText = L"Games";
    slot.value = 97;
    HeaderSubtitle note = headerSubtitle(config, slot, false, 292, 0xFFFF741A);
    EXPECT_EQ(note.text, L"Games");
    EXPECT_EQ(note.colour, kAlertColor);
    EXPECT_STREQ(note.family, L"Segoe UI");
    EXPECT_FLOAT_EQ(note.width, 78);
    slot.value = 50;
    EXPECT_EQ(headerSubtitle(config, slot, false, 292, 0).colour, kInfoColor);
    slot.noteText.clear();
    config.decorativeJapanese = false;
    EXPECT_TRUE(headerSubtitle(config, slot, false, 292, 0).text.empty());
}

TEST(StripLayout, HeaderBar) {
    EXPECT_EQ(headerBarSegments(292), 36);
    EXPECT_EQ(headerBarLit(36, 50), 18);
    EXPECT_EQ(headerBarLit(36, 0), 0);
    EXPECT_EQ(headerBarLit(36, 100), 36);
    EXPECT_EQ(headerBarSegments(299.5f), 37);
}

TEST(StripLayout, HistoryPoints) {
    std::deque<double> history = {1000, 2000};
    std::vector<ChartPoint> points = historyPoints(history, false, 306);
    ASSERT_EQ(points.size(), 2u);
    // Scaled to 1.15 x the peak: 2000 of 2300.
    EXPECT_NEAR(points[1].y, 269 - 34 * 2000.0 / 2300, 1e-4);
    EXPECT_FLOAT_EQ(points[1].x, 303);
    EXPECT_NEAR(points[0].x, 303 - (306 - 91) / 29.0, 1e-4);
    history.assign(30, 150);
    points = historyPoints(history, true, 306);
    EXPECT_FLOAT_EQ(points.front().x, 88);
    EXPECT_FLOAT_EQ(points.front().y, 235);  // a percentage is clamped at 100
    EXPECT_EQ(historyPoints({}, true, 306).size(), 0u);
    EXPECT_EQ(historyPoints({5}, false, 306).size(), 1u);
}

TEST(StripLayout, ClockTexts) {
    Config config;
    config.readings = 1u << kLocalClock;
    EXPECT_EQ(clockCells(config), std::vector<Metric>{kLocalClock});
    config.readings |= 1u << kUptime | 1u << kDate;
    EXPECT_EQ(clockCells(config), (std::vector<Metric>{kDate, kUptime, kLocalClock}));
    EXPECT_EQ(uptimeText(config, (25 * 60 + 3) * 60000ull), L"UP 1d 1h");
    EXPECT_EQ(uptimeText(config, (5 * 60 + 7) * 60000ull), L"UP 5h 07m");
    SYSTEMTIME time{};
    time.wYear = 2025;
    time.wMonth = 3;
    time.wDay = 9;
    time.wHour = 7;
    time.wMinute = 5;
    time.wSecond = 2;
    EXPECT_EQ(clockDateText(time), L"2025-03-09");
    EXPECT_EQ(clockTimeText(time, false), L"07:05:02");
    EXPECT_EQ(clockTimeText(time, true), L"07:05:02Z");
    EXPECT_EQ(clockCaption(L"Durée", true, true), L"\u2161 DURÉE");
    EXPECT_EQ(clockCaption(L"Date", true, false), L"DATE");
    EXPECT_EQ(clockCaption(L"Date", false, true), L"DATE");
}

TEST(StripLayout, SensorsAndMediaTimes) {
    SensorLists lists;
    lists.temperatures.push_back({L"T0", 40, 0, 90});
    lists.fans.push_back({L"F0", 1200, 1, 0});
    lists.fans.push_back({L"F1", 40, 2, 0});
    EXPECT_STREQ(sensorUnit(lists.fans[0], false), L"RPM");
    EXPECT_STREQ(sensorUnit(lists.fans[1], false), L"%");
    EXPECT_STREQ(sensorUnit(lists.temperatures[0], true), L"°F");
    EXPECT_EQ(sensorDisplayValue({L"CPU", 100, 0, 0}, true), 212);
    EXPECT_EQ(formatClockDuration(205.7), L"03:25");
    EXPECT_EQ(formatClockDuration(3723), L"1:02:03");
    EXPECT_EQ(formatClockDuration(-1), L"");
    EXPECT_EQ(formatClockDuration(604801), L"");
}

TEST(StripLayout, AdapterAndCatalogueTexts) {
    Model model;
    Config config;
    EXPECT_EQ(adapterPublicText(model, config), L"—");
    model.snapshot.network.publicAddress = L"203.0.113.9";
    EXPECT_EQ(adapterPublicText(model, config), L"203.0.113.9");
    config.publicIp = false;
    EXPECT_EQ(adapterPublicText(model, config), L"—");
    EXPECT_FALSE(adapterStacksRows(L"192.168.10.12", L"—"));
    EXPECT_TRUE(adapterStacksRows(L"fd12:3456:789a:1:8c4d:7e1f:a2b3:c4d5", L"—"));

    Instrument in;
    in.value = L"212";
    in.unit = L"W";
    in.source = L"Sensors";
    in.caption = L"estimate";
    CatalogueStripTexts texts = catalogueStripTexts(in, config, 1000);
    EXPECT_EQ(texts.value, L"212 W");
    EXPECT_EQ(texts.side, L"Sensors");
    EXPECT_EQ(texts.secondLine, L"estimate");
    in.addRow(L"PEAK", L"340", L"W");
    EXPECT_EQ(catalogueStripTexts(in, config, 1000).secondLine, L"PEAK   340 W");
    in.entries.resize(3);
    in.dataTime = 1000;
    in.entries[1].title = L"Second";
    in.entries[1].subtitle = L"12 min";
    texts = catalogueStripTexts(in, config, 1004);  // rotation: entry 1 after 4 s
    EXPECT_EQ(texts.value, L"Second");
    EXPECT_EQ(texts.side, L"12 min");
}

TEST(CatalogueLayout, TitleTabAndHeaderText) {
    Config config;
    config.place.name = L"Sendai";
    EXPECT_FLOAT_EQ(catalogueTabRight(4), 68);
    EXPECT_FLOAT_EQ(catalogueTabRight(20), 126);
    EXPECT_FLOAT_EQ(catalogueTabRight(10), 84.5f);
    EXPECT_EQ(catalogueTitle(config, kFlightRestrictions), L"FAA TFR");
    EXPECT_EQ(catalogueTitle(config, kGpuMemory), L"GPU MEMORY");

    Instrument in;
    in.layout = kValueHistory;
    in.dataTime = 1;
    const Seconds1601 now = 13400000000ull;
    CatalogueHeaderText text = catalogueHeaderText(in, config, now, false);
    EXPECT_EQ(text.text, formatClock(config, now));
    EXPECT_STREQ(text.family, L"Consolas");
    in.failed = true;
    EXPECT_EQ(catalogueHeaderText(in, config, now, false).text, L"—");
    in.alert = true;
    text = catalogueHeaderText(in, config, now, false);
    EXPECT_EQ(text.text, L"CAUTION");
    EXPECT_EQ(text.colour, kAlertColor);
    in.layout = kNearbyScope;  // place-labelled: the place even while alerting
    text = catalogueHeaderText(in, config, now, false);
    EXPECT_EQ(text.text, L"Sendai");
    EXPECT_STREQ(text.family, L"Segoe UI");
    text = catalogueHeaderText(in, config, now, true);
    EXPECT_EQ(text.text, L"CAUTION");
    EXPECT_STREQ(text.family, L"Segoe UI");
    in.layout = kStations;
    in.value = L"ISS 412 km";
    EXPECT_EQ(catalogueHeaderText(in, config, now, false).text, L"ISS 412 km");
    Instrument aqi;
    aqi.index = 20;
    EXPECT_TRUE(catalogueShowsPlace(aqi));
}

TEST(CatalogueLayout, RadarFramesNeverGoNegativeOrDivideByZero) {
    EXPECT_EQ(radarFrameIndex(5000, 4000, 10), 0);
    EXPECT_EQ(radarFrameIndex(5003, 4000, 10), 3);
    // A data time ahead of the model clock still gives a frame in range.
    EXPECT_EQ(radarFrameIndex(4000, 4003, 10), 7);
    EXPECT_EQ(radarFrameIndex(0, 13400000000ull, 7), static_cast<int>((7 - 13400000000ull % 7) % 7));
    EXPECT_EQ(radarFrameIndex(5000, 4000, 0), -1);
}

TEST(CatalogueLayout, ChartsAndBars) {
    Instrument flat;
    flat.series.assign(5, 42);
    ChartRange range = chartRange(flat);
    EXPECT_DOUBLE_EQ(range.low, 41.5);
    EXPECT_DOUBLE_EQ(range.high, 42.5);
    EXPECT_DOUBLE_EQ(chartFraction(42, range), 0.5);
    Instrument two;
    two.series = {1, 5};
    two.series2 = {-3, 2};
    range = chartRange(two);
    EXPECT_DOUBLE_EQ(range.low, -3);
    EXPECT_DOUBLE_EQ(range.high, 5);
    Instrument bars;
    bars.layout = kBars;
    bars.series = {7, 9};
    range = chartRange(bars);
    EXPECT_DOUBLE_EQ(range.low, 0);
    EXPECT_DOUBLE_EQ(range.high, 1);
    EXPECT_DOUBLE_EQ(chartFraction(7, range), 1);
    EXPECT_EQ(barTopCell(0.35), 3);  // four cells, the fourth in the good colour
    EXPECT_EQ(barTopCell(0), 0);
    EXPECT_EQ(barTopCell(1), 10);
    EXPECT_FALSE(chartRange(Instrument{}).valid);
    // Values that are not finite neither stretch the range nor leave it.
    Instrument broken;
    broken.series = {2, std::numeric_limits<double>::quiet_NaN(), 4, std::numeric_limits<double>::infinity()};
    range = chartRange(broken);
    EXPECT_DOUBLE_EQ(range.low, 2);
    EXPECT_DOUBLE_EQ(range.high, 4);
    EXPECT_DOUBLE_EQ(chartFraction(broken.series[1], range), 0);
    EXPECT_EQ(historyPoints({std::numeric_limits<double>::quiet_NaN(), 50}, false, 306)[0].y, 269);
    // GPU memory at 50 %: 50 x 0.28 = 14 lights 0..13.
    EXPECT_TRUE(gaugeSegmentLit(13, 50));
    EXPECT_FALSE(gaugeSegmentLit(14, 50));
    EXPECT_FALSE(gaugeSegmentLit(0, 0));
}

TEST(CatalogueLayout, ListRows) {
    EXPECT_EQ(listRowEntries(8, 6, false), (std::vector<size_t>{6, 7, 0, 1, 2}));
    EXPECT_EQ(listRowEntries(5, 3, false), (std::vector<size_t>{0, 1, 2, 3, 4}));
    EXPECT_EQ(listRowEntries(5, 4, true), (std::vector<size_t>{0, 1, 2}));
    EXPECT_EQ(listRowEntries(2, 1, true), (std::vector<size_t>{0, 1}));
    EXPECT_EQ(listRowEntries(7, 5, true), (std::vector<size_t>{5, 6, 0}));
    EXPECT_TRUE(listRowEntries(0, 0, false).empty());
    EXPECT_EQ(eventHistoryEntries(3, 2), (std::vector<size_t>{2, 0, 1}));
    EXPECT_EQ(eventHistoryEntries(9, 8).size(), 5u);
}

TEST(CatalogueLayout, GenerationMixAndCaptions) {
    EXPECT_TRUE(generationShares({1, 2, 3}).empty());
    EXPECT_TRUE(generationShares({0, 0, 0, 0, 0, 0}).empty());
    const std::vector<double> shares = generationShares({1, 1, 2, 0, 0, 0});
    ASSERT_EQ(shares.size(), 6u);
    EXPECT_DOUBLE_EQ(shares[2], 0.5);
    Instrument in;
    in.value = L"Quiet";
    EXPECT_FLOAT_EQ(bigCaptionSize(in), 39);
    EXPECT_FLOAT_EQ(bigCaptionY(in), 76);
    in.value = L"Moderate storm";
    in.unit = L"Kp";
    EXPECT_FLOAT_EQ(bigCaptionSize(in), 27);
    EXPECT_FLOAT_EQ(bigCaptionY(in), 64);
    in.failed = true;
    EXPECT_FLOAT_EQ(bigCaptionSize(in), 17);
}

TEST(DetailLayout, SegmentRuns) {
    SegmentRun run = segmentRun(L"7", true, false);
    EXPECT_EQ(run.characters, L" 7");  // a blank, unlit digit first
    EXPECT_EQ(run.digits, 2);
    EXPECT_FLOAT_EQ(run.scale, 0.76f);
    EXPECT_FLOAT_EQ(run.startX, 69 - 128 * 0.76f / 2);
    run = segmentRun(L"12.5", false, true);
    EXPECT_EQ(run.digits, 3);
    EXPECT_FLOAT_EQ(run.scale, std::min(111.0f / 198, 0.69f));
    EXPECT_FLOAT_EQ(run.startX, 94 - 198 * run.scale / 2);
    EXPECT_FLOAT_EQ(run.top, 88 - 53 * run.scale);
    EXPECT_FLOAT_EQ(segmentRun(L"100", true, false).scale, 111.0f / 198);
}

TEST(DetailLayout, SystemInfoForecastAndWeatherIcons) {
    EXPECT_EQ(systemInfoRows(11, 9), (std::vector<size_t>{9, 10, 0, 1, 2}));
    EXPECT_EQ(systemInfoRows(3, 1), (std::vector<size_t>{1, 2, 0}));
    EXPECT_TRUE(systemInfoRows(0, 4).empty());
    EXPECT_EQ(forecastRowCount(9), 7u);
    EXPECT_EQ(forecastRowCount(2), 2u);
    EXPECT_EQ(weatherIcon(-1), WeatherIcon::Dash);
    EXPECT_EQ(weatherIcon(1), WeatherIcon::Sun);
    EXPECT_EQ(weatherIcon(48), WeatherIcon::Fog);
    EXPECT_EQ(weatherIcon(2), WeatherIcon::Cloud);
    EXPECT_TRUE(weatherIconSunPeeks(2));
    EXPECT_TRUE(weatherIconLowered(2));
    EXPECT_TRUE(weatherIconLowered(3));
    EXPECT_EQ(weatherIcon(61), WeatherIcon::Rain);
    EXPECT_FALSE(weatherIconLowered(61));
    EXPECT_EQ(weatherIcon(53), WeatherIcon::Drizzle);
    EXPECT_EQ(weatherIcon(75), WeatherIcon::Snow);
    EXPECT_EQ(weatherIcon(85), WeatherIcon::Snow);
    EXPECT_EQ(weatherIcon(96), WeatherIcon::Thunder);
}

}  // namespace
}  // namespace hud
