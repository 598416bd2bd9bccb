#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/clock.h"
#include "core/file_io.h"
#include "core/system_time.h"
#include "core/text.h"
#include "telemetry/device_probes.h"
#include "telemetry/local_probe_state.h"
#include "telemetry/local_run.h"
#include "tests/support/temp_folder.h"
#include "tests/telemetry/fake_devices.h"

namespace hud {
namespace {

using test::fakeDevices;
using test::sensorRow;

const Seconds1601 kStart = utcSeconds(2025, 3, 14, 12, 0, 0);

// Plug requests the task sent: host and path, with a scripted answer.
struct PlugLog {
    std::vector<std::wstring> hosts;
    std::string answer = R"({"id":0,"output":true,"apower":42.5})";
};
PlugLog plugLog;

std::string fakeFetch(uint16_t port, const std::wstring& path, const std::wstring& host) {
    EXPECT_EQ(port, 80);
    EXPECT_EQ(path, L"/rpc/Switch.GetStatus?id=0");
    plugLog.hosts.push_back(host);
    return plugLog.answer;
}

// A "power.csv" with a watts row for processor power.
void fakePowerFile(std::map<Metric, Instrument>& result, const wchar_t* fileName, Metric group, const Config&,
                   Seconds1601) {
    if (std::wstring(fileName) != L"power.csv" || group != kGpuMemory) return;
    result[kCpuPower].addRow(L"watts", L"65", L"");
}

bool utcIsLocal(const SYSTEMTIME& utc, SYSTEMTIME& local) {
    local = utc;
    return true;
}

Config onlyReadings(std::initializer_list<Metric> metrics) {
    Config config;
    config.readings = 0;
    config.instruments.reset();
    for (Metric metric : metrics) config.instruments.set(metric);
    return config;
}

class LocalTask : public testing::Test {
protected:
    void SetUp() override {
        fakeDevices() = test::FakeDeviceScript{};
        plugLog = PlugLog{};
        setLocalTimeConverterForTesting(utcIsLocal);
        state = test::fakeProbeState();
        state->services.fetchLocalService = fakeFetch;
    }
    void TearDown() override { setLocalTimeConverterForTesting(nullptr); }

    std::map<Metric, Instrument> run(const Config& config, Seconds1601 now, Metric focus = kNoMetric) {
        return collectLocalInstruments(*state, config, now, focus);
    }

