// The shell's animation timers as the message loop runs them: a fake timer service on the test's
// clock fires each timer at its interval and counts every SetTimer and KillTimer call.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <map>
#include <vector>

#include "app/app.h"
#include "app/shell_ids.h"
#include "core/clock.h"
#include "core/snapshot_apply.h"

namespace hud {
namespace {

uint64_t fakeTick = 5000000;
uint64_t readFakeTick() { return fakeTick; }

struct FakeTimer {
    uint64_t due = 0;
    UINT interval = 0;
};
std::map<UINT_PTR, FakeTimer> timers;
int setCalls = 0, killCalls = 0, killsOfStoppedTimers = 0;
std::map<UINT_PTR, int> setsOf;

UINT_PTR WINAPI fakeSetTimer(HWND, UINT_PTR id, UINT milliseconds, TIMERPROC) {
    ++setCalls;
    ++setsOf[id];
    timers[id] = {fakeTick + milliseconds, milliseconds};
    return id;
}

BOOL WINAPI fakeKillTimer(HWND, UINT_PTR id) {
    ++killCalls;
    if (timers.erase(id)) return TRUE;
    ++killsOfStoppedTimers;
    return FALSE;
}

struct Presentation {
    uint64_t tick;
    UINT_PTR timer;  // the timer whose step presented; 0 outside a timer
};
std::vector<Presentation> presentations;
UINT_PTR dispatching = 0;

BOOL WINAPI countPresent(HWND, const UPDATELAYEREDWINDOWINFO*) {
    presentations.push_back({fakeTick, dispatching});
    return TRUE;
}

// Fires the due timers in time order up to `until`; the clock ends at `until`.
void runTimers(App& app, uint64_t until) {
    for (;;) {
        auto next = std::min_element(timers.begin(), timers.end(),
                                     [](const auto& a, const auto& b) { return a.second.due < b.second.due; });
        if (next == timers.end() || next->second.due > until) break;
        fakeTick = next->second.due;
        next->second.due += next->second.interval;
        dispatching = next->first;
        switch (dispatching) {
            case kTimerTransition: app.stepTransition(); break;
            case kTimerReveal: app.stepReveal(); break;
            case kTimerMarquee: app.stepMarquee(); break;
            default: break;
        }
        dispatching = 0;
    }
    fakeTick = until;
}

void registerWindshieldClass() {
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = kWindshieldClassName;
    RegisterClassW(&wc);
}

SystemSnapshot sample(double cpu, int mediaPosition = -1, bool adapter = false) {
    SystemSnapshot snapshot;
    snapshot.slots[kCpuLoad].setPercent(cpu, L"CPU LOAD", L"演算負荷", L"CPU", L"30s PEAK", L"");
    snapshot.slots[kMemory].setPercent(40, L"MEMORY", L"メモリ", L"RAM", L"USED", L"6.4 / 16.0 GiB");
    snapshot.slots[kProcesses].valueText = L"212";
    snapshot.slots[kProcesses].title = L"PROCESSES";
    if (mediaPosition >= 0) {
        snapshot.mediaTitle = L"A Very Long Title Of A Piece That Never Fits In The Strip Of A Tile";
        snapshot.mediaArtist = L"An Orchestra With A Long Name";
        snapshot.mediaPosition = mediaPosition;
        snapshot.mediaDuration = 600;
    }
    if (adapter) {
        snapshot.network.adapter = L"Ethernet";
        snapshot.network.localAddress = L"192.168.1.20";
    }
    return snapshot;
}

// A 2 x 2 board on the fake clock and timers, with a standing wall clock.
class ShellTimers : public ::testing::Test {
protected:
    void SetUp() override {
        registerWindshieldClass();
        timers.clear();
        presentations.clear();
        setCalls = killCalls = killsOfStoppedTimers = 0;
        setsOf.clear();
        setClockForTesting([] { return Seconds1601{13416840000ull}; });
        app.tickSource = readFakeTick;
        app.updateLayeredWindow = countPresent;
        app.setTimer = fakeSetTimer;
        app.killTimer = fakeKillTimer;
        app.config.columns = 2;
        app.config.rows = 2;
        app.config.shuffle = false;
        app.layoutWindow();
        ASSERT_NE(app.windshield, nullptr);
        app.animate = true;
        cfg = effectiveConfig(app.config);
    }
    void TearDown() override {
        setClockForTesting(nullptr);
        if (app.windshield) DestroyWindow(app.windshield);
    }
    // One regular sample: applied, revealed and played on the timers until the next second.
    void playSecond(const SystemSnapshot& snapshot) {
        fakeTick += 1000;
        const uint64_t start = fakeTick;
        applySnapshot(app.model, cfg, snapshot, ApplyTime{fakeTick, nowSeconds()}, true, false);
        app.render({.reveal = true});
        runTimers(app, start + 990);
    }
    App app;
    Config cfg;
};

}  // namespace

TEST_F(ShellTimers, RunOnlyWhileAnimatingAndAreKilledOnlyWhileRunning) {
    app.model.board.hold = true;  // no rotation: once the histories are full nothing changes
    app.render();
    ASSERT_FALSE(app.renderer.hasMarquees());
    for (int second = 0; second < 30; ++second) {
        playSecond(sample(20));
        ASSERT_TRUE(timers.empty()) << "a timer runs after second " << second;
    }
    // Once the histories are full nothing changes: such seconds make no timer call at all.
    playSecond(sample(20));
    const int setsBefore = setCalls, killsBefore = killCalls;
    for (int second = 0; second < 5; ++second) playSecond(sample(20));
    EXPECT_EQ(setCalls, setsBefore);
    EXPECT_EQ(killCalls, killsBefore);

    // A change is revealed on the reveal timer, which stops with the last step.
    playSecond(sample(90));
    EXPECT_GT(setCalls, setsBefore);
    EXPECT_TRUE(timers.empty());

    // A cross-fade runs on the transition timer until it ends.
    applySnapshot(app.model, cfg, sample(10), ApplyTime{fakeTick, nowSeconds()}, true, false);
    presentations.clear();
    app.render({.crossFade = true});
    EXPECT_EQ(timers.count(kTimerTransition), 1u);
    runTimers(app, fakeTick + 1000);
    EXPECT_TRUE(timers.empty());
    EXPECT_GT(presentations.size(), 2u);

    app.hideHud();
    app.render();
    EXPECT_TRUE(timers.empty());
    EXPECT_EQ(app.runningTimers, 0u);
    EXPECT_EQ(killsOfStoppedTimers, 0) << "every KillTimer call stops a running timer";
}

TEST_F(ShellTimers, AFadingRevealCarriesTheMarqueeInItsOwnPresentations) {
    app.render();
    for (int second = 0; second < 4; ++second) playSecond(sample(20, 100 + second));
    ASSERT_TRUE(app.renderer.hasMarquees()) << "the long title scrolls";
    ASSERT_EQ(timers.count(kTimerMarquee), 1u);

    fakeTick += 1000;
    const uint64_t start = fakeTick;
    // The adapter strip comes in: the strip cells change and fade, while the title scrolls.
    applySnapshot(app.model, cfg, sample(20, 104, true), ApplyTime{fakeTick, nowSeconds()}, true, false);
    presentations.clear();
    const int marqueeSets = setsOf[kTimerMarquee];
    app.render({.reveal = true});
    ASSERT_FALSE(app.fadingSteps.empty()) << "the changed strip fades in";
    runTimers(app, start + 990);

    size_t fading = 0, marqueeAfter = 0;
    for (const Presentation& p : presentations) {
        if (p.tick < start + 170) {
            ++fading;
            EXPECT_NE(p.timer, kTimerMarquee) << "a marquee step presented on its own at +" << p.tick - start << " ms";
        } else if (p.timer == kTimerMarquee) {
            ++marqueeAfter;
        }
    }
    // The fade steps every 32 ms (so the marquee moves as often as before); the marquee steps again
    // on its own once the fade is over.
    EXPECT_GE(fading, 170u / 32);
    EXPECT_GT(marqueeAfter, 0u);
    EXPECT_EQ(timers.count(kTimerMarquee), 1u);
    EXPECT_EQ(setsOf[kTimerMarquee], marqueeSets) << "the running marquee timer is not set again";

    app.hideHud();
    EXPECT_TRUE(timers.empty()) << "nothing runs while hidden";
    EXPECT_EQ(killsOfStoppedTimers, 0);
}

}  // namespace hud
