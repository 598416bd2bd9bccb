#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "core/snapshot_apply.h"
#include "render/frame_cache.h"
#include "render/renderer.h"
#include "tests/render/render_support.h"
#include "tests/render/scene.h"

namespace hud {
namespace {

DrawingPrint printOf(uint64_t hash, PixelBox reach) {
    DrawingPrint print;
    print.hash = hash;
    print.reach = {reach};
    return print;
}

TEST(FrameCacheCells, ChangedCellsAndEveryCellTheirPixelsShare) {
    // Cells 0 | 1 | 2 side by side; cell 3 reaches into cell 1; cell 4 is far away.
    const std::vector<DrawingPrint> before = {printOf(1, {0, 0, 10, 10}), printOf(2, {10, 0, 20, 10}),
                                              printOf(3, {20, 0, 30, 10}), printOf(4, {15, 5, 18, 20}),
                                              printOf(5, {100, 100, 110, 110})};
    struct Case {
        const char* what;
        int cell;
        DrawingPrint now;
        std::vector<bool> redraw;
    } cases[] = {
        {"nothing changed", 0, before[0], {false, false, false, false, false}},
        {"a cell alone", 4, printOf(9, {100, 100, 110, 110}), {false, false, false, false, true}},
        {"a cell and the one drawn over it", 1, printOf(9, {10, 0, 20, 10}), {false, true, false, true, false}},
        {"a cell shrinking away from a neighbour", 3, printOf(9, {15, 12, 18, 20}), {false, true, false, true, false}},
        {"a cell growing over two others", 0, printOf(9, {0, 0, 25, 10}), {true, true, true, true, false}},
        {"the same drawing with a narrower reach", 1, printOf(2, {12, 0, 18, 10}), {false, false, false, false, false}},
    };
    for (const Case& c : cases) {
        std::vector<DrawingPrint> now = before;
        now[static_cast<size_t>(c.cell)] = c.now;
        std::vector<PixelBox> cleared;
        EXPECT_EQ(cellsToRedraw(before, now, cleared), c.redraw) << c.what;
        EXPECT_EQ(cleared.empty(), std::count(c.redraw.begin(), c.redraw.end(), true) == 0) << c.what;
    }
    std::vector<PixelBox> cleared;
    EXPECT_EQ(cellsToRedraw({}, before, cleared), std::vector<bool>(5, true)) << "a board of another shape";
    EXPECT_EQ(cleared.size(), 5u);

    const std::vector<PixelBox> cover = disjointCover({{0, 0, 10, 10}, {13, 0, 20, 10}, {50, 50, 60, 60}}, 2, 56, 80);
    ASSERT_EQ(cover.size(), 2u);
    EXPECT_EQ((std::vector<int>{cover[0].x0, cover[0].y0, cover[0].x1, cover[0].y1}), (std::vector<int>{0, 0, 22, 12}));
    EXPECT_EQ((std::vector<int>{cover[1].x0, cover[1].y0, cover[1].x1, cover[1].y1}),
              (std::vector<int>{48, 48, 56, 62}));
    // Two overlapping squares: covered exactly, without overlaps.
    const std::vector<PixelBox> corner = disjointCover({{0, 0, 10, 10}, {5, 5, 20, 20}}, 0, 100, 100);
    int area = 0;
    for (size_t i = 0; i < corner.size(); ++i) {
        area += (corner[i].x1 - corner[i].x0) * (corner[i].y1 - corner[i].y0);
        for (size_t j = i + 1; j < corner.size(); ++j) EXPECT_TRUE(intersect(corner[i], corner[j]).empty());
    }
    EXPECT_EQ(area, 100 + 225 - 25);
}

// The scene board drawn twice a frame: from the cache into a kept buffer, and from scratch.
struct TwoRenderers : testing::Test {
    Model model;
    Config config = test::sceneConfig();
    Renderer cached, scratch;
    std::vector<uint32_t> cachedFrame, scratchFrame;
    int width = 0, height = 0;

    void start() {
        test::buildSceneBoard(model, config, 30);
        scratch.frameCache.enabled = false;
        cached.frameCache.targetKept = true;
        cached.frameCache.wholeShare = 2;  // the scene's samples change most cells: every frame in part
        ASSERT_TRUE(cached.ensureSurface(model.board.grid));
        ASSERT_TRUE(scratch.ensureSurface(model.board.grid));
    }

