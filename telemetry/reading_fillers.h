#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/model.h"

namespace hud {

// Inputs of the built-in readings as the platform reports them.

struct ProcessorTimes {
    uint64_t idle = 0;  // 100-ns units; the kernel time includes the idle time
    uint64_t kernel = 0;
    uint64_t user = 0;
};

// Baselines of the processor load; a total of 0 means no baseline.
struct ProcessorBaseline {
    uint64_t idle = 0;
    uint64_t total = 0;
};

struct MemoryStatus {
    uint64_t totalPhysical = 0;
    uint64_t availablePhysical = 0;
};

struct DriveSpace {
    wchar_t letter = L'C';
    uint64_t freeBytes = 0;  // available to the caller
    uint64_t totalBytes = 0;
    std::wstring label;
};

struct InterfaceCounters {
    uint64_t luid = 0;
    uint64_t received = 0;
    uint64_t sent = 0;
    bool hardware = false;
    bool filter = false;
    bool up = false;
    bool loopback = false;
};

// Byte counts of the previous pass per interface LUID: {received, sent}.
using InterfaceCounterMap = std::map<uint64_t, std::pair<uint64_t, uint64_t>>;

struct TrafficDelta {
    uint64_t received = 0;
    uint64_t sent = 0;
    bool any = false;
};

struct EngineSample {
    std::wstring instance;
    double value = 0;
    uint32_t status = 0;
};

struct PowerStatus {
    uint8_t acLineStatus = 255;
    uint8_t batteryFlag = 128;
    uint8_t batteryPercent = 255;
};

struct ProcessTally {
    uint32_t processes = 0;
    uint32_t threads = 0;
};

struct AudioLevels {
    bool haveVolume = false;
    float level = 0;  // 0..1
    bool muted = false;
    bool havePeak = false;
    float peak = 0;
};

// "%.0f" from 99.95 up, else "%.1f" (GiB amounts of memory and drives).
std::wstring formatCompactNumber(double amount);

// The load in percent, or nothing when the deltas do not allow one; `times` null when the
// query failed (the baseline is then dropped). Every successful query becomes the baseline.
std::optional<double> processorLoad(ProcessorBaseline& baseline, const ProcessorTimes* times);

// "used / total GiB"; empty when the total is 0.
std::wstring memoryText(const MemoryStatus& status);
void fillMemorySlot(ReadingSlot& slot, const MemoryStatus& status);

// Drive types that are sampled: removable, fixed, CD-ROM and RAM disk.
bool isSampledDriveType(unsigned type);
ReadingSlot makeDriveSlot(const DriveSpace& drive);

// Records the eligible interfaces' counters in a new map (replacing `previous`) and sums the
// deltas of the interfaces seen before whose counters did not go down.
TrafficDelta updateInterfaceCounters(InterfaceCounterMap& previous, const std::vector<InterfaceCounters>& rows);
// Slots 3 and 4 from the deltas of `elapsedMs` (nothing without a delta or elapsed time).
void fillThroughputSlots(SystemSnapshot& snapshot, uint32_t readings, const TrafficDelta& delta, uint64_t elapsedMs);

// The busiest engine's load: per-process parts summed by the instance name from "luid_".
std::optional<double> busiestEngineLoad(const std::vector<EngineSample>& samples);

// Nothing when there is no battery reading.
bool fillBatterySlot(ReadingSlot& slot, const PowerStatus& status);
void fillProcessSlot(ReadingSlot& slot, const ProcessTally& tally);
void fillVolumeSlot(ReadingSlot& slot, float level, bool muted);
// Idle milliseconds from the 32-bit tick counts (survives the wrap).
void fillIdleSlot(ReadingSlot& slot, uint32_t tickNow, uint32_t lastInputTick);
// "hh:mm:ss" of the time since start, hours not wrapped at a day.
std::wstring uptimeText(uint64_t tickMs);

}  // namespace hud
