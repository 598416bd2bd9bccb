#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "core/model.h"
#include "telemetry/media_watcher.h"
#include "telemetry/reading_fillers.h"
#include "telemetry/sampler.h"
#include "telemetry/thermal_sensors.h"

namespace hud {

// The open graphics-load counter (PDH query and counter handles; both null when closed).
struct GpuCounter {
    void* query = nullptr;
    void* counter = nullptr;

    bool open() const { return query != nullptr; }
};

// The platform queries behind one sampling pass; tests supply fakes.
struct SamplerSources {
    uint64_t (*tickCount)();
    bool (*processorTimes)(ProcessorTimes& out);
    bool (*memoryStatus)(MemoryStatus& out);
    std::vector<DriveSpace> (*scanDrives)();
    bool (*interfaceCounters)(std::vector<InterfaceCounters>& out);
    NetworkIdentity (*probeNetwork)();
    SystemInfo (*systemInfo)(const std::wstring& monitor);
    bool (*powerStatus)(PowerStatus& out);
    bool (*processTally)(ProcessTally& out);
    // The 32-bit tick count now and at the last input.
    bool (*lastInput)(uint32_t& tickNow, uint32_t& lastInputTick);
    AudioLevels (*audioLevels)(bool volume, bool peak);
    // Opens the counter and collects the baseline; false (and closed) on failure.
    bool (*openGpuCounter)(GpuCounter& counter);
    bool (*readGpuCounter)(GpuCounter& counter, std::vector<EngineSample>& out);
    void (*closeGpuCounter)(GpuCounter& counter);
    NvmlApiHandle (*createThermals)();
    SensorLists (*sampleThermals)(NvmlApi& state, uint32_t readings, uint64_t now);
};

const SamplerSources& windowsSamplerSources();

struct SamplerContext {
    const SamplerSources* sources = &windowsSamplerSources();
    bool comInitialised = false;
    uint64_t lastSampleTick = 0;
    ProcessorBaseline processor;
    uint64_t nextDriveScan = 0;
    uint64_t nextGpuRetry = 0;
    uint64_t nextSystemInfo = 0;
    uint64_t nextNetworkProbe = 0;
    NetworkIdentity network;
    std::wstring monitor;
    SystemInfo systemInfo;
    InterfaceCounterMap interfaceCounters;
    GpuCounter gpu;
    std::vector<ReadingSlot> drives;
    MediaWatcherHandle media;
    NvmlApiHandle thermal;
};

// A context on other sources (tests); COM is not joined.
SamplerContextHandle createSamplerContext(const SamplerSources& sources);

// Slot 5 from the graphics engines' counter (opened on first use, retried 60 s after a failure).
void sampleGpuEngines(SamplerContext& context, ReadingSlot& slot, uint64_t now);
// Slots 3 and 4 from the interface counters.
void sampleNetworkThroughput(SamplerContext& context, SystemSnapshot& snapshot, uint32_t readings, uint64_t elapsedMs);

}  // namespace hud