    // Draws a frame with both and compares every pixel, the marquees pasted at one time.
    void expectSameFrame(const std::string& what, uint64_t marqueeTime = 200000, bool otherBuffer = false) {
        const size_t pixels = static_cast<size_t>(cached.framePixelCount());
        // As the shell's next-frame buffer: it keeps what the last frame left there.
        if (cachedFrame.size() != pixels) cachedFrame.assign(pixels, 0xDEADBEEF);
        if (otherBuffer) std::vector<uint32_t>(pixels, 0xDEADBEEF).swap(cachedFrame);
        scratchFrame.assign(pixels, 0);
        renderFrame(cached, model, config, cachedFrame.data());
        renderFrame(scratch, model, config, scratchFrame.data());
        width = scratch.surfaceWidth();
        height = scratch.surfaceHeight();
        ASSERT_EQ(cached.marquees.size(), scratch.marquees.size()) << what;
        cached.paintMarquees(marqueeTime, cachedFrame.data());
        scratch.paintMarquees(marqueeTime, scratchFrame.data());
        size_t differing = 0, first = pixels;
        for (size_t i = 0; i < pixels; ++i)
            if (cachedFrame[i] != scratchFrame[i]) {
                ++differing;
                if (first == pixels) first = i;
            }
        EXPECT_EQ(differing, 0u) << what << ": first at x " << first % width << " y " << first / width;
        if (differing) {
            test::saveArtifactPng(cachedFrame, width, height, L"frame_cache_cached.png");
            test::saveArtifactPng(scratchFrame, width, height, L"frame_cache_scratch.png");
        }
    }

    void nextSample(int step) {
        test::addSceneInstruments(model, step);
        applySnapshot(model, config, test::sceneSnapshot(step),
                      ApplyTime{100000 + 1000ull * step, test::kSceneTime + step}, true, false);
    }
};

TEST_F(TwoRenderers, CachedFramesEqualFramesDrawnFromScratch) {
    ASSERT_NO_FATAL_FAILURE(start());
    expectSameFrame("the first frame");
    const size_t cells = cached.frameCache.cells.size();
    EXPECT_GE(cells, 12u);
    EXPECT_EQ(cached.frameCache.cellsDrawn, cells);
    EXPECT_TRUE(cached.frameCache.wholeFrame);
    ASSERT_FALSE(cached.marquees.empty()) << "the scene's media title scrolls";

    // Nothing changed: nothing is rasterised, no text rendered, no box changed.
    const uint64_t texts = cached.canvas.textsRendered;
    expectSameFrame("the same model again", 260000);
    EXPECT_EQ(cached.frameCache.cellsDrawn, cells);
    EXPECT_EQ(cached.canvas.textsRendered, texts);
    EXPECT_TRUE(cached.frameCache.changed.empty());
    EXPECT_FALSE(cached.frameCache.wroteWhole) << "only the marquee strips are written again";

    uint64_t kept = cached.frameCache.cellsKept;
    for (int step = 30; step < 36; ++step) {
        nextSample(step);
        expectSameFrame("sample " + std::to_string(step), 200000 + 333 * step);
    }
    EXPECT_GT(cached.frameCache.cellsKept, kept) << "some cells stay the same from sample to sample";
    nextSample(36);
    expectSameFrame("a sample into another buffer", 210000, true);
    EXPECT_TRUE(cached.frameCache.wroteWhole);
    EXPECT_FALSE(cached.frameCache.wholeFrame);
    nextSample(37);
    expectSameFrame("and into that one again");
    EXPECT_FALSE(cached.frameCache.wroteWhole);
    EXPECT_LT(cached.frameCache.cellsDrawn, cells * 9);

    // A tile shows another reading.
    ASSERT_GE(model.board.tiles.size(), 3u);
    std::swap(model.board.tiles[1], model.board.tiles[2]);
    kept = cached.frameCache.cellsKept;
    expectSameFrame("two tiles swapped");
    EXPECT_GT(cached.frameCache.cellsKept, kept);

    // The board changes shape.
    model.board.tiles.pop_back();
    model.board.strips.pop_back();
    expectSameFrame("a tile and a strip fewer");
    nextSample(38);
    expectSameFrame("a sample on the new board");
    EXPECT_TRUE(test::saveArtifactPng(cachedFrame, width, height, L"frame_cache_board.png", 0xFF3A4A5C));
}

TEST_F(TwoRenderers, SingleTileBoard) {
    config.columns = config.rows = 1;
    ASSERT_NO_FATAL_FAILURE(start());
    expectSameFrame("the first frame");
    const uint64_t drawn = cached.frameCache.cellsDrawn;
    expectSameFrame("the same model again");
    EXPECT_EQ(cached.frameCache.cellsDrawn, drawn);
    for (int step = 30; step < 33; ++step) {
        nextSample(step);
        expectSameFrame("sample " + std::to_string(step));
    }
}

}  // namespace
}  // namespace hud
