// Whole frames of single tiles under Wine: known pixels, texts inside their boxes, the
// default tile's strip, waiting texts, alert colours, packet pages and stamps.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/aprs_report.h"
#include "core/panel_grid.h"
#include "feeds/aprs_clients.h"
#include "tests/render/render_support.h"

namespace hud {
namespace {

constexpr Seconds1601 kNow = 13400000000ull;

class SingleTile : public testing::Test {
protected:
    Model model;
    Config config;
    Renderer renderer;
    DrawTrace trace;

    SingleTile() {
        model.now = kNow;
        model.board.grid.tileWidth = 320;
        config.readings = 0;
        renderer.trace = &trace;
    }
    Panel& panel() { return model.board.panel; }

    void render(const wchar_t* artefact = nullptr) {
        ASSERT_TRUE(renderer.ensureSurface(model.board.grid));
        trace.items.clear();
        renderFrame(renderer, model, config);
        if (artefact)
            test::saveArtifactPng(
                std::vector<uint32_t>(renderer.pixels(), renderer.pixels() + renderer.framePixelCount()),
                renderer.surfaceWidth(), renderer.surfaceHeight(), artefact, 0xFF303840);
    }
    int originY() const { return hud::originY(renderer.grid.cellOrigin(0)); }
    // A pixel at design units of the tile (320 units = 320 pixels here).
    uint32_t tileAt(float x, float y) const {
        const int px = static_cast<int>(std::floor(x)), py = static_cast<int>(std::floor(y)) + originY();
        return renderer.pixels()[static_cast<size_t>(py) * renderer.surfaceWidth() + px];
    }
    // A pixel at design units of the detail box.
    uint32_t boxAt(float x, float y) const { return tileAt(model.board.panel.detailX() + x, 57 + y); }

