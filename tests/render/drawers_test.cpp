// Layout of the header, strip and detail drawers, checked through the painter's trace.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "core/aprs_report.h"
#include "core/system_time.h"
#include "render/catalogue_detail.h"
#include "render/detail_panel.h"
#include "tests/render/render_support.h"

namespace hud {
namespace {

std::vector<const TraceItem*> itemsOf(const DrawTrace& trace, TraceKind kind) {
    std::vector<const TraceItem*> out;
    for (const TraceItem& item : trace.items)
        if (item.kind == kind) out.push_back(&item);
    return out;
}

class Drawers : public testing::Test {
protected:
    test::PaintBench bench{320, 320, 290};
    Painter painter() { return bench.painter(); }
};

TEST_F(Drawers, TileHeaderBarAndTitle) {
    bench.model.snapshot.slots[kMemory].setPercent(50, L"MEMORY", L"記憶領域", L"RAM", L"IN USE", L"8 GB");
    bench.panel.meter = kMemory;
    const Painter p = painter();
    p.drawTileHeader();
    const TraceItem* title = bench.trace.findText(L"SYSTEM STATUS");
    ASSERT_TRUE(title);
    EXPECT_FLOAT_EQ(title->x, 14);
    EXPECT_FLOAT_EQ(title->y, 19);
    EXPECT_EQ(title->colour, p.accent);
    EXPECT_TRUE(title->fit);
    const TraceItem* subtitle = bench.trace.findText(L"システム監視");
    ASSERT_TRUE(subtitle);
    EXPECT_EQ(subtitle->family, L"Yu Gothic");
    ASSERT_TRUE(bench.trace.findText(L"RAM 50%"));
    const auto rects = itemsOf(bench.trace, TraceKind::Rect);
    ASSERT_EQ(rects.size(), 36u);
    EXPECT_EQ(std::count_if(rects.begin(), rects.end(), [&](const TraceItem* r) { return r->colour == p.primary; }),
              18);
    EXPECT_EQ(itemsOf(bench.trace, TraceKind::Polygon).size(), 3u);  // the slanted marks
    EXPECT_EQ(itemsOf(bench.trace, TraceKind::Line).size(), 5u);     // the ticks
    // A header drawn with the strip on top sits 221 units lower.
    bench.reset();
    bench.panel.stripOnTop = 1;
    painter().drawTileHeader();
    EXPECT_FLOAT_EQ(bench.trace.findText(L"SYSTEM STATUS")->top, 19 - 13 + 221);
}

TEST_F(Drawers, ClockStripCells) {
    bench.config.readings = 1u << kLocalClock;
    painter().drawClockStrip();
    auto texts = itemsOf(bench.trace, TraceKind::Text);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0]->text, L"LOCAL");
    EXPECT_FLOAT_EQ(texts[1]->width, 292 - 6);
    EXPECT_EQ(texts[1]->align, TextAlign::Centre);
    EXPECT_NEAR(texts[1]->size, 21, 21 * 0.23);  // may shrink to fit, never below 0.78

    bench.reset();
    bench.config.readings = 1u << kLocalClock | 1u << kUptime | 1u << kDate;
    bench.config.useUtc = true;
    bench.model.board.hold = true;
    painter().drawClockStrip();
    texts = itemsOf(bench.trace, TraceKind::Text);
    ASSERT_EQ(texts.size(), 6u);
    EXPECT_EQ(texts[0]->text, L"\u2161 DATE");
    EXPECT_EQ(texts[2]->text, L"UPTIME");
    EXPECT_EQ(texts[4]->text, L"UTC");
    EXPECT_EQ(texts[5]->text.back(), L'Z');
    EXPECT_EQ(texts[1]->colour, kGoodColor);
    EXPECT_EQ(texts[3]->colour, kInfoColor);
    EXPECT_FLOAT_EQ(texts[4]->x, 14 + 2 * 292 / 3.0f + 3);
    EXPECT_EQ(itemsOf(bench.trace, TraceKind::Line).size(), 4u);  // two rules, two dividers
}

