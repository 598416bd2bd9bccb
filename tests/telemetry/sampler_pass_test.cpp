#include <gtest/gtest.h>

#include "telemetry/sampler_context.h"

namespace hud {
namespace {

constexpr uint64_t kGiB = 1ull << 30;

// One fake machine whose figures the tests set; the sources count their calls.
struct FakeMachine {
    uint64_t tick = 100000;
    ProcessorTimes times{1000000, 2000000, 1000000};
    bool timesOk = true;
    int driveScans = 0;
    int networkProbes = 0;
    int systemInfoReads = 0;
    std::wstring lastMonitor;
    std::vector<InterfaceCounters> interfaces;
    int gpuOpens = 0;
    bool gpuOpenWorks = true;
    int gpuCloses = 0;
    std::vector<EngineSample> engines;
    int thermalCreates = 0;
    int thermalSamples = 0;
    bool volumeQueried = false;
    bool peakQueried = false;
    // Calls of the sources no other counter covers.
    int processorReads = 0, memoryReads = 0, interfaceReads = 0, powerReads = 0, tallyReads = 0, inputReads = 0,
        audioReads = 0, gpuReads = 0;
};
FakeMachine machine;

const SamplerSources& fakeSources() {
    static const SamplerSources sources{
        [] { return machine.tick; },
        [](ProcessorTimes& out) {
            ++machine.processorReads;
            out = machine.times;
            return machine.timesOk;
        },
        [](MemoryStatus& out) {
            ++machine.memoryReads;
            out = {32 * kGiB, 20 * kGiB};
            return true;
        },
        [] {
            ++machine.driveScans;
            return std::vector<DriveSpace>{{L'C', 50 * kGiB, 200 * kGiB, L""},
                                           {L'D', 1536 * kGiB, 2000 * kGiB, L"Data"}};
        },
        [](std::vector<InterfaceCounters>& out) {
            ++machine.interfaceReads;
            out = machine.interfaces;
            return true;
        },
        [] {
            ++machine.networkProbes;
            NetworkIdentity identity;
            identity.adapter = L"Ethernet";
            identity.localAddress = L"192.168.1.20";
            identity.interfaceLuid = 42;
            return identity;
        },
        [](const std::wstring& monitor) {
            ++machine.systemInfoReads;
            machine.lastMonitor = monitor;
            SystemInfo info;
            info.architecture = L"x64";
            info.rows = {{L"OS", L"Windows 11 23H2"}, {L"RAM", L""}, {L"BLD", L"22631"}};
            return info;
        },
        [](PowerStatus& out) {
            ++machine.powerReads;
            out = {1, 128, 255};  // no battery
            return true;
        },
        [](ProcessTally& out) {
            ++machine.tallyReads;
            out = {150, 2000};
            return true;
        },
        [](uint32_t& now, uint32_t& last) {
            ++machine.inputReads;
            now = 70000;
            last = 5000;
            return true;
        },
        [](bool volume, bool peak) {
            ++machine.audioReads;
            machine.volumeQueried = volume;
            machine.peakQueried = peak;
            return AudioLevels{true, 0.5f, false, true, 0.25f};
        },
        [](GpuCounter& counter) {
            ++machine.gpuOpens;
            if (!machine.gpuOpenWorks) return false;
            counter.query = &machine;
            counter.counter = &machine;
            return true;
        },
        [](GpuCounter&, std::vector<EngineSample>& out) {
            ++machine.gpuReads;
            out = machine.engines;
            return true;
        },
        [](GpuCounter& counter) {
            ++machine.gpuCloses;
            counter = {};
        },
        [] {
            ++machine.thermalCreates;
            NvmlApiHandle handle(new NvmlApi());
            return handle;
        },
        [](NvmlApi&, uint32_t, uint64_t) {
            ++machine.thermalSamples;
            SensorLists lists;
            lists.temperatures.push_back({L"C:", 38, 0, 70});
            return lists;
        },
    };
    return sources;
}

class SamplerPass : public ::testing::Test {
protected:
    void SetUp() override {
        machine = FakeMachine{};
        context = createSamplerContext(fakeSources());
    }
    SystemSnapshot pass(uint32_t readings, uint64_t advanceMs, const std::wstring& monitor = L"\\\\.\\DISPLAY1",
                        bool force = false) {
        machine.tick += advanceMs;
        machine.times.idle += advanceMs * 10000 / 2;  // half of one processor idle
        machine.times.kernel += advanceMs * 10000 * 3 / 4;
        machine.times.user += advanceMs * 10000 / 4;
        return sampleSystem(*context, readings, monitor, force, false);
    }
    SamplerContextHandle context;
};

constexpr uint32_t bit(Metric metric) { return 1u << metric; }

TEST_F(SamplerPass, ProcessorNeedsTwoPassesAndAGapResetsIt) {
    EXPECT_FALSE(pass(bit(kCpuLoad), 0).slots[kCpuLoad].present());
    SystemSnapshot second = pass(bit(kCpuLoad), 1000);
    EXPECT_EQ(second.slots[kCpuLoad].valueText, L"50");
    EXPECT_EQ(second.slots[kCpuLoad].title, L"CPU LOAD");
    EXPECT_EQ(second.slots[kCpuLoad].detailLabel, L"30s PEAK");
    EXPECT_FALSE(pass(bit(kCpuLoad), 5001).slots[kCpuLoad].present());
    EXPECT_TRUE(pass(bit(kCpuLoad), 1000).slots[kCpuLoad].present());
    // Switching it off drops the baseline; switched on again it needs one more pass.
    pass(0, 1000);
    EXPECT_FALSE(pass(bit(kCpuLoad), 1000).slots[kCpuLoad].present());
    EXPECT_TRUE(pass(bit(kCpuLoad), 1000).slots[kCpuLoad].present());
    machine.timesOk = false;
    EXPECT_FALSE(pass(bit(kCpuLoad), 1000).slots[kCpuLoad].present());
    machine.timesOk = true;
    EXPECT_FALSE(pass(bit(kCpuLoad), 1000).slots[kCpuLoad].present());
}

TEST_F(SamplerPass, DrivesAreScannedEvery30SecondsAndAfterAGap) {
    SystemSnapshot first = pass(bit(kLocalDrives), 0);
    ASSERT_EQ(first.drives.size(), 2u);
    EXPECT_EQ(first.slots[kLocalDrives].shortTitle, L"C:");
    EXPECT_EQ(first.drives[1].secondaryUnit, L"TiB");
    EXPECT_EQ(machine.driveScans, 1);
    for (int i = 0; i < 29; ++i) pass(bit(kLocalDrives), 1000);
    EXPECT_EQ(machine.driveScans, 1);
    EXPECT_EQ(pass(bit(kLocalDrives), 1000).drives.size(), 2u);
    EXPECT_EQ(machine.driveScans, 2);
    pass(bit(kLocalDrives), 6000);
    EXPECT_EQ(machine.driveScans, 3);
    pass(0, 1000);
    EXPECT_TRUE(pass(0, 1000).drives.empty());
    pass(bit(kLocalDrives), 1000);
    EXPECT_EQ(machine.driveScans, 4);  // switched on again: scanned at once
}

TEST_F(SamplerPass, SystemInfoRefreshesOnForceMonitorChangeAndTimer) {
    const uint32_t readings = bit(kSystemInfo) | bit(kUptime);
    SystemSnapshot first = pass(readings, 0);
    EXPECT_EQ(machine.systemInfoReads, 1);
    ASSERT_EQ(first.systemInfo.rows.size(), 4u);
    EXPECT_EQ(first.systemInfo.rows[1].value, L"12.0 / 32.0 GiB");
    EXPECT_EQ(first.systemInfo.rows[3].label, L"UP");
    EXPECT_EQ(first.systemInfo.rows[3].value, L"00:01:40");
    EXPECT_FALSE(first.slots[kMemory].present());  // memory itself is off

    pass(readings, 1000);
    EXPECT_EQ(machine.systemInfoReads, 1);
    pass(readings, 1000, L"\\\\.\\DISPLAY1", true);
    EXPECT_EQ(machine.systemInfoReads, 2);
    pass(readings, 1000, L"\\\\.\\DISPLAY2");
    EXPECT_EQ(machine.systemInfoReads, 3);
    EXPECT_EQ(machine.lastMonitor, L"\\\\.\\DISPLAY2");
    for (int i = 0; i < 59; ++i) pass(readings, 1000, L"\\\\.\\DISPLAY2");
    EXPECT_EQ(machine.systemInfoReads, 3);
    SystemSnapshot withoutUptime = pass(bit(kSystemInfo), 1000, L"\\\\.\\DISPLAY2");
    EXPECT_EQ(machine.systemInfoReads, 4);
    EXPECT_EQ(withoutUptime.systemInfo.rows.size(), 3u);
    EXPECT_TRUE(pass(0, 1000).systemInfo.rows.empty());
}

TEST_F(SamplerPass, NetworkIdentityIsProbedEveryFiveSeconds) {
    SystemSnapshot first = pass(bit(kNetworkAdapter), 0);
    EXPECT_EQ(first.network.adapter, L"Ethernet");
    EXPECT_EQ(first.network.interfaceLuid, 42u);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(pass(bit(kNetworkAdapter), 1000).network.localAddress, L"192.168.1.20");
    EXPECT_EQ(machine.networkProbes, 1);
    pass(bit(kNetworkAdapter), 1000);
    EXPECT_EQ(machine.networkProbes, 2);
    EXPECT_TRUE(pass(0, 1000).network.adapter.empty());
    pass(bit(kNetworkAdapter), 1000);
    EXPECT_EQ(machine.networkProbes, 3);
}

TEST_F(SamplerPass, ThroughputNeedsTwoCountSamples) {
    const uint32_t readings = bit(kDownload) | bit(kUpload);
    machine.interfaces = {{7, 1000000, 20000, true, false, true, false}};
    EXPECT_FALSE(pass(readings, 0).slots[kDownload].present());
    machine.interfaces[0].received += 2500000;
    machine.interfaces[0].sent += 500;
    SystemSnapshot second = pass(readings, 1000);
    EXPECT_EQ(second.slots[kDownload].valueText, L"2.50");
    EXPECT_EQ(second.slots[kDownload].unit, L"MB/s");
    EXPECT_EQ(second.slots[kUpload].valueText, L"500");
    EXPECT_EQ(second.slots[kUpload].unit, L"B/s");
    EXPECT_EQ(second.slots[kUpload].detailValue, L"2.50 MB/s");
    machine.interfaces[0].received += 1000;
    EXPECT_FALSE(pass(readings, 6000).slots[kDownload].present());  // no delta spans a gap
}

TEST_F(SamplerPass, GraphicsCounterOpensThenReadsAndRetriesAfterAMinute) {
    machine.engines = {{L"pid_4_luid_0x0_0x1_phys_0_eng_0_engtype_3D", 37.4, 0}};
    EXPECT_FALSE(pass(bit(kGpuLoad), 0).slots[kGpuLoad].present());  // the baseline pass
    SystemSnapshot second = pass(bit(kGpuLoad), 1000);
    EXPECT_EQ(second.slots[kGpuLoad].valueText, L"37");
    EXPECT_EQ(second.slots[kGpuLoad].detailValue, L"BUSIEST");
    pass(0, 1000);
    EXPECT_EQ(machine.gpuCloses, 1);

    machine.gpuOpenWorks = false;
    pass(bit(kGpuLoad), 1000);
    EXPECT_EQ(machine.gpuOpens, 2);
    for (int i = 0; i < 59; ++i) pass(bit(kGpuLoad), 1000);
    EXPECT_EQ(machine.gpuOpens, 2);
    pass(bit(kGpuLoad), 1000);
    EXPECT_EQ(machine.gpuOpens, 3);
}

TEST_F(SamplerPass, SensorsLiveWhileTheirReadingsAreOn) {
    SystemSnapshot first = pass(bit(kPcTemperatures), 0);
    ASSERT_EQ(first.sensors.temperatures.size(), 1u);
    EXPECT_EQ(first.sensors.temperatures[0].label, L"C:");
    pass(bit(kFanSpeeds), 1000);
    EXPECT_EQ(machine.thermalCreates, 1);
    EXPECT_EQ(machine.thermalSamples, 2);
    EXPECT_FALSE(pass(0, 1000).sensors.any());
    EXPECT_FALSE(context->thermal);
    pass(bit(kPcTemperatures), 1000);
    EXPECT_EQ(machine.thermalCreates, 2);
}

TEST_F(SamplerPass, SimpleReadingsAndAbsentBattery) {
    const uint32_t readings = bit(kMemory) | bit(kBattery) | bit(kProcesses) | bit(kVolume) | bit(kIdleTime);
    SystemSnapshot snapshot = pass(readings, 0);
    EXPECT_EQ(snapshot.slots[kMemory].valueText, L"38");
    EXPECT_FALSE(snapshot.slots[kBattery].present());
    EXPECT_EQ(snapshot.slots[kProcesses].valueText, L"150");
    EXPECT_EQ(snapshot.slots[kVolume].valueText, L"50");
    EXPECT_EQ(snapshot.slots[kIdleTime].valueText, L"1");
    EXPECT_EQ(snapshot.slots[kIdleTime].unit, L"min");
    EXPECT_TRUE(machine.volumeQueried);
    EXPECT_FALSE(machine.peakQueried);  // no title is playing
    EXPECT_EQ(snapshot.audioPeak, -1);
    EXPECT_EQ(snapshot.mediaPosition, -1);
    for (Metric m : {kCpuLoad, kLocalDrives, kDownload, kGpuLoad, kLocalClock, kWeather})
        EXPECT_FALSE(snapshot.slots[m].present()) << m;
}

// What one pass shows of a reading, for comparing passes.
std::wstring shown(const SystemSnapshot& snapshot, Metric metric) {
    switch (metric) {
        case kNetworkAdapter: return snapshot.network.adapter + L"|" + snapshot.network.localAddress;
        case kSystemInfo: {
            std::wstring rows;
            for (const LabelValue& row : snapshot.systemInfo.rows) rows += row.label + L"=" + row.value + L";";
            return rows;
        }
        case kPcTemperatures:
        case kFanSpeeds:
            return std::to_wstring(snapshot.sensors.temperatures.size()) + L"/" +
                   std::to_wstring(snapshot.sensors.fans.size());
        default: {
            const ReadingSlot& slot = snapshot.slots[metric];
            return slot.valueText + L"|" + slot.unit + L"|" + slot.detailLabel + L"|" + slot.detailValue + L"|" +
                   slot.secondaryValue + L"|" + slot.secondaryUnit;
        }
    }
}

// Every pass reads only the sources of the readings that are on: with a reading off its source is
// never called, and once switched on it shows what a pass with every reading on shows.
TEST_F(SamplerPass, AReadingThatIsOffReadsNothingAndShowsTheSameValuesWhenOn) {
    struct Case {
        Metric metric;
        uint32_t sharing;  // readings that need the same source
        int FakeMachine::*calls;
    };
    const Case cases[] = {
        {kCpuLoad, 0, &FakeMachine::processorReads},
        {kMemory, bit(kSystemInfo), &FakeMachine::memoryReads},  // the system rows show the memory too
        {kLocalDrives, 0, &FakeMachine::driveScans},
        {kDownload, bit(kUpload), &FakeMachine::interfaceReads},
        {kUpload, bit(kDownload), &FakeMachine::interfaceReads},
        {kGpuLoad, 0, &FakeMachine::gpuOpens},
        {kGpuLoad, 0, &FakeMachine::gpuReads},
        {kBattery, 0, &FakeMachine::powerReads},
        {kProcesses, 0, &FakeMachine::tallyReads},
        {kVolume, 0, &FakeMachine::audioReads},
        {kIdleTime, 0, &FakeMachine::inputReads},
        {kNetworkAdapter, 0, &FakeMachine::networkProbes},
        {kSystemInfo, bit(kMemory), &FakeMachine::systemInfoReads},
        {kPcTemperatures, bit(kFanSpeeds), &FakeMachine::thermalSamples},
        {kFanSpeeds, bit(kPcTemperatures), &FakeMachine::thermalCreates},
    };
    auto setMachine = [] {
        machine = FakeMachine{};
        machine.interfaces = {{7, 1000000, 20000, true, false, true, false}};
        machine.engines = {{L"pid_4_luid_0x0_0x1_phys_0_eng_0_engtype_3D", 37.4, 0}};
    };
    const uint32_t all = kAllBuiltinReadings;
    // Three passes a second apart: the processor, throughput and graphics readings need a baseline.
    auto threePasses = [&](uint32_t readings) {
        pass(readings, 0);
        pass(readings, 1000);
        return pass(readings, 1000);
    };
    setMachine();
    context = createSamplerContext(fakeSources());
    const SystemSnapshot everything = threePasses(all);

    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.metric));
        setMachine();
        context = createSamplerContext(fakeSources());
        const uint32_t off = all & ~bit(c.metric) & ~c.sharing;
        const SystemSnapshot without = threePasses(off);
        EXPECT_EQ(machine.*c.calls, 0) << "read while off";
        EXPECT_EQ(shown(without, c.metric), shown(SystemSnapshot{}, c.metric));
        const int before = machine.*c.calls;
        // The same ticks as the passes with everything on (the uptime row shows the tick); the
        // clock going back counts as a gap, like the first pass of a new context.
        machine.tick = FakeMachine{}.tick;
        const SystemSnapshot with = threePasses(all);
        EXPECT_GT(machine.*c.calls, before);
        EXPECT_EQ(shown(with, c.metric), shown(everything, c.metric));
    }
}

}  // namespace

}  // namespace hud