    void expectTextsInsideBoxes() const {
        int inked = 0;
        for (const TraceItem& item : trace.items) {
            if (item.kind != TraceKind::Text || !item.inked) continue;
            ++inked;
            EXPECT_GE(item.inkLeft, static_cast<int>(std::floor(item.left)) - 1) << testing::PrintToString(item.text);
            EXPECT_LE(item.inkRight, static_cast<int>(std::ceil(item.right)) + 1) << testing::PrintToString(item.text);
        }
        EXPECT_GT(inked, 3);
    }
};

// Whether a pixel shows a colour, at some alpha and possibly darkened by the halo: its
// channels are in the colour's proportions.
bool tintOf(uint32_t pixel, uint32_t colour) {
    int strongest = 0;
    for (int shift = 0; shift < 24; shift += 8)
        if ((colour >> shift & 0xFF) > (colour >> strongest & 0xFF)) strongest = shift;
    const double reference = colour >> strongest & 0xFF, seen = pixel >> strongest & 0xFF;
    if (seen < 8) return false;
    for (int shift = 0; shift < 24; shift += 8) {
        const double expected = (colour >> shift & 0xFF) * seen / reference;
        if (std::fabs((pixel >> shift & 0xFF) - expected) > 0.1 * seen + 3) return false;
    }
    return true;
}

TEST_F(SingleTile, PercentageReading) {
    config.readings = 1u << kCpuLoad | 1u << kMemory;
    model.snapshot.slots[kCpuLoad].setPercent(73, L"PROCESSOR", L"演算負荷", L"CPU", L"30s PEAK", L"88%");
    model.snapshot.slots[kMemory].setPercent(58, L"MEMORY", L"記憶領域", L"RAM", L"IN USE", L"9.3 GB");
    panel().main = kCpuLoad;
    panel().meter = kMemory;
    render(L"tile_percentage.png");
    const uint32_t primary = primaryColorOf(config.primaryBGR);
    // The "7": segment b lit, segment g unlit at alpha 27 (the halo may darken it, never recolour it).
    std::vector<const TraceItem*> digits;
    for (const TraceItem& item : trace.items)
        if (item.kind == TraceKind::Digit) digits.push_back(&item);
    ASSERT_EQ(digits.size(), 2u);
    const float s = digits[0]->size, left = digits[0]->x, top = digits[0]->y;
    EXPECT_EQ(boxAt(left + 54 * s, top + 29 * s), primary);
    const uint32_t unlit = boxAt(left + 29 * s, top + 53 * s);
    EXPECT_TRUE(tintOf(unlit, primary)) << std::hex << unlit;
    EXPECT_LT(unlit >> 24, 200u);
    // The drawn percent sign, the header's first bar segment and the frame's corner bracket.
    EXPECT_EQ(boxAt(146, 89), primary);
    EXPECT_EQ(tileAt(15, 39), primary);
    EXPECT_EQ(boxAt(6, 0), primary);
    EXPECT_FALSE(trace.findText(L"%"));
    ASSERT_TRUE(trace.findText(L"RAM 58%"));
    expectTextsInsideBoxes();
}

TEST_F(SingleTile, TransferReadingWithHistoryStrip) {
    config.readings = 1u << kDownload | 1u << kUpload;
    model.snapshot.slots[kDownload].setThroughput(2400000, true);
    model.snapshot.slots[kUpload].setThroughput(180000, false);
    for (int i = 0; i < 30; ++i) model.histories[kUpload].push_back(100000 + 3000 * i);
    panel().main = kDownload;
    panel().graph = kUpload;
    render(L"tile_transfer_history.png");
    const uint32_t primary = primaryColorOf(config.primaryBGR);
    // The newest point's disc at x = R - 3.
    const double peak = 100000 + 3000 * 29;
    const float y = static_cast<float>(269 - 34 * (peak / (1.15 * peak)));
    EXPECT_EQ(tileAt(303, y), primary);
    // The grid's crosses are in the info colour.
    EXPECT_TRUE(tintOf(tileAt(17, 252), kInfoColor));
    ASSERT_TRUE(trace.findText(L"TX / 30s"));
    ASSERT_TRUE(trace.findText(L"MB/s"));
    expectTextsInsideBoxes();
}

TEST_F(SingleTile, ClockStrip) {
    config.readings = 1u << kLocalClock | 1u << kUptime | 1u << kDate;
    model.clockStrip = true;
    render(L"tile_clock.png");
    // Nothing enabled but the clock: the default tile shows exactly the clock strip.
    ASSERT_TRUE(trace.findText(L"LOCAL"));
    ASSERT_TRUE(trace.findText(L"DATE"));
    ASSERT_TRUE(trace.findText(L"UPTIME"));
    EXPECT_FALSE(trace.findText(L"AWAITING DATA"));
    EXPECT_TRUE(tintOf(tileAt(100, 232), kInfoColor));  // the upper rule
    int inked = 0;
    for (const TraceItem& item : trace.items) {
        if (item.kind != TraceKind::Text) continue;
        EXPECT_TRUE(item.inked) << testing::PrintToString(item.text);
        inked += item.inked;
        EXPECT_GE(item.inkLeft, static_cast<int>(std::floor(item.left)) - 1);
        EXPECT_LE(item.inkRight, static_cast<int>(std::ceil(item.right)) + 1);
    }
    EXPECT_EQ(inked, 6);
}

TEST_F(SingleTile, CatalogueValueAndChart) {
    config.readings = 1u << kCpuLoad;
    Instrument& power = model.instruments[kPcPower];
    power.layout = kValueHistory;
    power.value = L"212";
    power.unit = L"W";
    power.source = L"PC sensors";
    power.dataTime = kNow - 30;
    for (int i = 0; i < 20; ++i) power.series.push_back(200 + 10 * std::sin(i * 0.6));
    panel().main = kPcPower;
    render(L"tile_catalogue_chart.png");
    const uint32_t primary = primaryColorOf(config.primaryBGR);
    const double last = power.series.back();
    double low = last, high = last;
    for (double v : power.series) low = std::min(low, v), high = std::max(high, v);
    const float y = static_cast<float>(70 + 52 - (2 + 48 * (last - low) / (high - low)));
    EXPECT_EQ(boxAt(178, y), primary);  // the dot on the last value
    ASSERT_TRUE(trace.findText(L"212"));
    ASSERT_TRUE(trace.findText(L"PC POWER"));
    ASSERT_TRUE(trace.findText(formatClock(config, kNow - 30)));
    expectTextsInsideBoxes();
}

TEST_F(SingleTile, ListReading) {
    config.readings = 1u << kCpuLoad;
    Instrument& alerts = model.instruments[kWeatherAlerts];
    alerts.layout = kList;
    alerts.dataTime = kNow - 4;  // rotation: the second entry
    for (const wchar_t* title : {L"Flood watch", L"Wind advisory", L"Heat advisory"}) {
        ReadingEntry e;
        e.title = title;
        e.subtitle = L"until 18:00";
        alerts.entries.push_back(e);
    }
    panel().main = kWeatherAlerts;
    render(L"tile_list.png");
    // The highlighted row's marker, in the good colour.
    EXPECT_EQ(boxAt(10.5f, 57), kGoodColor);
    EXPECT_EQ(trace.findText(L"Wind advisory")->colour, kGoodColor);
    EXPECT_EQ(trace.findText(L"Flood watch")->colour, primaryColorOf(config.primaryBGR));
    ASSERT_TRUE(trace.findText(L"02/03"));
    expectTextsInsideBoxes();
}

TEST_F(SingleTile, WaitingTextAndAlertColours) {
    config.readings = 1u << kCpuLoad;
    render();
    const TraceItem* waiting = trace.findText(L"AWAITING DATA");
    ASSERT_TRUE(waiting);
    EXPECT_FLOAT_EQ(waiting->x, 14);
    EXPECT_FLOAT_EQ(waiting->y, 152);
    EXPECT_EQ(waiting->colour, accentColorOf(config.primaryBGR));

    // Any alerting catalogue reading but Air quality turns the tile red.
    for (Metric m : {kEarthquakes, kAirQuality}) {
        model.instruments.clear();
        model.instruments[m].alert = true;
        model.instruments[m].value = L"5.1";
        panel().main = m;
        render();
        const TraceItem* bracket = nullptr;
        for (const TraceItem& item : trace.items)
            if (item.kind == TraceKind::Line && item.penWidth == 3) bracket = &item;
        ASSERT_TRUE(bracket);
        EXPECT_EQ(bracket->colour == kAlertColor, m != kAirQuality) << m;
    }
}

TEST_F(SingleTile, PacketReportPages) {
    config.readings = 1u << kCpuLoad;
    Instrument& aprs = model.instruments[kAprsTraffic];
    aprs.layout = kNearbyScope;
    aprs.dataTime = kNow;
    ReadingEntry entry;
    entry.title = L"JA1XYZ-9";
    entry.time = kNow - 60;
    entry.report = std::make_shared<AprsReport>();
    entry.report->label = L"POSITION";
    for (int i = 0; i < 10; ++i) entry.report->lines.push_back(L"line " + std::to_wstring(i));
    aprs.entries.push_back(entry);
    panel().main = kAprsTraffic;
    panel().detailRows.push_back({L"DIST", L"3.2", L"mi"});
    render();
    ASSERT_TRUE(trace.findText(L"1/2"));
    ASSERT_TRUE(trace.findText(L"line 8"));
    EXPECT_FALSE(trace.findText(L"line 9"));
    EXPECT_FALSE(trace.findText(L"DIST"));
    model.now = kNow + 9;  // the second page
    render();
    ASSERT_TRUE(trace.findText(L"2/2"));
    ASSERT_TRUE(trace.findText(L"line 9"));
    EXPECT_FALSE(trace.findText(L"line 0"));
}

TEST_F(SingleTile, PacketPageOfAStationHeardOnAprsIs) {
    config.readings = 1u << kCpuLoad;
    config.place = Place{L"New York", 40.7128, -74.0060, L""};
    model.instruments[kAprsTraffic] = parseAprsIsStream(
        "K2BBB-9>APDR16,TCPIP*,qAC,T2TEST:=4045.00N/07355.00W>088/036Driving north, QRV on 146.520 MHz\r\n", config,
        kNow);
    model.instruments[kAprsTraffic].dataTime = kNow;
    ASSERT_EQ(model.instruments[kAprsTraffic].entries.size(), 1u);
    EXPECT_EQ(model.instruments[kAprsTraffic].entries[0].report->lines,
              (std::vector<std::wstring>{L"Driving north,", L"QRV on 146.520", L"MHz"}));
    panel().main = kAprsTraffic;
    panel().detailRows.push_back({L"DIST", L"5.3", L"mi"});
    render(L"packet_page_aprs_is.png");
    EXPECT_TRUE(trace.findText(L"QRV on 146.520"));
    EXPECT_TRUE(trace.findText(L"MHz"));
}

TEST(FrameStamps, NewStampsNeverCountAsChanged) {
    Model model;
    Config config;
    config.readings = 1u << kCpuLoad | 1u << kMemory;
    model.snapshot.slots[kCpuLoad].setPercent(10, L"PROCESSOR", L"", L"CPU", L"", L"");
    model.snapshot.slots[kMemory].setPercent(20, L"MEMORY", L"", L"RAM", L"", L"");
    model.board.grid.tileWidth = 320;
    model.board.grid.columns = 2;
    model.board.tiles.resize(2);
    model.board.tiles[0].main = kCpuLoad;
    model.board.tiles[1].main = kMemory;
    for (Panel& p : model.board.tiles) p.boardTile = true;
    Renderer renderer;
    ASSERT_TRUE(renderer.ensureSurface(model.board.grid));
    renderFrame(renderer, model, config);
    ASSERT_EQ(renderer.tileStamps.size(), 2u);
    EXPECT_FALSE(renderer.tileStamps[0].changed);
    EXPECT_EQ(renderer.tileStamps[1].kind, static_cast<int>(kMemory));
    renderFrame(renderer, model, config);
    EXPECT_FALSE(renderer.tileStamps[0].changed);
    model.board.tiles[1].detailShift = 40;  // same reading, the box moved
    renderFrame(renderer, model, config);
    EXPECT_FALSE(renderer.tileStamps[0].changed);
    EXPECT_TRUE(renderer.tileStamps[1].changed);
    renderFrame(renderer, model, config);
    EXPECT_FALSE(renderer.tileStamps[1].changed);
}

TEST(Surface, EnsureSurfaceRules) {
    Renderer renderer;
    PanelGrid grid;
    EXPECT_FALSE(renderer.ensureSurface(grid));  // tile width 0
    grid.tileWidth = 400;
    grid.columns = 11;
    EXPECT_FALSE(renderer.ensureSurface(grid));
    grid.columns = 2;
    ASSERT_TRUE(renderer.ensureSurface(grid));
    EXPECT_EQ(renderer.surfaceWidth(), 800);
    EXPECT_EQ(renderer.surfaceHeight(), designToPixels(275, 400));
    EXPECT_EQ(renderer.framePixelCount(), 800ull * designToPixels(275, 400));
    uint32_t* first = renderer.pixels();
    grid.corner = 3;
    ASSERT_TRUE(renderer.ensureSurface(grid));
    EXPECT_EQ(renderer.pixels(), first);  // same size: only the grid is copied
    EXPECT_EQ(renderer.surfaceGrid().corner, 3);
    grid.rows = 2;
    ASSERT_TRUE(renderer.ensureSurface(grid));
    EXPECT_EQ(renderer.surfaceHeight(), designToPixels(176 * 2 + 50 * 2 + 8, 400));
    Model model;
    Config config;
    EXPECT_FALSE(Renderer().pixels());
    Renderer none;
    EXPECT_FALSE(renderFrame(none, model, config));
}

}  // namespace
}  // namespace hud

