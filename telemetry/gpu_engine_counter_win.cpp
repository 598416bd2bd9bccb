// The graphics engines' utilisation counter through PDH.
#include <windows.h>
#include <pdh.h>
#include <pdhmsg.h>

#include "core/system_quirks.h"
#include "telemetry/sampler_context.h"

namespace hud {

void closeGpuEngineCounter(GpuCounter& counter) {
    if (counter.query) PdhCloseQuery(static_cast<PDH_HQUERY>(counter.query));
    counter = {};
}

bool openGpuEngineCounter(GpuCounter& counter) {
    counter = {};
    // Wine's counter-array call aborts the process; its PDH has no engine counters anyway.
    if (runningUnderWine()) return false;
    PDH_HQUERY query = nullptr;
    if (PdhOpenQueryW(nullptr, 0, &query) != ERROR_SUCCESS) return false;
    PDH_HCOUNTER handle = nullptr;
    if (PdhAddEnglishCounterW(query, L"\\GPU Engine(*)\\Utilization Percentage", 0, &handle) != ERROR_SUCCESS ||
        !handle) {
        PdhCloseQuery(query);
        return false;
    }
    counter.query = query;
    counter.counter = handle;
    PdhCollectQueryData(query);
    return true;
}

bool readGpuEngineCounter(GpuCounter& counter, std::vector<EngineSample>& out) {
    if (!counter.query || !counter.counter) return false;
    if (PdhCollectQueryData(static_cast<PDH_HQUERY>(counter.query)) != ERROR_SUCCESS) return false;
    DWORD size = 0, count = 0;
    const PDH_STATUS sizing = PdhGetFormattedCounterArrayW(static_cast<PDH_HCOUNTER>(counter.counter), PDH_FMT_DOUBLE,
                                                           &size, &count, nullptr);
    if (sizing != static_cast<PDH_STATUS>(PDH_MORE_DATA)) return false;
    if (size < 1 || size > 16u * 1024 * 1024) return false;
    std::vector<unsigned char> buffer(size);
    auto* items = reinterpret_cast<PDH_FMT_COUNTERVALUE_ITEM_W*>(buffer.data());
    if (PdhGetFormattedCounterArrayW(static_cast<PDH_HCOUNTER>(counter.counter), PDH_FMT_DOUBLE, &size, &count,
                                     items) != ERROR_SUCCESS)
        return false;
    out.reserve(count);
    for (DWORD i = 0; i < count; ++i) {
        if (reinterpret_cast<unsigned char*>(items + i + 1) > buffer.data() + buffer.size()) break;
        EngineSample sample;
        sample.instance = items[i].szName ? items[i].szName : L"";
        sample.value = items[i].FmtValue.doubleValue;
        sample.status = items[i].FmtValue.CStatus;
        out.push_back(std::move(sample));
    }
    return true;
}

}  // namespace hud