TEST_F(Drawers, SensorOverItsLimit) {
    bench.model.snapshot.sensors.temperatures = {{L"CPU", 96, 0, 95}, {L"GPU", 60, 0, 90}};
    painter().drawSensorStrip();
    const TraceItem* label = bench.trace.findText(L"CPU");
    ASSERT_TRUE(label);
    EXPECT_FLOAT_EQ(label->width, 48);
    EXPECT_EQ(label->colour, kAlertColor);
    const TraceItem* mark = bench.trace.findText(L"!");
    ASSERT_TRUE(mark);
    EXPECT_EQ(bench.trace.findText(L"96")->colour, kAlertColor);
    EXPECT_FLOAT_EQ(bench.trace.findText(L"GPU")->width, 60);
    // No sensors: nothing at all, not even the rules.
    bench.reset();
    bench.model.snapshot.sensors = {};
    painter().drawSensorStrip();
    EXPECT_TRUE(bench.trace.items.empty());
}

TEST_F(Drawers, AdapterColumnsOrRows) {
    bench.model.snapshot.network = {L"Ethernet", L"192.168.10.12", L"1 Gb/s", L"", 0};
    painter().drawAdapterStrip();
    EXPECT_FLOAT_EQ(bench.trace.findText(L"192.168.10.12")->y, 264);
    EXPECT_FLOAT_EQ(bench.trace.findText(L"—")->x, 160 + 12);
    bench.reset();
    bench.model.snapshot.network.localAddress = L"fd12:3456:789a:1:8c4d:7e1f:a2b3:c4d5";
    painter().drawAdapterStrip();
    EXPECT_FLOAT_EQ(bench.trace.findText(L"fd12:3456:789a:1:8c4d:7e1f:a2b3:c4d5")->y, 252);
    EXPECT_FLOAT_EQ(bench.trace.findText(L"—")->y, 265);
}

TEST_F(Drawers, NowPlayingTimeAsDigitsOrText) {
    SystemSnapshot& s = bench.model.snapshot;
    s.mediaTitle = L"Song";
    s.mediaArtist = L"Band";
    s.mediaPosition = 125;
    s.mediaDuration = 300;
    s.audioPeak = -1;
    painter().drawNowPlayingStrip();
    EXPECT_EQ(bench.trace.count(TraceKind::Digit), 4u);
    ASSERT_TRUE(bench.trace.findText(L"05:00"));
    const auto polygons = itemsOf(bench.trace, TraceKind::Polygon);
    ASSERT_GE(polygons.size(), 1u);
    EXPECT_FLOAT_EQ(polygons[0]->points[0], 35);  // the play triangle without a peak
    bench.reset();
    s.mediaPosition = 3723;
    s.mediaDuration = 4000;
    s.audioPeak = 0.5f;
    bench.model.audioLevels = {0.25f, 1.0f};
    painter().drawNowPlayingStrip();
    EXPECT_EQ(bench.trace.count(TraceKind::Digit), 0u);
    ASSERT_TRUE(bench.trace.findText(L"1:02:03"));
    // 12 bars of 8 segments and the progress marker; the loudest bar's top segment is lit in the good colour.
    EXPECT_EQ(bench.trace.count(TraceKind::Rect), 96u + 1u);
    const TraceItem* top = nullptr;
    for (const TraceItem& item : bench.trace.items)
        if (item.kind == TraceKind::Rect && std::fabs(item.x - (15 + 4.1f * 11)) < 0.01f &&
            std::fabs(item.y - (255 - 2.8f * 7)) < 0.01f)
            top = &item;
    ASSERT_TRUE(top);
    EXPECT_EQ(top->colour, kGoodColor);
}

TEST_F(Drawers, AlertStripCautionAndLaunch) {
    bench.model.launchText = {L"k", L"Falcon 9", L"Starlink 10-2", L"SLC-40", L"03/14", L"T-00:12:00", L"2/5", true};
    painter().drawAlertStrip();
    EXPECT_EQ(bench.trace.findText(L"CAUTION")->colour, kLabelInkColor);
    EXPECT_EQ(bench.trace.findText(L"Falcon 9")->colour, kAlertColor);
    EXPECT_EQ(itemsOf(bench.trace, TraceKind::Polygon).size(), 11u);  // ten stripes and the label box
    bench.reset();
    bench.model.launchText.urgent = false;
    bench.model.launchText.date.clear();
    const Painter p = painter();
    p.drawAlertStrip();
    ASSERT_TRUE(bench.trace.findText(L"LAUNCH"));
    EXPECT_EQ(bench.trace.findText(L"Falcon 9")->colour, p.primary);
    EXPECT_FLOAT_EQ(bench.trace.findText(L"Starlink 10-2")->width, 270);
    EXPECT_EQ(bench.trace.findText(L"2/5")->colour, kGoodColor);
}

