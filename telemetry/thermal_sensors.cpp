#include "telemetry/thermal_sensors.h"

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "core/text.h"

namespace hud {
namespace {

constexpr uint32_t kThermalBits = (1u << kPcTemperatures) | (1u << kFanSpeeds);

int roundedValue(double value) { return static_cast<int>(std::lround(value)); }

bool contains(const std::wstring& text, const wchar_t* part) { return text.find(part) != std::wstring::npos; }

std::wstring lowerCase(std::wstring text) {
    if (!text.empty()) CharLowerBuffW(text.data(), static_cast<DWORD>(text.size()));
    return text;
}

std::wstring upperCase(std::wstring text) {
    if (!text.empty()) CharUpperBuffW(text.data(), static_cast<DWORD>(text.size()));
    return text;
}

void addNvmlSensors(NvmlApi& state, bool temperaturesOn, bool fansOn) {
    unsigned count = 0;
    if (!state.initialised || !state.getCount || !state.getHandleByIndex || state.getCount(&count) != 0) return;
    for (unsigned index = 0; index < std::min(count, 16u); ++index) {
        nvml::Device device = nullptr;
        if (state.getHandleByIndex(index, &device) != 0 || !device) continue;
        const std::wstring base = count < 2 ? std::wstring(L"GPU") : formatWide(L"GPU %u", index + 1);
        if (temperaturesOn && state.getTemperature) {
            unsigned temperature = 0;
            if (state.getTemperature(device, nvml::kTemperatureGpu, &temperature) == 0 &&
                isValidTemperature(temperature)) {
                unsigned limit = 0;
                if (!state.getTemperatureThreshold ||
                    state.getTemperatureThreshold(device, nvml::kTemperatureThresholdGpuMax, &limit) != 0)
                    limit = 0;
                state.temperatures.push_back(
                    {base, static_cast<int32_t>(temperature), 0, gpuTemperatureLimit(static_cast<int>(limit))});
            }
        }
        if (!fansOn) continue;
        unsigned fanCount = 1;
        if (!state.getNumFans || state.getNumFans(device, &fanCount) != 0) fanCount = 1;
        bool addedSpeed = false;
        for (unsigned fan = 0; state.getFanSpeedRpm && fan < std::min(fanCount, 8u); ++fan) {
            nvml::FanSpeedInfo info{nvml::kFanSpeedInfoVersion, fan, 0};
            if (state.getFanSpeedRpm(device, &info) != 0 || !isValidFanSpeed(info.speed)) continue;
            const std::wstring label = fanCount < 2 ? base + L" FAN" : base + formatWide(L" F%u", fan + 1);
            state.fans.push_back({label, static_cast<int32_t>(info.speed), 1, 0});
            addedSpeed = true;
        }
        unsigned duty = 0;
        if (!addedSpeed && state.getFanSpeed && state.getFanSpeed(device, &duty) == 0 && duty <= 200)
            state.fans.push_back({base + L" SET", static_cast<int32_t>(duty), 2, 0});
    }
}

void addAdapterSensors(NvmlApi& state, bool temperaturesOn, bool fansOn) {
    AdapterPerformance performance;
    if (!state.sources->adapterPerformance || !state.sources->adapterPerformance(temperaturesOn, performance)) return;
    if (temperaturesOn && isValidTemperature(performance.temperatureTenths / 10.0))
        state.temperatures.push_back({L"GPU", roundedValue(performance.temperatureTenths / 10.0), 0,
                                      gpuTemperatureLimit(roundedValue(performance.temperatureMaxTenths / 10.0))});
    if (fansOn && performance.fanRpm != 0 && isValidFanSpeed(performance.fanRpm))
        state.fans.push_back({L"GPU FAN", static_cast<int32_t>(performance.fanRpm), 1, 0});
}

}  // namespace

bool isValidTemperature(double celsius) { return std::isfinite(celsius) && celsius > 0 && celsius < 160; }

bool isValidFanSpeed(double rpm) { return std::isfinite(rpm) && rpm >= 0 && rpm <= 60000; }

int gpuTemperatureLimit(int celsius) { return celsius >= 50 && celsius <= 125 ? celsius : 85; }

int driveTemperatureLimit(int warning, int over, bool solidState) {
    const bool warningValid = warning >= 35 && warning <= 110;
    const bool overValid = over >= 35 && over <= 110;
    if (warningValid && overValid) return std::min(warning, over);
    if (warningValid) return warning;
    if (overValid) return over;
    return solidState ? 70 : 60;
}

std::wstring monitorNamespaceFor(const std::vector<std::wstring>& processNames) {
    bool open = false;
    for (const std::wstring& name : processNames) {
        if (_wcsicmp(name.c_str(), L"LibreHardwareMonitor.exe") == 0) return L"ROOT\\LibreHardwareMonitor";
        if (_wcsicmp(name.c_str(), L"OpenHardwareMonitor.exe") == 0) open = true;
    }
    return open ? L"ROOT\\OpenHardwareMonitor" : L"";
}

void addMonitorSensors(const std::vector<MonitorSensor>& sensors, bool temperaturesOn, bool fansOn,
                       std::vector<SensorReading>& temperatures, std::vector<SensorReading>& fans) {
    const bool hadFanSpeed =
        std::any_of(fans.begin(), fans.end(), [](const SensorReading& fan) { return fan.kind == 1; });
    std::vector<SensorReading> graphicsFans;
    double package = 0, core = 0, graphics = 0;
    for (const MonitorSensor& sensor : sensors) {
        if (sensor.identifier.empty() || sensor.name.empty()) continue;
        const std::wstring identifier = lowerCase(sensor.identifier);
        const std::wstring name = upperCase(sensor.name);
        if (sensor.sensorType == L"Fan" && fansOn && isValidFanSpeed(sensor.value)) {
            if (!contains(identifier, L"gpu")) {
                if (fans.size() <= 31) fans.push_back({name, roundedValue(sensor.value), 1, 0});
            } else if (!hadFanSpeed) {
                graphicsFans.push_back({formatWide(L"GPU F%u", static_cast<unsigned>(graphicsFans.size() + 1)),
                                        roundedValue(sensor.value), 1, 0});
            }
        } else if (sensor.sensorType == L"Temperature" && temperaturesOn && isValidTemperature(sensor.value)) {
            if (contains(identifier, L"cpu")) {
                if (contains(name, L"PACKAGE") || contains(name, L"TCTL") || contains(name, L"TDIE"))
                    package = std::max(package, sensor.value);
                else if (contains(name, L"CORE") && !contains(name, L"DISTANCE"))
                    core = std::max(core, sensor.value);
            } else if (contains(identifier, L"gpu") && name == L"GPU CORE") {
                graphics = std::max(graphics, sensor.value);
            }
        }
    }
    if (temperatures.empty() && graphics != 0) temperatures.push_back({L"GPU", roundedValue(graphics), 0, 85});
    if (package != 0)
        temperatures.insert(temperatures.begin(), {L"CPU", roundedValue(package), 0, 90});
    else if (core != 0)
        temperatures.insert(temperatures.begin(), {L"CPU MAX", roundedValue(core), 0, 90});
    if (!graphicsFans.empty()) {
        fans.erase(std::remove_if(fans.begin(), fans.end(), [](const SensorReading& fan) { return fan.kind == 2; }),
                   fans.end());
        fans.insert(fans.begin(), graphicsFans.begin(), graphicsFans.end());
    }
}

SensorLists sampleThermals(NvmlApi& state, uint32_t readings, uint64_t now) {
    const uint32_t bits = readings & kThermalBits;
    if (bits == 0) return {};
    if (now < state.nextRefresh && bits == state.lastBits) return {state.temperatures, state.fans};
    const bool temperaturesOn = bits & (1u << kPcTemperatures);
    const bool fansOn = bits & (1u << kFanSpeeds);
    state.temperatures.clear();
    state.fans.clear();
    state.lastBits = bits;
    state.nextRefresh = now + 5000;

    addNvmlSensors(state, temperaturesOn, fansOn);
    if (state.temperatures.empty() && state.fans.empty()) addAdapterSensors(state, temperaturesOn, fansOn);

    if (now >= state.nextMonitorCheck) {
        state.monitorNamespace =
            state.sources->processNames ? monitorNamespaceFor(state.sources->processNames()) : std::wstring();
        state.nextMonitorCheck = now + 30000;
    }
    std::vector<MonitorSensor> sensors;
    if (!state.monitorNamespace.empty() && state.sources->queryMonitorSensors &&
        state.sources->queryMonitorSensors(state.monitorNamespace, sensors))
        addMonitorSensors(sensors, temperaturesOn, fansOn, state.temperatures, state.fans);

    if (!temperaturesOn) {
        state.nextDriveScan = 0;
    } else {
        if (now >= state.nextDriveScan) {
            state.driveTemperatures =
                state.sources->driveTemperatures ? state.sources->driveTemperatures() : std::vector<SensorReading>();
            state.nextDriveScan = now + 30000;
        }
        state.temperatures.insert(state.temperatures.end(), state.driveTemperatures.begin(),
                                  state.driveTemperatures.end());
    }
    return {state.temperatures, state.fans};
}

std::vector<SensorReading> probeDriveTemperatures(const StorageQueries& queries) {
    std::vector<SensorReading> readings;
    const uint32_t drives = queries.logicalDrives();
    std::set<uint32_t> disksSeen;
    for (int letter = 0; letter < 26; ++letter) {
        if (!(drives & (1u << letter))) continue;
        const std::wstring name = formatWide(L"%lc:", static_cast<wint_t>(L'A' + letter));
        if (!queries.isFixedDrive(name + L"\\")) continue;
        void* volume = queries.openVolume(name);
        if (!volume) continue;
        uint32_t disk = 0;
        DiskTemperature figures;
        if (queries.diskNumber(volume, disk) && disksSeen.insert(disk).second &&
            queries.diskTemperature(volume, figures) && isValidTemperature(figures.temperature))
            readings.push_back({name, figures.temperature, 0,
                                driveTemperatureLimit(figures.warning, figures.over, figures.solidState)});
        queries.closeVolume(volume);
    }
    return readings;
}

std::vector<SensorReading> probeDriveTemperatures() { return probeDriveTemperatures(windowsStorageQueries()); }

void NvmlApiDeleter::operator()(NvmlApi* api) const {
    unloadNvml(api);
    delete api;
}

}  // namespace hud
