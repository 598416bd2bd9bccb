#pragma once
// A fake device layer for the local-telemetry task: scripted answers, counted calls.
#include <cmath>
#include <string>
#include <vector>

#include "telemetry/local_probe_state.h"

namespace hud::test {

struct FakeDeviceScript {
    bool nlmAnswers = true;
    bool online = true;
    bool library = false;  // a card 0 with memory and power entry points
    double libraryUsed = 0, libraryTotal = 0;
    unsigned libraryMilliwatts = 0;
    bool counters = false;  // the query opens with all three counters
    double videoMemoryTotal = 0;
    double dedicatedUsage = NAN;
    double diskRead = NAN, diskWrite = NAN;
    std::vector<WmiRow> libreSensors;
    std::vector<WmiRow> openSensors;

    int nlmCalls = 0, bindCalls = 0, memoryCalls = 0, powerCalls = 0, openCalls = 0, collectCalls = 0;
    int sensorQueries = 0, releaseCalls = 0, adapterCalls = 0;
};

// The script the fake table answers from; reset by each test.
FakeDeviceScript& fakeDevices();
const DeviceProbes& fakeDeviceProbes();

// A state that uses the fake layer and no outside service.
LocalProbeHandle fakeProbeState();

WmiRow sensorRow(const std::wstring& name, const std::wstring& identifier, const std::wstring& value);

}  // namespace hud::test