TEST_F(Drawers, ValuePanelDigitsAndPercentSign) {
    ReadingSlot slot;
    slot.setPercent(7, L"PROCESSOR", L"演算負荷", L"CPU", L"PEAK", L"12%");
    bench.panel.main = kCpuLoad;
    drawValuePanel(painter(), slot, false);
    const auto digits = itemsOf(bench.trace, TraceKind::Digit);
    ASSERT_EQ(digits.size(), 2u);
    EXPECT_EQ(digits[0]->text, L" ");
    EXPECT_EQ(digits[1]->text, L"7");
    EXPECT_EQ(bench.trace.count(TraceKind::Circle), 2u);
    EXPECT_FALSE(bench.trace.findText(L"%"));
    ASSERT_TRUE(bench.trace.findText(L"演算負荷"));

    bench.reset();
    slot.percent = false;
    slot.valueText = L"12.5";
    slot.unit = L"°C";
    drawValuePanel(painter(), slot, true);
    EXPECT_EQ(bench.trace.count(TraceKind::Digit), 3u);
    EXPECT_FLOAT_EQ(bench.trace.findText(L"°C")->size, 24);
    ASSERT_TRUE(bench.trace.findText(L"WX"));
}

TEST_F(Drawers, SystemInfoPagesWrap) {
    for (int i = 0; i < 11; ++i) bench.model.snapshot.systemInfo.rows.push_back({L"R" + std::to_wstring(i), L""});
    bench.model.systemInfoPage = 9;
    drawSystemInfoPage(painter());
    const std::wstring expected[5] = {L"R9", L"R10", L"R0", L"R1", L"R2"};
    for (int j = 0; j < 5; ++j) {
        const TraceItem* label = bench.trace.findText(expected[j]);
        ASSERT_TRUE(label) << j;
        EXPECT_FLOAT_EQ(label->y, 52 + 20.0f * j);
    }
    EXPECT_FALSE(bench.trace.findText(L"R3"));
    EXPECT_EQ(std::count_if(bench.trace.items.begin(), bench.trace.items.end(),
                            [](const TraceItem& t) { return t.kind == TraceKind::Text && t.text == L"—"; }),
              5);
}

TEST_F(Drawers, WeekForecastShowsSevenDays) {
    for (int d = 0; d < 9; ++d) {
        DayForecast day;
        day.date = 13400000000ull + 86400ull * d;
        day.maxC = 20;
        day.minC = 10;
        day.weatherCode = d % 2 ? 61 : 0;
        bench.model.snapshot.forecastDays.push_back(day);
    }
    bench.config.fahrenheit = true;
    drawWeekForecast(painter());
    EXPECT_EQ(std::count_if(bench.trace.items.begin(), bench.trace.items.end(),
                            [](const TraceItem& t) { return t.kind == TraceKind::Text && t.text == L"68°"; }),
              7);
    ASSERT_TRUE(bench.trace.findText(L"7-DAY °F"));
    // Weekday names are upper-cased.
    const TraceItem* first = nullptr;
    for (const TraceItem& t : bench.trace.items)
        if (t.kind == TraceKind::Text && t.x == 10 && t.y == 39) first = &t;
    ASSERT_TRUE(first);
    EXPECT_EQ(first->text, upperCased(first->text));
    EXPECT_EQ(first->text.size(), 3u);
}

