#pragma once
// The local-telemetry task's long-lived state: everything kept between runs.
#include <array>
#include <cstdint>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "core/clock.h"
#include "core/metric.h"
#include "telemetry/energy_store.h"
#include "telemetry/local_telemetry.h"
#include "telemetry/top_processes.h"
#include "telemetry/wmi_query.h"

namespace hud {

constexpr double kNoWatts = std::numeric_limits<double>::quiet_NaN();
constexpr size_t kValueHistoryLength = 32;
// History key of the disk-write series (the read series is kept under the disk-activity reading).
constexpr int kDiskWriteHistoryKey = 22;

// The graphics management library bound for card 0, tried once per program run.
struct GraphicsLibrary {
    using Return = int;  // 0 = success
    using MemoryInfoFn = Return (*)(void* device, void* memory);
    using PowerUsageFn = Return (*)(void* device, unsigned* milliwatts);
    using ShutdownFn = Return (*)();

    void* module = nullptr;
    bool attempted = false;
    bool initialised = false;
    void* device = nullptr;  // card 0; null when unavailable
    MemoryInfoFn memoryInfo = nullptr;
    PowerUsageFn powerUsage = nullptr;
    ShutdownFn shutdown = nullptr;
};

// The PDH query of the fast group and the adapters' dedicated video memory.
struct DeviceCounters {
    void* query = nullptr;
    void* diskRead = nullptr;
    void* diskWrite = nullptr;
    void* dedicatedUsage = nullptr;
    double videoMemoryTotal = 0;  // bytes, summed once a usage value needs it
    bool videoMemoryRead = false;
};

// The platform glue of the fast group; tests pass a fake table that records its calls.
struct DeviceProbes {
    // Network list manager: false when it cannot be asked.
    bool (*internetConnected)(bool& online);
    // Loads the library, initialises it and binds card 0 (the caller marks the attempt).
    void (*bindGraphicsLibrary)(GraphicsLibrary& library);
    // Card 0's memory in bytes; false on any failure.
    bool (*graphicsMemory)(GraphicsLibrary& library, double& used, double& total);
    // Card 0's power draw; false on any failure.
    bool (*graphicsPowerMilliwatts)(GraphicsLibrary& library, unsigned& milliwatts);
    // Opens the query with its three counters.
    void (*openCounters)(DeviceCounters& counters);
    // The hardware adapters' dedicated video memory in bytes; 0 without one.
    double (*adapterMemoryTotal)();
    void (*collectCounters)(DeviceCounters& counters);
    // A counter's value in MiB; NaN for a null counter or any failure.
    double (*counterMiB)(void* counter);
    // The sum of the dedicated-usage instances in bytes; NaN without a valid instance.
    double (*dedicatedUsageBytes)(DeviceCounters& counters);
    // The power sensors of one hardware-monitor namespace (rows of Name, Identifier, Value).
    std::vector<WmiRow> (*powerSensors)(const wchar_t* wmiNamespace);
    // Closes the query and shuts down and unloads the library.
    void (*release)(GraphicsLibrary& library, DeviceCounters& counters);
};

const DeviceProbes& windowsDeviceProbes();

struct LocalProbeState {
    LocalProbeServices services;
    const DeviceProbes* devices = &windowsDeviceProbes();

    GraphicsLibrary graphics;
    DeviceCounters counters;

    // Top processes: the previous sample of each process id and its tick (ms).
    std::map<uint32_t, ProcessSample> processSamples;
    uint64_t processSampleTick = 0;

    // Connectivity: -1 unknown, 0 offline, 1 online.
    int connectivity = -1;
    Seconds1601 connectivityChange = 0;
    uint64_t lastGapSeconds = 0;     // 0 = none yet
    std::wstring connectivityAlert;  // what the last change announces for 20 s; empty: nothing

    // Round-trip times in ms, oldest first; -1 for a lost probe.
    std::vector<double> latencyHistory;

    // Next run of each reading, by Metric; 0 = at once.
    std::array<Seconds1601, kMetricLimit> nextDue{};

    // The newest 32 values by key (a Metric, or the disk-write key).
    std::map<int, std::vector<double>> histories;

    EnergyStore energy;

    // Smart plug.
    Seconds1601 plugNextPoll = 0;
    std::wstring plugAddress;
    double plugWatts = kNoWatts;

    // Measured power: graphics watts as used, and the hardware monitor's processor and graphics watts.
    double graphicsWatts = kNoWatts;
    double monitorProcessorWatts = kNoWatts;
    double monitorGraphicsWatts = kNoWatts;
    Seconds1601 nextMonitorQuery = 0;

    // Appends to the key's history, keeps the newest 32 and returns a copy.
    std::vector<double> pushHistory(int key, double value);
};

}  // namespace hud