namespace hud {
namespace {

// Every catalogue reading in every layout, with odd data, draws without failing and keeps its
// texts inside their boxes.
TEST(FrameRobustness, EveryLayoutWithOddData) {
    Model model;
    Config config;
    config.readings = 1u << kCpuLoad;
    model.now = kNow;
    model.board.grid.tileWidth = 480;
    Renderer renderer;
    DrawTrace trace;
    renderer.trace = &trace;
    ASSERT_TRUE(renderer.ensureSurface(model.board.grid));
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (Metric m = kFirstCatalogueMetric; m <= kLastCatalogueMetric; ++m) {
        Instrument in;
        in.layout = static_cast<int>(m % 16);
        in.value = m % 3 ? L"12.5" : L"An unusually long failure text from a feed";
        in.unit = m % 2 ? L"km" : L"";
        in.failed = m % 7 == 0;
        in.alert = m % 5 == 0;
        in.index = m % 4 == 0 ? static_cast<int>(m * 3) : -1;
        in.dataTime = m % 6 == 0 ? kNow + 50 : kNow - m;  // sometimes ahead of the model clock
        in.eventTime = m % 8 == 0 ? kNow + 600 : 0;
        in.series = {1, nan, 3, 2, 0, 9};
        if (m % 9 == 0) in.series.clear();
        in.frameTimes.assign(m % 3, kNow - 100);
        for (size_t k = 0; k < m % 9; ++k) {
            ReadingEntry e;
            e.title = L"Entry " + std::to_wstring(k) + L" with a rather long name for its row";
            e.subtitle = L"subtitle";
            e.distance = 12.345 * k;
            e.bearing = -30.0 * k;
            e.time = kNow - 60 * k;
            if (k == 1) e.addRow(L"ROW", L"value", L"u");
            in.entries.push_back(e);
        }
        if (in.layout == kDeepSpace) in.links.resize(m % 3);
        model.instruments.clear();
        model.instruments[m] = in;
        model.board.panel = Panel{};
        model.board.panel.main = m;
        model.stripReading = m % 2 ? m : kNoMetric;
        trace.items.clear();
        renderFrame(renderer, model, config);
        for (const TraceItem& item : trace.items) {
            if (item.kind != TraceKind::Text || !item.inked) continue;
            EXPECT_GE(item.inkLeft, static_cast<int>(std::floor(item.left)) - 1)
                << m << " " << testing::PrintToString(item.text);
            EXPECT_LE(item.inkRight, static_cast<int>(std::ceil(item.right)) + 1)
                << m << " " << testing::PrintToString(item.text);
        }
    }
}

}  // namespace
}  // namespace hud