TEST_F(Drawers, DetailFrameTurnsRedForAlertingFires) {
    bench.panel.main = kActiveFires;
    bench.model.instruments[kActiveFires].alert = true;
    bench.model.instruments[kActiveFires].layout = kList;
    drawDetailPanel(painter(), ReadingSlot{}, false);
    const auto paths = itemsOf(bench.trace, TraceKind::Path);
    ASSERT_FALSE(paths.empty());
    EXPECT_EQ(paths[0]->colour, kAlertColor);
    // The caution wash and the red CAUTION.
    const auto rects = itemsOf(bench.trace, TraceKind::Rect);
    ASSERT_FALSE(rects.empty());
    EXPECT_EQ(rects[0]->colour, withAlpha(0xFFC80A0A, 28));
    EXPECT_EQ(bench.trace.findText(L"CAUTION")->colour, kAlertColor);

    bench.reset();
    bench.model.instruments[kActiveFires].alert = false;
    const Painter p = painter();
    drawDetailPanel(p, ReadingSlot{}, false);
    EXPECT_EQ(itemsOf(bench.trace, TraceKind::Path)[0]->colour, withAlpha(p.accent, 210));
}

TEST_F(Drawers, CatalogueListsAndCaptions) {
    bench.panel.main = kWeatherAlerts;
    Instrument& alerts = bench.model.instruments[kWeatherAlerts];
    alerts.layout = kList;
    bench.model.now = 13400000000ull;
    alerts.eventTime = bench.model.now + 5400;
    for (int i = 0; i < 5; ++i) {
        ReadingEntry e;
        e.title = L"ALERT " + std::to_wstring(i);
        e.subtitle = L"soon";
        alerts.entries.push_back(e);
    }
    drawCatalogueDetail(painter());
    ASSERT_TRUE(bench.trace.findText(L"T\u221201:30:00"));
    EXPECT_FLOAT_EQ(bench.trace.findText(L"ALERT 0")->y, 74);
    EXPECT_FLOAT_EQ(bench.trace.findText(L"ALERT 1")->y, 93);
    EXPECT_FLOAT_EQ(bench.trace.findText(L"ALERT 2")->y, 112);
    EXPECT_FALSE(bench.trace.findText(L"ALERT 3"));
    ASSERT_TRUE(bench.trace.findText(L"01/05"));

    // HF propagation without entries shows only the captions.
    bench.reset();
    bench.panel.main = kHfPropagation;
    bench.model.instruments[kHfPropagation].layout = kList;
    drawCatalogueDetail(painter());
    ASSERT_TRUE(bench.trace.findText(L"D / N"));
    ASSERT_TRUE(bench.trace.findText(L"HF PROPAGATION"));

    // A failed reading: "—" for its time and its failure text at size 17.
    bench.reset();
    bench.panel.main = kSolarActivity;
    Instrument& solar = bench.model.instruments[kSolarActivity];
    solar.failed = true;
    solar.value = L"Service unavailable";
    drawCatalogueDetail(painter());
    ASSERT_TRUE(bench.trace.findText(L"—"));
    EXPECT_NEAR(bench.trace.findText(L"Service unavailable")->size, 17, 17 * 0.23);
    ASSERT_TRUE(bench.trace.findText(L"NOAA SWPC"));  // the catalogue's source label

    // Nothing at all without an Instrument.
    bench.reset();
    bench.panel.main = kDiskActivity;
    drawCatalogueDetail(painter());
    EXPECT_TRUE(bench.trace.items.empty());
}

TEST_F(Drawers, CatalogueStripChartPlacement) {
    bench.model.instruments[kPcPower] = Instrument{};
    bench.model.instruments[kPcPower].series = {1, 2, 3};
    bench.model.instruments[kPcPower].source = L"Shelly";
    painter().drawCatalogueStrip(kPcPower);
    const auto lines = itemsOf(bench.trace, TraceKind::Line);
    ASSERT_GT(lines.size(), 2u);
    EXPECT_FLOAT_EQ(lines[2]->x, 219);  // the chart's first grid line
    ASSERT_TRUE(bench.trace.findText(L"Shelly"));
    bench.reset();
    bench.model.instruments[kDiskActivity] = bench.model.instruments[kPcPower];
    painter().drawCatalogueStrip(kDiskActivity);
    EXPECT_FLOAT_EQ(itemsOf(bench.trace, TraceKind::Line)[2]->x, 129);
    EXPECT_FALSE(bench.trace.findText(L"Shelly"));
}

}  // namespace
}  // namespace hud
