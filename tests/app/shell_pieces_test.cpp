/*
 * Exercises four independent helpers of the shell: command-line parsing, the background sampling
 * worker, pixel blending and the search for the desktop's host window. The worker tests pass
 * requests to a sampler callback on another thread and read the result back as a snapshot copy.
 * The blending tests work on plain arrays of 32-bit pixels with alpha in the top byte. The host
 * tests build small window trees with the shell's class names, where parentage and stacking order
 * decide what is found.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "app/command_line.h"
#include "app/desktop_host.h"
#include "app/frame_blend.h"
#include "app/worker.h"
#include "tests/support/test_windows.h"

namespace hud {

// Two matching rules apply: --quit must stand alone, while the other switches tested here are
// found as substrings and can be combined.
TEST(CommandLine, Switches) {
    EXPECT_TRUE(parseCommandLine(L"--quit").quit);
    EXPECT_FALSE(parseCommandLine(L"--quit --startup").quit);  // only the whole text
    CommandLine line = parseCommandLine(L"--startup --marine");
    EXPECT_TRUE(line.startup);
    EXPECT_TRUE(line.marine);
    EXPECT_FALSE(line.settings);
    EXPECT_TRUE(parseCommandLine(L"x--settingsy").settings);  // found anywhere
    EXPECT_TRUE(parseCommandLine(L"--satellites").satellites);
}

// Of several waiting requests the newest readings and monitor win, but force sticks once any of
// them asked for it. Here that gives readings 2 and DISPLAY2 from the second request, and force
// from the first.
TEST(Worker, RequestsBeforeWakingFoldIntoOneSample) {
    // The callback runs on the worker's thread, so values that cross threads while it runs are
    // atomic. seenMonitor can be a plain string because the test reads it only after the worker
    // has been joined.
    std::atomic<int> calls{0};
    std::atomic<uint32_t> seenReadings{0};
    std::atomic<bool> seenForce{false};
    std::wstring seenMonitor;
    std::atomic<bool> done{false};
    {
        Worker worker([&](uint32_t readings, const std::wstring& monitor, bool force, bool) {
            ++calls;
            seenReadings = readings;
            seenForce = force;
            seenMonitor = monitor;
            SystemSnapshot snapshot;
            snapshot.slots[0].valueText = L"sampled";
            done = true;
            return snapshot;
        });
        Config first, second;
        first.readings = 1;
        second.readings = 2;
        worker.request(first, L"\\\\.\\DISPLAY1", true);
        worker.request(second, L"\\\\.\\DISPLAY2", false);
        // Starting after both requests guarantees that they are waiting together; an earlier start
        // could sample the first one separately.
        worker.start(nullptr);
        // Waits at most 200 x 10 ms, about two seconds, so a worker that never samples fails the
        // test instead of hanging it.
        for (int i = 0; i < 200 && !done; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // done is set before the callback returns, so the snapshot may not be published yet. The
        // pause allows for that and gives an unwanted second sample time to show up in calls.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_EQ(worker.copySnapshot().slots[0].valueText, L"sampled");
    }  // the destructor stops and joins
    EXPECT_EQ(calls.load(), 1);
    EXPECT_EQ(seenReadings.load(), 2u);
    EXPECT_TRUE(seenForce.load());
    EXPECT_EQ(seenMonitor, L"\\\\.\\DISPLAY2");
}

// The destructor must cope with a request still waiting and no thread to join.
TEST(Worker, DestroysCleanlyWithoutStarting) {
    Worker worker([](uint32_t, const std::wstring&, bool, bool) { return SystemSnapshot{}; });
    worker.request(Config{}, L"", false);
}

TEST(FrameBlend, ChannelsAndEndpoints) {
    std::vector<uint32_t> from = {0xFF000000u, 0x80402010u, 0x12345678u};
    std::vector<uint32_t> to = {0xFFFFFFFFu, 0x80402010u, 0x00000000u};
    std::vector<uint32_t> out(3);
    // Weights run from 0, all from, to 256, all to.
    blendFrames(from.data(), to.data(), out.data(), 3, 0);
    EXPECT_EQ(out[0], from[0]);
    blendFrames(from.data(), to.data(), out.data(), 3, 256);
    EXPECT_EQ(out[0], to[0]);
    EXPECT_EQ(out[2], 0u);
    blendFrames(from.data(), to.data(), out.data(), 3, 128);
    // Results round down: 255 x 128 / 256 is 127.5, which becomes 0x7F. Alpha is blended like the
    // colours, so 0x12 halves to 0x09 in the third pixel.
    EXPECT_EQ(out[0], 0xFF7F7F7Fu);
    EXPECT_EQ(out[1], 0x80402010u);  // equal pixels untouched
    EXPECT_EQ(out[2], 0x091A2B3Cu);
    EXPECT_EQ(slideOffsetRows(10, 60, 0.0), 0);
    // The offset is measured from the start: the distance is 60 - 10 = 50, and half of it is 25.
    EXPECT_EQ(slideOffsetRows(10, 60, 0.5), 25);
    EXPECT_EQ(slideOffsetRows(10, 60, 1.0), 50);
}

TEST(FrameBlend, ChangedBoundsHoldEveryDifferingPixel) {
    const int width = 5, height = 4;
    const std::vector<uint32_t> a(width * height, 0x80102030u);
    std::vector<uint32_t> b = a;
    RECT box = changedBounds(a.data(), b.data(), width, height);
    EXPECT_TRUE(IsRectEmpty(&box));
    // Pixels are stored row by row, so (3, 1) is index 1 x 5 + 3 = 8.
    b[1 * width + 3] = 0;  // (3, 1)
    box = changedBounds(a.data(), b.data(), width, height);
    EXPECT_EQ((std::vector<LONG>{box.left, box.top, box.right, box.bottom}), (std::vector<LONG>{3, 1, 4, 2}));
    b[3 * width + 0] = 0;  // (0, 3): the box spans both, right and bottom exclusive
    box = changedBounds(a.data(), b.data(), width, height);
    EXPECT_EQ((std::vector<LONG>{box.left, box.top, box.right, box.bottom}), (std::vector<LONG>{0, 1, 4, 4}));
}

TEST(FrameBlend, LiftsOnlyClearPixelsAndBlendsKeepThemVisible) {
    // Alpha 0 (also with stray colour bits) becomes alpha 1; every visible pixel stays as it is.
    std::vector<uint32_t> pixels = {0x00000000u, 0x00FFFFFFu, 0x01000000u, 0x02010101u, 0xFF123456u, 0x80402010u};
    liftTransparentPixels(pixels.data(), pixels.size());
    EXPECT_EQ(pixels, (std::vector<uint32_t>{kNearlyTransparent, kNearlyTransparent, 0x01000000u, 0x02010101u,
                                            0xFF123456u, 0x80402010u}));
    // A cross-fade between two lifted frames never produces a clear pixel again.
    std::vector<uint32_t> from = {kNearlyTransparent, kNearlyTransparent, 0xFFFFFFFFu};
    // The three pairs cover clear to opaque, clear to clear and opaque to clear.
    std::vector<uint32_t> to = {0xFFFFFFFFu, kNearlyTransparent, kNearlyTransparent};
    std::vector<uint32_t> out(3);
    // Rounding is the risk here. At weight 128, alpha 1 blended with alpha 1 is half plus half;
    // rounding each part down separately would give 0.
    for (uint32_t weight : {0u, 1u, 64u, 128u, 255u, 256u}) {
        blendFrames(from.data(), to.data(), out.data(), out.size(), weight);
        for (uint32_t pixel : out) EXPECT_GE(pixel >> 24, 1u) << "weight " << weight;
    }
}

namespace {

using test::makeWindow;

}  // namespace

// In this layout Progman itself is the host, with the icon view and the WorkerW as its children.
TEST(DesktopHost, LayeredIconViewUnderProgman) {
    HWND progman = makeWindow(L"Progman", nullptr, 0, WS_POPUP);
    ASSERT_NE(progman, nullptr);
    HWND iconView = makeWindow(L"SHELLDLL_DefView", progman, WS_EX_LAYERED, WS_CHILD | WS_VISIBLE);
    HWND worker = makeWindow(L"WorkerW", progman, 0, WS_CHILD | WS_VISIBLE);
    ASSERT_NE(iconView, nullptr);
    ASSERT_NE(worker, nullptr);
    // Siblings in the shell's order: the WorkerW layer follows the icon view.
    SetWindowPos(worker, iconView, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    DesktopHost host = findDesktopHostUnder(progman);
    EXPECT_EQ(host.host, progman);
    EXPECT_EQ(host.iconView, iconView);
    EXPECT_EQ(host.workerW, worker);
    EXPECT_TRUE(host.isValid());
    DestroyWindow(worker);
    // isValid() looks at the windows again, so a host found earlier turns invalid once its WorkerW
    // is gone.
    EXPECT_FALSE(host.isValid());
    DestroyWindow(progman);
}

// Here the icon view lives in one top-level WorkerW, and the next one behind it serves as both
// host and workerW.
TEST(DesktopHost, OlderLayoutUsesTheWorkerWAfterTheIconView) {
    HWND progman = makeWindow(L"Progman", nullptr, WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW, WS_POPUP | WS_VISIBLE);
    HWND first = makeWindow(L"WorkerW", nullptr, WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW, WS_POPUP | WS_VISIBLE);
    HWND view = makeWindow(L"SHELLDLL_DefView", first, 0, WS_CHILD | WS_VISIBLE);
    HWND second = makeWindow(L"WorkerW", nullptr, WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW, WS_POPUP | WS_VISIBLE);
    ASSERT_TRUE(first && view && second);
    // Places second directly behind first, since the search depends on stacking order and creation
    // alone would leave it in front.
    SetWindowPos(second, first, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    DesktopHost host = findDesktopHostUnder(progman);
    EXPECT_EQ(host.host, second);
    EXPECT_EQ(host.iconView, view);
    EXPECT_EQ(host.workerW, second);
    // No second WorkerW: nothing found.
    DestroyWindow(second);
    EXPECT_TRUE(findDesktopHostUnder(progman).empty());
    DestroyWindow(first);
    DestroyWindow(progman);
}

TEST(DesktopHost, NoShellMeansNoHost) {
    // Wine has no shell window of class Progman unless one registers itself.
    HWND shell = GetShellWindow();
    wchar_t name[32] = {};
    if (shell) GetClassNameW(shell, name, 32);
    // On a desktop with a real Progman nothing is checked, because a host may well exist there.
    if (!shell || wcscmp(name, L"Progman") != 0) {
        EXPECT_TRUE(findDesktopHost(false).empty());
    }
}

}  // namespace hud
