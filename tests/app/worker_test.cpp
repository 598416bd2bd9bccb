#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include "app/worker.h"
#include "tests/support/wait_until.h"

namespace hud {

TEST(Worker, RequestsBeforeWakingFoldIntoOneSample) {
    std::atomic<int> calls{0};
    std::atomic<uint32_t> seenReadings{0};
    std::atomic<bool> seenForce{false};
    std::wstring seenMonitor;
    {
        Worker worker([&](uint32_t readings, const std::wstring& monitor, bool force, bool) {
            ++calls;
            seenReadings = readings;
            seenForce = force;
            seenMonitor = monitor;
            SystemSnapshot snapshot;
            snapshot.slots[kCpuLoad].valueText = L"sampled";
            return snapshot;
        });
        Config first, second;
        first.readings = 1;
        second.readings = 2;
        worker.request(first, L"\\\\.\\DISPLAY1", true);
        worker.request(second, L"\\\\.\\DISPLAY2", false);
        worker.start(nullptr);
        // The sampler returns before the worker stores its snapshot: wait for the stored one.
        test::waitUntil([&] { return worker.copySnapshot().slots[kCpuLoad].valueText == L"sampled"; });
        EXPECT_EQ(worker.copySnapshot().slots[kCpuLoad].valueText, L"sampled");
    }  // the destructor stops and joins
    EXPECT_EQ(calls.load(), 1);
    EXPECT_EQ(seenReadings.load(), 2u);
    EXPECT_TRUE(seenForce.load());
    EXPECT_EQ(seenMonitor, L"\\\\.\\DISPLAY2");
}

TEST(Worker, DestroysCleanlyWithoutStarting) {
    Worker worker([](uint32_t, const std::wstring&, bool, bool) { return SystemSnapshot{}; });
    worker.request(Config{}, L"", false);
}

}  // namespace hud
