// Platform glue of the fast group: network list manager, NVML card 0, PDH counters, DXGI
// adapter totals and the hardware monitor's power sensors.
#include <windows.h>
#include <initguid.h>
#include <dxgi.h>
#include <netlistmgr.h>
#include <pdh.h>
#include <pdhmsg.h>

#include <cmath>
#include <vector>

#include "core/system_quirks.h"
#include "telemetry/com_ptr.h"
#include "telemetry/local_probe_state.h"

namespace hud {
namespace {

constexpr unsigned kMaxAdapters = 16;
constexpr DWORD kMaxCounterArrayBytes = 1048576;

// nvmlMemory_t of the library's public reference: bytes.
struct NvmlMemory {
    unsigned long long total;
    unsigned long long free;
    unsigned long long used;
};

using NvmlInitFn = int (*)();
using NvmlHandleByIndexFn = int (*)(unsigned index, void** device);

template <typename T>
T procAddress(HMODULE module, const char* name) {
    return reinterpret_cast<T>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

bool validStatus(DWORD status) { return status == PDH_CSTATUS_VALID_DATA || status == PDH_CSTATUS_NEW_DATA; }

bool internetConnected(bool& online) {
    ComPtr<INetworkListManager> manager;
    if (FAILED(CoCreateInstance(CLSID_NetworkListManager, nullptr, CLSCTX_ALL, IID_INetworkListManager,
                                reinterpret_cast<void**>(manager.put()))))
        return false;
    VARIANT_BOOL connected = VARIANT_FALSE;
    if (FAILED(manager->IsConnectedToInternet(&connected))) return false;
    online = connected != VARIANT_FALSE;
    return true;
}

void bindGraphicsLibrary(GraphicsLibrary& library) {
    HMODULE module = LoadLibraryExW(L"nvml.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    library.module = module;
    if (!module) return;
    auto init = procAddress<NvmlInitFn>(module, "nvmlInit_v2");
    auto shutdown = procAddress<GraphicsLibrary::ShutdownFn>(module, "nvmlShutdown");
    auto handleByIndex = procAddress<NvmlHandleByIndexFn>(module, "nvmlDeviceGetHandleByIndex_v2");
    if (!init || !shutdown || !handleByIndex || init() != 0) return;
    library.initialised = true;
    library.shutdown = shutdown;
    void* device = nullptr;
    if (handleByIndex(0, &device) != 0 || !device) return;
    library.device = device;
    library.memoryInfo = procAddress<GraphicsLibrary::MemoryInfoFn>(module, "nvmlDeviceGetMemoryInfo");
    library.powerUsage = procAddress<GraphicsLibrary::PowerUsageFn>(module, "nvmlDeviceGetPowerUsage");
}

bool graphicsMemory(GraphicsLibrary& library, double& used, double& total) {
    NvmlMemory memory{};
    if (!library.memoryInfo || library.memoryInfo(library.device, &memory) != 0) return false;
    used = static_cast<double>(memory.used);
    total = static_cast<double>(memory.total);
    return true;
}

bool graphicsPowerMilliwatts(GraphicsLibrary& library, unsigned& milliwatts) {
    return library.powerUsage && library.powerUsage(library.device, &milliwatts) == 0;
}

void* addCounter(PDH_HQUERY query, const wchar_t* path) {
    PDH_HCOUNTER counter = nullptr;
    return PdhAddEnglishCounterW(query, path, 0, &counter) == ERROR_SUCCESS ? counter : nullptr;
}

double adapterMemoryTotal() {
    ComPtr<IDXGIFactory1> factory;
    if (FAILED(CreateDXGIFactory1(__uuidof(IDXGIFactory1), reinterpret_cast<void**>(factory.put())))) return 0;
    double total = 0;
    for (unsigned index = 0; index < kMaxAdapters; ++index) {
        ComPtr<IDXGIAdapter1> adapter;
        if (FAILED(factory->EnumAdapters1(index, adapter.put()))) break;
        DXGI_ADAPTER_DESC1 description{};
        if (SUCCEEDED(adapter->GetDesc1(&description)) && !(description.Flags & DXGI_ADAPTER_FLAG_SOFTWARE))
            total += static_cast<double>(description.DedicatedVideoMemory);
    }
    return total;
}

void openCounters(DeviceCounters& counters) {
    PDH_HQUERY query = nullptr;
    if (PdhOpenQueryW(nullptr, 0, &query) != ERROR_SUCCESS) return;
    counters.query = query;
    counters.diskRead = addCounter(query, L"\\PhysicalDisk(_Total)\\Disk Read Bytes/sec");
    counters.diskWrite = addCounter(query, L"\\PhysicalDisk(_Total)\\Disk Write Bytes/sec");
    counters.dedicatedUsage = addCounter(query, L"\\GPU Adapter Memory(*)\\Dedicated Usage");
}

void collectCounters(DeviceCounters& counters) { PdhCollectQueryData(static_cast<PDH_HQUERY>(counters.query)); }

double counterMiB(void* counter) {
    if (!counter) return NAN;
    PDH_FMT_COUNTERVALUE value{};
    if (PdhGetFormattedCounterValue(static_cast<PDH_HCOUNTER>(counter), PDH_FMT_DOUBLE, nullptr, &value) !=
            ERROR_SUCCESS ||
        !validStatus(value.CStatus))
        return NAN;
    return value.doubleValue / 1048576.0;
}

double dedicatedUsageBytes(DeviceCounters& counters) {
    // Wine's counter-array call aborts the process (and its PDH has no such counter anyway).
    if (!counters.dedicatedUsage || runningUnderWine()) return NAN;
    const auto counter = static_cast<PDH_HCOUNTER>(counters.dedicatedUsage);
    DWORD size = 0;
    DWORD count = 0;
    if (PdhGetFormattedCounterArrayW(counter, PDH_FMT_DOUBLE, &size, &count, nullptr) !=
            static_cast<PDH_STATUS>(PDH_MORE_DATA) ||
        size < 1 || size > kMaxCounterArrayBytes)
        return NAN;
    std::vector<BYTE> buffer(size);
    auto* items = reinterpret_cast<PDH_FMT_COUNTERVALUE_ITEM_W*>(buffer.data());
    if (PdhGetFormattedCounterArrayW(counter, PDH_FMT_DOUBLE, &size, &count, items) != ERROR_SUCCESS) return NAN;
    const DWORD fits = static_cast<DWORD>(buffer.size() / sizeof(PDH_FMT_COUNTERVALUE_ITEM_W));
    double sum = 0;
    bool any = false;
    for (DWORD index = 0; index < count && index < fits; ++index) {
        if (!validStatus(items[index].FmtValue.CStatus)) continue;
        sum += items[index].FmtValue.doubleValue;
        any = true;
    }
    return any ? sum : NAN;
}

std::vector<WmiRow> powerSensors(const wchar_t* wmiNamespace) {
    return queryWmi(wmiNamespace, L"SELECT Name,Identifier,Value FROM Sensor WHERE SensorType='Power'",
                    {L"Name", L"Identifier", L"Value"});
}

void release(GraphicsLibrary& library, DeviceCounters& counters) {
    if (counters.query) PdhCloseQuery(static_cast<PDH_HQUERY>(counters.query));
    counters = DeviceCounters{};
    if (library.initialised && library.shutdown) library.shutdown();
    if (library.module) FreeLibrary(static_cast<HMODULE>(library.module));
    library = GraphicsLibrary{};
}

}  // namespace

const DeviceProbes& windowsDeviceProbes() {
    static const DeviceProbes probes{internetConnected, bindGraphicsLibrary,
                                     graphicsMemory,    graphicsPowerMilliwatts,
                                     openCounters,      adapterMemoryTotal,
                                     collectCounters,
                                     counterMiB,        dedicatedUsageBytes,
                                     powerSensors,      release};
    return probes;
}

}  // namespace hud
