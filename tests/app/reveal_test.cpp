// The staged reveal as the shell plays it: every frame presented during the reveal differs from
// the old frame only inside the planned rectangles, and the last one is the new frame.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <vector>

#include "app/app.h"
#include "app/frame_blend.h"
#include "core/clock.h"
#include "app/shell_ids.h"
#include "core/snapshot_apply.h"

namespace hud {
namespace {

uint64_t fakeTick = 1000000;
uint64_t readFakeTick() { return fakeTick; }

std::vector<std::vector<uint32_t>> presented;
std::vector<RECT> presentedDirty;  // the whole window when no dirty rectangle was given
App* current = nullptr;
BOOL WINAPI capturePresent(HWND, const UPDATELAYEREDWINDOWINFO* info) {
    size_t count = static_cast<size_t>(current->renderer.framePixelCount());
    presented.emplace_back(current->renderer.pixels(), current->renderer.pixels() + count);
    presentedDirty.push_back(info->prcDirty
                                 ? *info->prcDirty
                                 : RECT{0, 0, current->renderer.surfaceWidth(), current->renderer.surfaceHeight()});
    return TRUE;
}

void registerWindshieldClass() {
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = kWindshieldClassName;
    RegisterClassW(&wc);
}

SystemSnapshot sample(double cpu) {
    SystemSnapshot snapshot;
    snapshot.slots[kCpuLoad].setPercent(cpu, L"CPU LOAD", L"演算負荷", L"CPU", L"30s PEAK", L"");
    snapshot.slots[kMemory].setPercent(40, L"MEMORY", L"メモリ", L"RAM", L"USED", L"6.4 / 16.0 GiB");
    snapshot.slots[kProcesses].valueText = L"212";
    snapshot.slots[kProcesses].title = L"PROCESSES";
    snapshot.slots[kIdleTime].valueText = L"3";
    snapshot.slots[kIdleTime].unit = L"min";
    snapshot.slots[kIdleTime].title = L"IDLE TIME";
    return snapshot;
}

// The app's presentations are captured and its clock is the test's.
void captureFramesOf(App& app) {
    registerWindshieldClass();
    current = &app;
    app.tickSource = readFakeTick;
    app.updateLayeredWindow = capturePresent;
}

}  // namespace

TEST(Reveal, PresentedFramesChangeOnlyInsidePlannedRectangles) {
    App app;
    captureFramesOf(app);
    app.config.columns = 2;
    app.config.rows = 2;
    app.config.shuffle = false;
    app.layoutWindow();
    ASSERT_NE(app.windshield, nullptr);
    app.animate = false;  // fade steps are copied at their delays: frames are exact
    Config cfg = effectiveConfig(app.config);
    applySnapshot(app.model, cfg, sample(20), ApplyTime{fakeTick, nowSeconds()}, true, false);
    app.render();
    ASSERT_FALSE(presented.empty());
    const std::vector<uint32_t> before = presented.back();

    applySnapshot(app.model, cfg, sample(90), ApplyTime{fakeTick, nowSeconds()}, true, false);
    presented.clear();
    app.render({.reveal = true});
    const std::vector<RevealStep> plan = app.revealSteps;
    const std::vector<uint32_t> target = app.nextFrame;
    ASSERT_FALSE(plan.empty()) << "a changed reading must be revealed";
    ASSERT_NE(target, before);
    for (int step = 0; step < 200 && !app.revealSteps.empty(); ++step) {
        fakeTick += 16;
        app.stepReveal();
    }
    ASSERT_FALSE(presented.empty());
    EXPECT_EQ(presented.back(), target) << "the reveal ends on the new frame";

    const int width = app.renderer.surfaceWidth();
    auto inPlan = [&](int x, int y) {
        for (const RevealStep& s : plan)
            if (x >= s.x0 && x < s.x1 && y >= s.y0 && y < s.y1) return true;
        return false;
    };
    size_t changedOutside = 0, changedInside = 0;
    for (const auto& frame : presented)
        for (size_t i = 0; i < frame.size(); ++i)
            if (frame[i] != before[i]) {
                if (inPlan(static_cast<int>(i % width), static_cast<int>(i / width)))
                    ++changedInside;
                else
                    ++changedOutside;
            }
    EXPECT_GT(changedInside, 0u);
    EXPECT_EQ(changedOutside, 0u);
    // No presented pixel is fully clear, so the set of visible pixels is the same in every frame.
    for (const auto& frame : presented)
        EXPECT_EQ(std::count_if(frame.begin(), frame.end(), [](uint32_t p) { return (p >> 24) == 0; }), 0);
    // Staged: the steps do not all start at once.
    int first = plan.front().delay, last = plan.back().delay;
    if (plan.size() > 1) {
        EXPECT_LT(first, last);
    }
    DestroyWindow(app.windshield);
    current = nullptr;
}

// A 2 x 2 board on a frozen sampler and a fake clock, the wall clock standing still too (the strip's
// clock would change every second, and every drawer that reads the time would see it move).
struct HeldBoard {
    App app;
    Config cfg;
    Seconds1601 wallStart{};

