#include <gtest/gtest.h>

#include "render/draw_kit.h"
#include "render/text_rules.h"
#include "tests/render/render_support.h"

namespace hud {
namespace {

TEST(DrawKit, TileColoursFollowTheSetting) {
    EXPECT_EQ(primaryColorOf(0x1C87FF), 0xFFFF871Cu);
    EXPECT_EQ(accentColorOf(0x1C87FF), 0xFFFF741Au);
    EXPECT_EQ(primaryColorOf(0x0000FF), 0xFFFF0000u);
    EXPECT_EQ(accentColorOf(0x0000FF), 0xFFFF0000u);
    EXPECT_EQ(textColorOn(0xFF00FF00), 0xFF170902u);
    EXPECT_EQ(textColorOn(0xFF0000FF), 0xFFF5F5F5u);
    EXPECT_EQ(withAlpha(0xFF123456, 27), 0x1B123456u);
}

TEST(DrawKit, SmallRules) {
    EXPECT_EQ(displayTemperature(true, -40), -40);
    EXPECT_EQ(displayTemperature(true, 21.5), 71);
    EXPECT_EQ(displayTemperature(false, 2.5), 3);
    EXPECT_EQ(displayTemperature(false, -2.5), -3);
    EXPECT_EQ(designToPixels(53, 480), 80);  // 79.5 rounds up
    EXPECT_EQ(designToPixels(320, 400), 400);
    EXPECT_FLOAT_EQ(tileContentRight(true), 313.5f);
    EXPECT_FLOAT_EQ(tileContentRight(false), 306.0f);
}

TEST(DrawKit, SegmentMasks) {
    EXPECT_EQ(segmentMask(L'8'), 127);
    EXPECT_EQ(segmentMask(L'0'), 63);
    EXPECT_EQ(segmentMask(L'7'), 7);
    EXPECT_EQ(segmentMask(L'-'), 64);
    EXPECT_EQ(segmentMask(L' '), 0);
    EXPECT_EQ(segmentMask(L'A'), 0);
}

TEST(TextRules, CjkFallbackByInterfaceLanguage) {
    const std::wstring japanese = L"システム";
    EXPECT_TRUE(isCjkText(japanese));
    EXPECT_FALSE(isCjkText(L"Überhitzung"));
    EXPECT_STREQ(drawTextFamily(japanese, kFontCaption, 0), kFontJapaneseUi);
    EXPECT_STREQ(drawTextFamily(japanese, kFontCaption, 2), kFontKorean);
    EXPECT_STREQ(drawTextFamily(japanese, kFontMono, 3), kFontChinese);
    EXPECT_STREQ(drawTextFamily(japanese, kFontDecorative, 2), kFontDecorative);
    EXPECT_STREQ(drawTextFamily(L"CPU", kFontMono, 1), kFontMono);
    // Marquees use the language's own face: Segoe UI on a French interface.
    EXPECT_STREQ(marqueeFamily(japanese, 6), kFontFallback);
    EXPECT_STREQ(marqueeFamily(japanese, 0), kFontJapaneseUi);
    EXPECT_STREQ(marqueeFamily(L"Song", 6), kFontCaption);
}

TEST(TextRules, ShrinkToFit) {
    EXPECT_TRUE(drawTextMeasures(L"Speicherplatz", false, 5));
    EXPECT_FALSE(drawTextMeasures(L"RAM", false, 5));
    EXPECT_FALSE(drawTextMeasures(L"Speicherplatz", false, 0));
    EXPECT_TRUE(drawTextMeasures(L"RAM", true, 0));
    EXPECT_FLOAT_EQ(shrunkTextSize(10, 100, 130), 7.8f);  // 0.769 is floored at 0.78
    EXPECT_FLOAT_EQ(shrunkTextSize(10, 100, 110), 10 * (100.0f / 110));
    EXPECT_FLOAT_EQ(shrunkTextSize(10, 100, 90), 10);
}

TEST(TextRules, UpperCaseHandlesAccents) {
    // The C runtime's towupper leaves these lower-case.
    EXPECT_EQ(upperCased(L"température ä ñ"), L"TEMPÉRATURE Ä Ñ");
    EXPECT_EQ(upperCased(L""), L"");
}

class PainterPixels : public testing::Test {
protected:
    test::PaintBench bench{320, 320, 120};
};

TEST_F(PainterPixels, RectanglesFillExactPixels) {
    Painter p = bench.painter();
    p.fillRect(10, 10, 20, 5, 0xFFFF0000);
    p.fillRect(40.5f, 10, 1, 4, 0xFF00FF00);  // half pixels at both sides
    EXPECT_EQ(bench.at(10, 10), 0xFFFF0000u);
    EXPECT_EQ(bench.at(29, 14), 0xFFFF0000u);
    EXPECT_EQ(bench.at(30, 10), 0u);
    EXPECT_EQ(bench.at(9, 10), 0u);
    EXPECT_NEAR(static_cast<int>(bench.alphaAt(40, 11)), 128, 2);
    EXPECT_NEAR(static_cast<int>(bench.alphaAt(41, 11)), 128, 2);
    // Translucent colours are premultiplied.
    p.fillRect(60, 10, 4, 4, withAlpha(0xFFFFFFFF, 128));
    EXPECT_TRUE(test::sameColour(bench.at(61, 11), 0x80808080u, 2));
}

TEST_F(PainterPixels, PolygonsLinesAndCircles) {
    Painter p = bench.painter();
    const DesignPoint triangle[3] = {{10, 40}, {50, 40}, {10, 80}};
    p.fillPolygon(triangle, 3, 0xFF0000FF);
    EXPECT_EQ(bench.at(15, 45), 0xFF0000FFu);
    EXPECT_EQ(bench.at(45, 75), 0u);
    p.drawLine(100, 50, 200, 50, 0xFFFFFFFF, 2);
    EXPECT_EQ(bench.at(150, 49), 0xFFFFFFFFu);
    EXPECT_EQ(bench.at(150, 50), 0xFFFFFFFFu);
    EXPECT_EQ(bench.at(150, 52), 0u);
    p.strokeCircle(260, 60, 20, 0xFFFFFF00, 2);
    EXPECT_EQ(bench.at(260, 60), 0u);
    EXPECT_GT(bench.alphaAt(280, 60), 200u);
    EXPECT_GT(bench.alphaAt(259, 40), 200u);
    p.fillCircle(260, 100, 5, 0xFFFFFF00);
    EXPECT_EQ(bench.at(260, 100), 0xFFFFFF00u);
}

TEST_F(PainterPixels, SegmentDigitLightsItsSegments) {
    Painter p = bench.painter();
    drawSegmentDigit(p, L'1', 0, 0, 1);
    // Segments b and c lit, a unlit at alpha 27.
    EXPECT_EQ(bench.at(54, 30), p.primary);
    EXPECT_EQ(bench.at(54, 80), p.primary);
    EXPECT_TRUE(test::sameColour(bench.at(30, 4), 0x1B000000u | ((p.primary & 0xFFFFFF) * 0 + 0), 255));
    EXPECT_NEAR(static_cast<int>(bench.alphaAt(30, 4)), 27, 1);
    ASSERT_EQ(bench.trace.count(TraceKind::Digit), 1u);
    EXPECT_EQ(bench.trace.count(TraceKind::Polygon), 0u);
}

TEST_F(PainterPixels, TextStaysInsideItsBox) {
    struct Case {
        std::wstring text;
        float x, width, size;
        bool right, fit, centred;
        int language;
        const wchar_t* family;
    };
    const Case cases[] = {
        {L"SYSTEM STATUS", 14, 110, 13, false, true, false, 0, kFontCaption},
        {L"A VERY LONG CATALOGUE READING NAME THAT CANNOT FIT", 10, 100, 12, false, true, false, 0, kFontCaption},
        {L"A VERY LONG TEXT WITHOUT FITTING AT ALL", 10, 90, 12, true, false, false, 0, kFontMono},
        {L"Speicherauslastung und mehr", 150, 100, 12, false, false, false, 5, kFontCaption},
        {L"システム監視システム監視システム監視", 150, 80, 11, false, false, true, 1, kFontDecorative},
        {L"12.5", 200, 60, 20, true, false, false, 0, kFontMono},
    };
    for (const Case& c : cases) {
        bench.reset();
        bench.config.language = c.language;
        Painter p = bench.painter();
        p.drawText(c.text, c.x, 60, c.width, c.size, 0xFFFFFFFF, c.right, c.family, c.fit, c.centred);
        ASSERT_EQ(bench.trace.items.size(), 1u);
        const TraceItem& item = bench.trace.items[0];
        ASSERT_TRUE(item.inked) << "nothing drawn for " << testing::PrintToString(c.text);
        EXPECT_GE(item.inkLeft, static_cast<int>(item.left) - 1);
        EXPECT_LE(item.inkRight, static_cast<int>(item.right) + 2);
        // And the pixels agree with the trace: nothing outside the box.
        int outside = 0;
        for (int y = 0; y < bench.height; ++y)
            for (int x = 0; x < bench.width; ++x)
                if (bench.alphaAt(x, y) && (x < item.left - 1 || x > item.right + 1)) ++outside;
        EXPECT_EQ(outside, 0) << testing::PrintToString(c.text);
    }
}

TEST_F(PainterPixels, FontChoiceIsTraced) {
    Painter p = bench.painter();
    p.drawText(L"日本語", 0, 20, 100, 12, 0xFFFFFFFF, false, kFontCaption, false, false);
    bench.config.language = 2;
    p.drawText(L"日本語", 0, 50, 100, 12, 0xFFFFFFFF, false, kFontCaption, false, false);
    p.drawText(L"日本語", 0, 80, 100, 12, 0xFFFFFFFF, false, kFontDecorative, false, false);
    ASSERT_EQ(bench.trace.items.size(), 3u);
    EXPECT_EQ(bench.trace.items[0].family, kFontJapaneseUi);
    EXPECT_EQ(bench.trace.items[1].family, kFontKorean);
    EXPECT_EQ(bench.trace.items[2].family, kFontDecorative);
    for (const TraceItem& item : bench.trace.items) EXPECT_TRUE(item.inked);
}

TEST_F(PainterPixels, GermanTextShrinksToNoLessThanSeventyEightPercent) {
    bench.config.language = 5;
    Painter p = bench.painter();
    p.drawText(L"Arbeitsspeicherauslastung insgesamt", 10, 60, 100, 12, 0xFFFFFFFF, false, kFontCaption, false, false);
    p.drawText(L"RAM", 10, 90, 5, 12, 0xFFFFFFFF, false, kFontCaption, false, false);
    ASSERT_EQ(bench.trace.items.size(), 2u);
    EXPECT_FLOAT_EQ(bench.trace.items[0].size, 12 * 0.78f);
    EXPECT_FLOAT_EQ(bench.trace.items[1].size, 12);  // three characters are never shrunk
}

TEST_F(PainterPixels, MarqueeBecomesAStripOnlyWhenAnimatedAndTooWide) {
    bench.panel.stripOnTop = 0;
    Painter p = bench.painter();
    p.drawMarqueeText(L"Short", 233, 238, 13.2f, 0xFFFFFFFF);
    EXPECT_TRUE(bench.renderer.marquees.empty());
    const std::wstring longTitle = L"A remarkably long song title that scrolls across the strip";
    p.drawMarqueeText(longTitle, 233, 238, 13.2f, 0xFFFFFFFF);
    ASSERT_EQ(bench.renderer.marquees.size(), 1u);
    const MarqueeStrip& strip = bench.renderer.marquees[0];
    EXPECT_EQ(strip.x0, 77);
    EXPECT_EQ(strip.y0, 233);
    EXPECT_EQ(strip.x1, 238);
    EXPECT_EQ(strip.y1, 249);
    EXPECT_GT(strip.period, 161);
    EXPECT_EQ(strip.pixels.size(), static_cast<size_t>(strip.period) * 16);
    EXPECT_TRUE(std::any_of(strip.pixels.begin(), strip.pixels.end(), [](uint32_t v) { return v >> 24 == 255; }));

    // Without animation the same text is clipped statically at x = 77.
    bench.reset();
    bench.config.animate = false;
    p = bench.painter();
    p.drawMarqueeText(longTitle, 40, 238, 13.2f, 0xFFFFFFFF);
    EXPECT_TRUE(bench.renderer.marquees.empty());
    int outside = 0;
    for (int y = 0; y < bench.height; ++y)
        for (int x = 0; x < bench.width; ++x)
            if (bench.alphaAt(x, y) && (x < 77 || x >= 238 || y < 40 || y >= 56)) ++outside;
    EXPECT_EQ(outside, 0);
    EXPECT_GT(bench.inkIn(77, 40, 238, 56), 50);
}

}  // namespace
}  // namespace hud
