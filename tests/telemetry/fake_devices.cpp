#include "tests/telemetry/fake_devices.h"

namespace hud::test {
namespace {

FakeDeviceScript script;
int cardDevice = 0;
int readCounter = 1, writeCounter = 2, usageCounter = 3;

bool internetConnected(bool& online) {
    ++script.nlmCalls;
    online = script.online;
    return script.nlmAnswers;
}

void bindGraphicsLibrary(GraphicsLibrary& library) {
    ++script.bindCalls;
    if (!script.library) return;
    library.initialised = true;
    library.device = &cardDevice;
    library.memoryInfo = [](void*, void*) { return 0; };
    library.powerUsage = [](void*, unsigned*) { return 0; };
}

bool graphicsMemory(GraphicsLibrary&, double& used, double& total) {
    ++script.memoryCalls;
    used = script.libraryUsed;
    total = script.libraryTotal;
    return true;
}

bool graphicsPowerMilliwatts(GraphicsLibrary&, unsigned& milliwatts) {
    ++script.powerCalls;
    milliwatts = script.libraryMilliwatts;
    return true;
}

void openCounters(DeviceCounters& counters) {
    ++script.openCalls;
    if (!script.counters) return;
    counters.query = &cardDevice;
    counters.diskRead = &readCounter;
    counters.diskWrite = &writeCounter;
    counters.dedicatedUsage = &usageCounter;
}

double adapterMemoryTotal() {
    ++script.adapterCalls;
    return script.videoMemoryTotal;
}

void collectCounters(DeviceCounters&) { ++script.collectCalls; }

double counterMiB(void* counter) {
    if (counter == &readCounter) return script.diskRead;
    if (counter == &writeCounter) return script.diskWrite;
    return NAN;
}

double dedicatedUsageBytes(DeviceCounters&) { return script.dedicatedUsage; }

std::vector<WmiRow> powerSensors(const wchar_t* wmiNamespace) {
    ++script.sensorQueries;
    return std::wstring(wmiNamespace) == L"ROOT\\LibreHardwareMonitor" ? script.libreSensors : script.openSensors;
}

void release(GraphicsLibrary&, DeviceCounters&) { ++script.releaseCalls; }

}  // namespace

FakeDeviceScript& fakeDevices() { return script; }

const DeviceProbes& fakeDeviceProbes() {
    static const DeviceProbes probes{internetConnected, bindGraphicsLibrary,
                                     graphicsMemory,    graphicsPowerMilliwatts,
                                     openCounters,      adapterMemoryTotal,
                                     collectCounters,
                                     counterMiB,        dedicatedUsageBytes,
                                     powerSensors,      release};
    return probes;
}

LocalProbeHandle fakeProbeState() {
    LocalProbeServices services;
    services.settingsFilePath = [] { return std::wstring(); };
    LocalProbeHandle state = createLocalProbeState(services);
    state->devices = &fakeDeviceProbes();
    return state;
}

WmiRow sensorRow(const std::wstring& name, const std::wstring& identifier, const std::wstring& value) {
    return WmiRow{{L"Name", name}, {L"Identifier", identifier}, {L"Value", value}};
}

}  // namespace hud::test