    HeldBoard() {
        captureFramesOf(app);
        app.config.columns = 2;
        app.config.rows = 2;
        app.config.shuffle = false;
        app.layoutWindow();
        cfg = effectiveConfig(app.config);
        setClockForTesting([] { return Seconds1601{13416840000ull}; });
        wallStart = nowSeconds();
    }
    ~HeldBoard() {
        setClockForTesting(nullptr);
        if (app.windshield) DestroyWindow(app.windshield);
        current = nullptr;
    }
    // One second with the processor at `cpu`, its reveal played to the end; the presentations it made.
    size_t playSecond(double cpu) {
        fakeTick += 1000;
        applySnapshot(app.model, cfg, sample(cpu), ApplyTime{fakeTick, wallStart}, true, false);
        presented.clear();
        presentedDirty.clear();
        app.render({.reveal = true});
        for (int step = 0; step < 200 && !app.revealSteps.empty(); ++step) {
            fakeTick += 16;
            app.stepReveal();
        }
        return presented.size();
    }
};

// Once the histories are full nothing on the board changes, and such a second presents nothing; a
// changed value is presented again, and only where it changed.
TEST(Reveal, SecondsWithNothingChangedPresentNothing) {
    HeldBoard board;
    App& app = board.app;
    ASSERT_NE(app.windshield, nullptr);
    app.render();
    std::vector<size_t> counts;
    for (int second = 0; second < 36; ++second) counts.push_back(board.playSecond(20));
    // The histories fill in 30 seconds; the strip's next page is due some seconds later (its timer
    // also follows the real tick count, so the steady seconds checked keep clear of it).
    for (int second = 30; second < 36; ++second) EXPECT_EQ(counts[second], 0u) << "second " << second;

    ASSERT_GT(board.playSecond(90), 0u);
    const int area = app.renderer.surfaceWidth() * app.renderer.surfaceHeight();
    for (const RECT& dirty : presentedDirty)
        EXPECT_LT((dirty.right - dirty.left) * (dirty.bottom - dirty.top), area) << "only the changed part";
}

// The per-cell frame cache as the shell uses it: a steady second rasterises no cell and presents
// nothing, and after a changed second's reveal the screen is the frame drawn in full.
TEST(Reveal, SteadySecondsDrawNoCellAndAChangedSecondEndsOnTheFullFrame) {
    HeldBoard board;
    App& app = board.app;
    ASSERT_NE(app.windshield, nullptr);
    app.render();
    for (int second = 0; second < 31; ++second) board.playSecond(20);
    const uint64_t drawn = app.renderer.frameCache.cellsDrawn;
    for (int second = 31; second < 34; ++second) EXPECT_EQ(board.playSecond(20), 0u) << "second " << second;
    EXPECT_EQ(app.renderer.frameCache.cellsDrawn, drawn) << "steady seconds rasterise nothing";

    ASSERT_GT(board.playSecond(90), 0u);
    const uint64_t redrawn = app.renderer.frameCache.cellsDrawn - drawn;
    EXPECT_GT(redrawn, 0u);
    EXPECT_LT(redrawn, app.renderer.frameCache.cells.size()) << "only the changed cells";
    // The same renderer drawing in full (a fresh one could place a cached map layer a pixel apart).
    const size_t pixels = static_cast<size_t>(app.renderer.framePixelCount());
    const std::vector<uint32_t> screen(app.renderer.pixels(), app.renderer.pixels() + pixels);
    std::vector<uint32_t> full(pixels);
    app.renderer.frameCache.enabled = false;
    renderFrame(app.renderer, app.model, board.cfg, full.data());
    liftTransparentPixels(full.data(), pixels);
    EXPECT_TRUE(screen == full) << "the screen shows the frame drawn in full";
}

TEST(Reveal, CrossFadesKeepEveryPixelVisibleChangeOnlyTheirDirtyPartAndEndOnTheNewFrame) {
    App app;
    captureFramesOf(app);
    app.config.shuffle = false;
    app.layoutWindow();
    ASSERT_NE(app.windshield, nullptr);
    app.animate = true;
    Config cfg = effectiveConfig(app.config);
    applySnapshot(app.model, cfg, sample(20), ApplyTime{fakeTick, nowSeconds()}, true, false);
    app.render();
    const int width = app.renderer.surfaceWidth();
    double cpu = 90;
    for (bool slide : {false, true}) {
        SCOPED_TRACE(slide ? "with the sliding strip band" : "plain cross-fade");
        ASSERT_FALSE(presented.empty());
        std::vector<uint32_t> onScreen = presented.back();
        applySnapshot(app.model, cfg, sample(cpu), ApplyTime{fakeTick, nowSeconds()}, true, false);
        cpu = 100 - cpu;
        presented.clear();
        presentedDirty.clear();
        app.render({.crossFade = true, .slideHeader = slide});
        ASSERT_NE(app.transitionStart, 0u) << "an animated cross-fade runs on its timer";
        const std::vector<uint32_t> target = app.nextFrame;
        for (int step = 0; step < 50 && app.transitionStart != 0; ++step) {
            fakeTick += 32;
            app.stepTransition();
        }
        ASSERT_GT(presented.size(), 2u);
        EXPECT_EQ(presented.back(), target);
        // No clear pixel; each step names where it changed the screen and nothing changes outside that
        // rectangle; only the part where the two frames differ is presented.
        size_t partial = 0;
        for (size_t k = 0; k < presented.size(); ++k) {
            const std::vector<uint32_t>& frame = presented[k];
            EXPECT_EQ(std::count_if(frame.begin(), frame.end(), [](uint32_t p) { return (p >> 24) == 0; }), 0);
            const RECT& dirty = presentedDirty[k];
            if ((dirty.right - dirty.left) * (dirty.bottom - dirty.top) < static_cast<LONG>(frame.size())) ++partial;
            size_t outside = 0;
            for (size_t i = 0; i < frame.size(); ++i) {
                const LONG x = static_cast<LONG>(i % width), y = static_cast<LONG>(i / width);
                const bool inside = x >= dirty.left && x < dirty.right && y >= dirty.top && y < dirty.bottom;
                if (!inside && frame[i] != onScreen[i]) ++outside;
            }
            EXPECT_EQ(outside, 0u) << "presentation " << k;
            onScreen = frame;
        }
        EXPECT_GT(partial, 0u);
    }
    DestroyWindow(app.windshield);
    current = nullptr;
}

}  // namespace hud