    LocalProbeHandle state = noLocalProbeState();
};

TEST_F(LocalTask, EnergyReadingsForceThePowerProbesOnlyWithoutAUsablePlug) {
    for (int mask = 0; mask < 16; ++mask) {
        for (bool validAddress : {false, true}) {
            for (double rate : {0.0, 0.15}) {
                SetUp();  // a fresh state and fake for each case
                fakeDevices().library = true;
                fakeDevices().libraryMilliwatts = 30000;
                fakeDevices().libreSensors = {sensorRow(L"CPU Package", L"/intelcpu/0/power/0", L"20")};
                Config config = onlyReadings({});
                const Metric energy[] = {kPcPower, kEnergyConsumption, kElectricityCost, kSmartPlug};
                for (int bit = 0; bit < 4; ++bit)
                    if (mask & (1 << bit)) config.instruments.set(energy[bit]);
                config.plugIp = validAddress ? L"192.168.1.20" : L"192.168.01.20";
                config.energyRate = rate;
                const bool plugUsable = config.isEnabled(kSmartPlug) && validAddress;
                const bool forced =
                    !plugUsable && (config.isEnabled(kPcPower) || config.isEnabled(kEnergyConsumption) ||
                                    (config.isEnabled(kElectricityCost) && rate != 0));
                const auto result = run(config, kStart);
                SCOPED_TRACE(testing::Message()
                             << "readings mask " << mask << " address valid " << validAddress << " rate " << rate);
                EXPECT_EQ(fakeDevices().powerCalls > 0, forced);     // graphics power measured
                EXPECT_EQ(fakeDevices().sensorQueries > 0, forced);  // processor power measured
                EXPECT_EQ(result.count(kGpuPower), 0u);
                EXPECT_EQ(result.count(kCpuPower), 0u);
                EXPECT_EQ(plugLog.hosts.size(), plugUsable ? 1u : 0u);
                for (int bit = 0; bit < 4; ++bit) EXPECT_EQ(result.count(energy[bit]), (mask >> bit) & 1);
            }
        }
    }
}

TEST_F(LocalTask, MeasuredPowerShowsOnlyWhenTheUserHasItOn) {
    fakeDevices().library = true;
    fakeDevices().libraryMilliwatts = 30500;
    fakeDevices().libreSensors = {sensorRow(L"CPU Package", L"/amdcpu/0/power/0", L"41.3")};
    const auto result = run(onlyReadings({kCpuPower, kGpuPower, kPcPower}), kStart);
    ASSERT_EQ(result.count(kCpuPower), 1u);
    EXPECT_EQ(result.at(kCpuPower).value, L"41.3");
    EXPECT_EQ(result.at(kCpuPower).source, L"PACKAGE");
    EXPECT_EQ(result.at(kGpuPower).value, L"30.5");
    EXPECT_EQ(result.at(kGpuPower).source, L"NVML");
    const Instrument& pc = result.at(kPcPower);
    EXPECT_EQ(pc.value, L"71.8");  // 41.3 + 30.5
    EXPECT_EQ(pc.source, L"CPU + GPU");
    EXPECT_EQ(pc.caption, L"LIVE");
}

TEST_F(LocalTask, UserWattsReplaceTheMeasuredProcessorPower) {
    state->services.readUserSource = fakePowerFile;
    fakeDevices().libreSensors = {sensorRow(L"CPU Package", L"/intelcpu/0/power/0", L"20")};
    const auto result = run(onlyReadings({kPcPower}), kStart);
    EXPECT_EQ(result.at(kPcPower).value, L"65.0");
    EXPECT_EQ(result.at(kPcPower).source, L"CPU ONLY");
}

TEST_F(LocalTask, FastGroupRunsEveryTwoSecondsAndOnlyWhenSomethingNeedsIt) {
    run(onlyReadings({kDriveHealth}), kStart);
    EXPECT_EQ(fakeDevices().nlmCalls + fakeDevices().openCalls + fakeDevices().sensorQueries, 0);

    const Config config = onlyReadings({kConnectivity});
    run(config, kStart);
    run(config, kStart + 1);
    EXPECT_EQ(fakeDevices().nlmCalls, 1);
    run(config, kStart + 2);
    EXPECT_EQ(fakeDevices().nlmCalls, 2);
}

TEST_F(LocalTask, PlugScheduleFollowsItsAnswers) {
    Config config = onlyReadings({kSmartPlug});
    config.plugIp = L"192.168.1.20";
    Seconds1601 now = kStart;
    auto runAt = [&](Seconds1601 at) { return run(config, at); };

    auto result = runAt(now);  // a valid answer: next poll 15 s later
    ASSERT_EQ(plugLog.hosts.size(), 1u);
    EXPECT_EQ(plugLog.hosts[0], L"192.168.1.20");
    EXPECT_EQ(result.at(kSmartPlug).value, L"42.5");
    EXPECT_EQ(result.at(kSmartPlug).caption, L"SHELLY");
    runAt(now + 14);
    EXPECT_EQ(plugLog.hosts.size(), 1u);
    runAt(now + 16);
    EXPECT_EQ(plugLog.hosts.size(), 2u);

    plugLog.answer.clear();  // no answer: next poll 60 s later
    runAt(now + 32);
    EXPECT_EQ(plugLog.hosts.size(), 3u);
    runAt(now + 90);
    EXPECT_EQ(plugLog.hosts.size(), 3u);
    runAt(now + 92);
    EXPECT_EQ(plugLog.hosts.size(), 4u);

    plugLog.answer = R"({"apower":"12"})";  // not a number: also 60 s
    runAt(now + 152);
    EXPECT_EQ(plugLog.hosts.size(), 5u);
    runAt(now + 200);
    EXPECT_EQ(plugLog.hosts.size(), 5u);

    state->nextDue.fill(0);
    runAt(now + 80);  // the clock set back more than 60 s before the next poll: at once
    EXPECT_EQ(plugLog.hosts.size(), 6u);
}

TEST_F(LocalTask, PlugAddressChangeStartsTheWallAccountAfresh) {
    Config config = onlyReadings({kSmartPlug, kEnergyConsumption});
    config.plugIp = L"192.168.1.20";
    plugLog.answer = R"({"apower":3600})";
    run(config, kStart);
    run(config, kStart + 2);
    EXPECT_NEAR(state->energy.accounts[kMixWall].sinceStart, 2.0, 1e-9);  // 3600 W for 2 s

    config.plugIp = L"192.168.1.21";
    run(config, kStart + 4);
    EXPECT_EQ(plugLog.hosts.back(), L"192.168.1.21");
    EXPECT_EQ(state->energy.accounts[kMixWall].sinceStart, 0);  // no integration across the change
    EXPECT_EQ(state->energy.accounts[kMixWall].today, 0);
    run(config, kStart + 6);
    EXPECT_NEAR(state->energy.accounts[kMixWall].sinceStart, 2.0, 1e-9);
}

TEST_F(LocalTask, ConnectivityAlertsAreHeldForTwentySeconds) {
    const Config config = onlyReadings({kConnectivity});
    auto at = [&](Seconds1601 offset) {
        state->nextDue.fill(0);
        return run(config, kStart + offset).at(kConnectivity);
    };

    Instrument reading = at(0);  // starts online: no alert
    EXPECT_EQ(reading.value, L"ONLINE");
    EXPECT_TRUE(reading.alertText.empty());
    EXPECT_FALSE(reading.alert);
    EXPECT_EQ(reading.source, L"WINDOWS NLM");

    fakeDevices().online = false;
    reading = at(10);
    EXPECT_EQ(reading.value, L"OFFLINE");
    EXPECT_TRUE(reading.alert);
    EXPECT_EQ(reading.alertText, L"OFFLINE");
    EXPECT_EQ(reading.alertUntil, kStart + 30);
    for (Seconds1601 offset : {12, 20, 28}) {
        reading = at(offset);
        EXPECT_EQ(reading.alertText, L"OFFLINE") << offset;
        EXPECT_EQ(reading.alertUntil, kStart + 30) << offset;
    }
    reading = at(30);
    EXPECT_TRUE(reading.alertText.empty());
    EXPECT_TRUE(reading.alert);
    EXPECT_EQ(reading.caption, L"00:00:20");

    fakeDevices().online = true;
    reading = at(135);
    EXPECT_EQ(reading.alertText, L"RESTORED");
    EXPECT_EQ(reading.alertUntil, kStart + 155);
    ASSERT_EQ(reading.rows.size(), 1u);
    EXPECT_EQ(reading.rows[0].label, L"LAST GAP");
    EXPECT_EQ(reading.rows[0].value, L"00:02:05");
    for (Seconds1601 offset : {137, 145, 153}) EXPECT_EQ(at(offset).alertText, L"RESTORED") << offset;
    reading = at(155);
    EXPECT_TRUE(reading.alertText.empty());
    EXPECT_FALSE(reading.alert);
    EXPECT_EQ(reading.rows[0].value, L"00:02:05");
}

TEST_F(LocalTask, StartingOfflineAlertsAtOnceAndAFailedManagerGivesAnEmptyReading) {
    fakeDevices().online = false;
    const Config config = onlyReadings({kConnectivity});
    Instrument reading = run(config, kStart).at(kConnectivity);
    EXPECT_EQ(reading.alertText, L"OFFLINE");
    EXPECT_EQ(reading.alertUntil, kStart + 20);

    fakeDevices().nlmAnswers = false;
    const auto result = run(config, kStart + 2);
    ASSERT_EQ(result.count(kConnectivity), 1u);
    EXPECT_TRUE(result.at(kConnectivity).isEmpty());
}

TEST(LocalTaskSchedule, IsDueFollowsTheCatalogueIntervalAndClearsWhenOff) {
    LocalProbeHandle state = test::fakeProbeState();
    std::map<Metric, Instrument> result;
    Config config = onlyReadings({kTopProcesses});
    LocalRun run{*state, result, config, config, kStart};
    EXPECT_TRUE(isDue(run, kTopProcesses));
    EXPECT_EQ(state->nextDue[kTopProcesses], kStart + 5);
    EXPECT_FALSE(isDue(run, kTopProcesses));
    run.now = kStart + 5;
    EXPECT_TRUE(isDue(run, kTopProcesses));

    config.instruments.reset(kTopProcesses);
    EXPECT_FALSE(isDue(run, kTopProcesses));
    EXPECT_EQ(state->nextDue[kTopProcesses], 0u);
    config.instruments.set(kTopProcesses);
    EXPECT_TRUE(isDue(run, kTopProcesses));  // runs at once when switched back on
}

TEST(LocalTaskSchedule, UserWattsTakeTheFirstCompleteNumber) {
    LocalProbeHandle state = test::fakeProbeState();
    std::map<Metric, Instrument> result;
    Config config = onlyReadings({kCpuPower});
    LocalRun run{*state, result, config, config, kStart};
    EXPECT_EQ(userWatts(run, kCpuPower, 12.5), 12.5);
    result[kCpuPower].addRow(L"watts", L"65W", L"");
    result[kCpuPower].addRow(L"watts", L"70", L"");
    result[kCpuPower].addRow(L"watts", L"80", L"");
    EXPECT_EQ(userWatts(run, kCpuPower, 12.5), 70);
    EXPECT_TRUE(std::isnan(userWatts(run, kGpuPower, 12.5)));  // off
}

TEST_F(LocalTask, SpectrumIsOnlyLabelledWhenNotOnTheBoard) {
    const auto result = run(onlyReadings({kAudioSpectrum}), kStart, kConnectivity);
    EXPECT_EQ(result.at(kAudioSpectrum).value, L"WASAPI");
    EXPECT_EQ(result.at(kAudioSpectrum).source, L"FFT 2048");
}

TEST(PowerSensors, SelectionRules) {
    struct Case {
        const char* what;
        std::vector<WmiRow> sensors;
        double processor, graphics;  // NaN = none
    };
    const Case cases[] = {
        {"package sensors",
         {sensorRow(L"CPU Cores", L"/intelcpu/0/power/1", L"30"),
          sensorRow(L"CPU Package", L"/intelcpu/0/power/0", L"45"),
          sensorRow(L"GPU Package", L"/gpu-nvidia/0/power/0", L"120")},
         45,
         120},
        {"later processor package wins, first graphics wins",
         {sensorRow(L"Package", L"/amdcpu/0/power/0", L"40"), sensorRow(L"gpu power", L"/gpu-amd/0/power/0", L"80"),
          sensorRow(L"Package", L"/amdcpu/1/power/0", L"42"), sensorRow(L"GPU Total", L"/gpu-amd/1/power/0", L"90")},
         42,
         80},
        {"out of range and unnamed",
         {sensorRow(L"CPU Package", L"/intelcpu/0/power/0", L"6000"),
          sensorRow(L"GPU Core", L"/gpu-nvidia/0/power/1", L"50"),
          sensorRow(L"GPU Power Limit", L"/gpu-nvidia/0/power/2", L"50"),
          sensorRow(L"GPU Total", L"/gpu-nvidia/0/power/3", L"-1"),
          sensorRow(L"GPU Total", L"/gpu-nvidia/0/power/4", L"n/a")},
         NAN,
         NAN},
        {"identifier case matters", {sensorRow(L"CPU Package", L"/IntelCPU/0/power/0", L"45")}, NAN, NAN},
        {"bounds",
         {sensorRow(L"CPU Package", L"/intelcpu/0/power/0", L"5000"), sensorRow(L"GPU Total", L"/gpu/0", L"0")},
         5000,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        double processor = NAN, graphics = NAN;
        selectPowerSensors(c.sensors, processor, graphics);
        const auto same = [](double a, double b) { return (std::isnan(a) && std::isnan(b)) || a == b; };
        EXPECT_TRUE(same(processor, c.processor)) << processor;
        EXPECT_TRUE(same(graphics, c.graphics)) << graphics;
    }
}

TEST_F(LocalTask, HardwareMonitorIsAskedEverySixSecondsWhileItAnswersElseEveryNinety) {
    const Config config = onlyReadings({kCpuPower, kGpuPower});
    auto at = [&](Seconds1601 offset) {
        state->nextDue.fill(0);
        return run(config, kStart + offset);
    };
    fakeDevices().libreSensors = {sensorRow(L"CPU Package", L"/intelcpu/0/power/0", L"45")};
    fakeDevices().openSensors = {sensorRow(L"GPU Power", L"/gpu-ati/0/power/0", L"70")};
    auto result = at(0);
    EXPECT_EQ(fakeDevices().sensorQueries, 2);  // graphics not found in the first namespace: the second is asked
    EXPECT_EQ(result.at(kCpuPower).value, L"45.0");
    EXPECT_EQ(result.at(kGpuPower).value, L"70.0");
    EXPECT_EQ(result.at(kGpuPower).source, L"WMI");
    at(5);
    EXPECT_EQ(fakeDevices().sensorQueries, 2);
    result = at(6);
    EXPECT_EQ(fakeDevices().sensorQueries, 4);
    EXPECT_EQ(result.at(kCpuPower).rows[0].label, L"PEAK");

    fakeDevices().libreSensors = {sensorRow(L"CPU Package", L"/intelcpu/0/power/0", L"45"),
                                  sensorRow(L"GPU Package", L"/gpu-nvidia/0/power/0", L"100")};
    at(12);
    EXPECT_EQ(fakeDevices().sensorQueries, 5);  // both found in the first namespace

    fakeDevices().libreSensors.clear();
    fakeDevices().openSensors.clear();
    result = at(18);
    EXPECT_EQ(fakeDevices().sensorQueries, 7);
    EXPECT_TRUE(result.at(kCpuPower).isEmpty());
    at(107);
    EXPECT_EQ(fakeDevices().sensorQueries, 7);
    at(108);
    EXPECT_EQ(fakeDevices().sensorQueries, 9);
}

TEST_F(LocalTask, GraphicsMemoryFromTheLibraryOrFromTheAdapterTotals) {
    constexpr double kGiB = 1073741824.0;
    const Config config = onlyReadings({kGpuMemory});
    struct Case {
        bool library;
        double used, total;
        const wchar_t* value;
        const wchar_t* source;
    };
    const Case cases[] = {
        {true, 2 * kGiB, 8 * kGiB, L"25.0", L"NVML"},    {false, 3 * kGiB, 12 * kGiB, L"25.0", L"DXGI / PDH"},
        {false, 13 * kGiB, 12 * kGiB, nullptr, nullptr},  // used above total
        {false, NAN, 12 * kGiB, nullptr, nullptr},        // no valid usage instance (Wine's stand-in adapter)
        {false, 1 * kGiB, 0, nullptr, nullptr},           // no hardware adapter
        {true, 9 * kGiB, 8 * kGiB, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SetUp();
        fakeDevices().library = c.library;
        fakeDevices().counters = true;
        fakeDevices().libraryUsed = c.used;
        fakeDevices().libraryTotal = c.total;
        fakeDevices().dedicatedUsage = c.used;
        fakeDevices().videoMemoryTotal = c.total;
        const auto result = run(config, kStart);
        ASSERT_EQ(result.count(kGpuMemory), 1u);
        const Instrument& reading = result.at(kGpuMemory);
        if (!c.value) {
            EXPECT_TRUE(reading.isEmpty()) << c.used << " of " << c.total;
            continue;
        }
        EXPECT_EQ(reading.value, c.value);
        EXPECT_EQ(reading.source, c.source);
        EXPECT_EQ(reading.caption, L"VRAM");
        ASSERT_EQ(reading.rows.size(), 2u);
        EXPECT_EQ(reading.rows[1].value, formatWide(L"%.2f", c.total / kGiB));
    }
}

// Summing the adapters is costly under Wine (it starts Direct3D), so it waits for a usage value.
TEST_F(LocalTask, AdapterTotalsAreSummedOnceAndOnlyWhenAUsageValueNeedsThem) {
    constexpr double kGiB = 1073741824.0;
    const Config config = onlyReadings({kGpuMemory, kDiskActivity});
    fakeDevices().counters = true;
    fakeDevices().videoMemoryTotal = 12 * kGiB;
    for (Seconds1601 t = 0; t < 6; t += 2) EXPECT_TRUE(run(config, kStart + t).at(kGpuMemory).isEmpty());
    EXPECT_EQ(fakeDevices().adapterCalls, 0);

    fakeDevices().dedicatedUsage = 3 * kGiB;
    EXPECT_EQ(run(config, kStart + 6).at(kGpuMemory).value, L"25.0");
    EXPECT_EQ(run(config, kStart + 8).at(kGpuMemory).value, L"25.0");
    EXPECT_EQ(fakeDevices().adapterCalls, 1);
}

TEST_F(LocalTask, DeviceBindingsAreMadeOnceAndDiskActivityNeedsARate) {
    fakeDevices().counters = true;
    const Config config = onlyReadings({kGpuMemory, kDiskActivity});
    auto result = run(config, kStart);  // the first collection gives no rate yet
    EXPECT_TRUE(result.at(kDiskActivity).isEmpty());
    fakeDevices().diskRead = 1.5;
    fakeDevices().diskWrite = 0.25;
    result = run(config, kStart + 2);
    const Instrument& disk = result.at(kDiskActivity);
    EXPECT_EQ(disk.value, L"1.8");
    EXPECT_EQ(disk.rows[0].value, L"1.50");
    EXPECT_EQ(disk.rows[1].value, L"0.25");
    EXPECT_EQ(disk.series, (std::vector<double>{1.5}));
    EXPECT_EQ(disk.series2, (std::vector<double>{0.25}));
    for (Seconds1601 t = 4; t < 80; t += 2) result = run(config, kStart + t);
    EXPECT_EQ(result.at(kDiskActivity).series.size(), kValueHistoryLength);
    EXPECT_EQ(fakeDevices().bindCalls, 1);
    EXPECT_EQ(fakeDevices().openCalls, 1);
    EXPECT_EQ(fakeDevices().collectCalls, 40);

    Config unused = onlyReadings({kConnectivity});
    run(unused, kStart + 100);
    EXPECT_EQ(fakeDevices().collectCalls, 40);
    state.reset();
    EXPECT_EQ(fakeDevices().releaseCalls, 1);
}

const test::TempFolder& settingsFolder() {
    static const test::TempFolder folder;
    return folder;
}
std::wstring scratchSettingsPath() { return settingsFolder().file(L"vantorel.json"); }

TEST_F(LocalTask, EnergyFileIsLoadedOnceBesideTheSettingsAndSavedAtDestruction) {
    const std::wstring energyPath = settingsFolder().file(L"vantorel.energy.json");
    ASSERT_TRUE(writeFileAtomically(energyPath, R"({"date":20250314,"1":{"day":100,"month":500}})"));
    state->services.settingsFilePath = scratchSettingsPath;
    fakeDevices().libreSensors = {sensorRow(L"CPU Package", L"/intelcpu/0/power/0", L"36")};
    const Config config = onlyReadings({kEnergyConsumption});
    run(config, kStart);
    EXPECT_EQ(state->energy.path, energyPath);
    EXPECT_EQ(state->energy.accounts[kMixProcessor].today, 100);
    run(config, kStart + 2);  // 36 W for 2 s: 0.02 Wh
    DeleteFileW(energyPath.c_str());
    state.reset();

    EnergyStore saved;
    saved.load(energyPath);
    EXPECT_EQ(saved.date, 20250314u);
    EXPECT_NEAR(saved.accounts[kMixProcessor].today, 100.02, 1e-9);
    EXPECT_NEAR(saved.accounts[kMixProcessor].month, 500.02, 1e-9);
}

}  // namespace
}  // namespace hud
