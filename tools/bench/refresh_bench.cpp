// Prints what the per-second refresh bookkeeping costs on the user-interface thread: the scheduler
// pass, the snapshot application (board and panels) and the event detection, over a minute of
// seconds with one steady sample, for the default board and for a 4 x 3 board. No task is started
// (fetches and the local task are left out: they run on other threads).
#include <windows.h>

#include <cstdio>
#include <future>

#include "app/app.h"
#include "app/producers.h"
#include "core/clock.h"
#include "core/config.h"
#include "core/instruments.h"
#include "core/model.h"
#include "core/panel_board.h"
#include "core/snapshot_apply.h"

namespace {

hud::Seconds1601 wallNow = 13416840000ull;
hud::Seconds1601 readWall() { return wallNow; }

double nowMs() {
    static LARGE_INTEGER frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f;
    }();
    LARGE_INTEGER c;
    QueryPerformanceCounter(&c);
    return c.QuadPart * 1000.0 / frequency.QuadPart;
}

hud::SystemSnapshot steadySample() {
    hud::SystemSnapshot snapshot;
    snapshot.slots[hud::kCpuLoad].setPercent(20, L"CPU LOAD", L"", L"CPU", L"30s PEAK", L"");
    snapshot.slots[hud::kMemory].setPercent(40, L"MEMORY", L"", L"RAM", L"USED", L"6.4 / 16.0 GiB");
    snapshot.slots[hud::kProcesses].valueText = L"212";
    snapshot.slots[hud::kProcesses].title = L"PROCESSES";
    snapshot.slots[hud::kIdleTime].valueText = L"3";
    snapshot.slots[hud::kIdleTime].title = L"IDLE TIME";
    return snapshot;
}

// `clockGroup` off leaves out the time-and-place readings computed every clock second.
void run(int columns, int rows, bool clockGroup = true) {
    hud::Config config;
    config.columns = columns;
    config.rows = rows;
    const hud::Config cfg = hud::effectiveConfig(config);
    hud::Model model;
    model.board.grid.columns = columns;
    model.board.grid.rows = rows;
    hud::ProducerTable producers = hud::shellProducers();
    if (!clockGroup) producers.timeAndPlace = nullptr;
    hud::Instruments instruments(producers);
    instruments.launchFetch = [](hud::FetchRequest) { return std::future<hud::InstrumentMap>(); };
    instruments.launchLocalTask = [](hud::LocalTaskRequest) { return std::future<hud::InstrumentMap>(); };
    uint64_t tick = 1000000;
    double update = 0, apply = 0, events = 0;
    const int seconds = 60;
    for (int second = 0; second < seconds + 5; ++second) {
        tick += 1000;
        ++wallNow;
        const double t0 = nowMs();
        instruments.update(model, cfg, nullptr, tick, L"");
        const double t1 = nowMs();
        hud::applySnapshot(model, cfg, steadySample(), hud::ApplyTime{tick, wallNow}, true, false);
        const double t2 = nowMs();
        instruments.detectEvents(model, cfg, tick);
        const double t3 = nowMs();
        if (second < 5) continue;  // warm-up
        update += t1 - t0;
        apply += t2 - t1;
        events += t3 - t2;
    }
    std::printf("%d x %d board%s, ms per second: scheduler %.3f, snapshot and board %.3f, events %.3f\n", columns, rows,
                clockGroup ? "" : " without the time-and-place readings", update / seconds, apply / seconds,
                events / seconds);
}

uint64_t appTick = 1000000;
uint64_t readAppTick() { return appTick; }

// The shell's whole refresh without a window (nothing is drawn): the sample copy, the
// configuration copies, the strip pages and status lines besides the parts above.
void runShell(int columns, int rows) {
    hud::App app;
    app.config.columns = columns;
    app.config.rows = rows;
    app.model.board.grid.columns = columns;
    app.model.board.grid.rows = rows;
    app.tickSource = readAppTick;
    app.instruments.launchFetch = [](hud::FetchRequest) { return std::future<hud::InstrumentMap>(); };
    app.instruments.launchLocalTask = [](hud::LocalTaskRequest) { return std::future<hud::InstrumentMap>(); };
    double total = 0;
    const int seconds = 60;
    for (int second = 0; second < seconds + 5; ++second) {
        appTick += 1000;
        ++wallNow;
        const double t0 = nowMs();
        app.refresh(true, false);
        if (second >= 5) total += nowMs() - t0;
    }
    std::printf("%d x %d board, whole shell refresh without drawing: %.3f ms per second\n", columns, rows,
                total / seconds);
}

}  // namespace

int main() {
    hud::setClockForTesting(readWall);
    run(1, 1);
    run(1, 1, false);
    run(4, 3);
    runShell(1, 1);
    runShell(4, 3);
    return 0;
}
