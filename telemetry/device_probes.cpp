#include "telemetry/device_probes.h"

#include <windows.h>

#include <algorithm>
#include <cmath>

#include "core/text.h"
#include "telemetry/local_probe_state.h"

namespace hud {
namespace {

constexpr double kMiB = 1048576.0;
constexpr double kGiB = 1073741824.0;
const wchar_t* const kMonitorNamespaces[] = {L"ROOT\\LibreHardwareMonitor", L"ROOT\\OpenHardwareMonitor"};

std::wstring upperCase(std::wstring text) {
    if (!text.empty()) CharUpperBuffW(text.data(), static_cast<DWORD>(text.size()));
    return text;
}

bool contains(const std::wstring& text, const wchar_t* part) { return text.find(part) != std::wstring::npos; }

void pollConnectivity(LocalProbeState& state, Instrument& reading, Seconds1601 now) {
    bool online = false;
    if (!state.devices->internetConnected || !state.devices->internetConnected(online)) return;
    if (state.connectivity == -1 && online) {
        state.connectivity = 1;
        state.connectivityChange = now;
        state.connectivityAlert.clear();
    } else if (state.connectivity != 0 && !online) {
        state.connectivity = 0;
        state.connectivityChange = now;
        state.connectivityAlert = L"OFFLINE";
    } else if (state.connectivity == 0 && online) {
        if (state.connectivityChange < now) state.lastGapSeconds = now - state.connectivityChange;
        state.connectivity = 1;
        state.connectivityChange = now;
        state.connectivityAlert = L"RESTORED";
    }
    // The reading is rebuilt every run, so the alert is repeated for as long as it lasts.
    const Seconds1601 alertEnd = state.connectivityChange + kConnectivityAlertSeconds;
    if (!state.connectivityAlert.empty() && now < alertEnd) {
        reading.alertText = state.connectivityAlert;
        reading.alertUntil = alertEnd;
    }
    reading.value = online ? L"ONLINE" : L"OFFLINE";
    reading.alert = !online;
    reading.source = L"WINDOWS NLM";
    reading.caption = formatDuration(now, state.connectivityChange);
    if (state.lastGapSeconds > 0) reading.addRow(L"LAST GAP", formatDuration(state.lastGapSeconds, 0), L"");
}

void fillDiskActivity(LocalProbeState& state, Instrument& reading) {
    const DeviceProbes& devices = *state.devices;
    const double read = devices.counterMiB(state.counters.diskRead);
    const double write = devices.counterMiB(state.counters.diskWrite);
    if (!(read >= 0 && write >= 0)) return;
    reading.layout = kValueHistory;
    reading.value = formatWide(L"%.1f", read + write);
    reading.unit = L"MiB/s";
    reading.series = state.pushHistory(kDiskActivity, read);
    reading.series2 = state.pushHistory(kDiskWriteHistoryKey, write);
    reading.source = L"READ / WRITE";
    reading.caption = L"I/O";
    reading.addRow(L"READ", formatWide(L"%.2f", read), L"MiB/s");
    reading.addRow(L"WRITE", formatWide(L"%.2f", write), L"MiB/s");
}

void fillGraphicsMemory(LocalProbeState& state, Instrument& reading) {
    const DeviceProbes& devices = *state.devices;
    double used = NAN;
    double total = 0;
    const wchar_t* source = L"NVML";
    if (!(state.graphics.device && state.graphics.memoryInfo && devices.graphicsMemory(state.graphics, used, total))) {
        used = state.counters.dedicatedUsage ? devices.dedicatedUsageBytes(state.counters) : NAN;
        // Summed only once a usage value needs it: under Wine, enumerating the adapters starts the
        // Direct3D stack with an OpenGL context, which maps about 90 MiB into the process for good.
        if (used >= 0 && !state.counters.videoMemoryRead) {
            state.counters.videoMemoryTotal = devices.adapterMemoryTotal();
            state.counters.videoMemoryRead = true;
        }
        total = state.counters.videoMemoryTotal;
        source = L"DXGI / PDH";
    }
    if (!(total > 0 && used >= 0 && used <= total)) return;
    const double percent = used * 100 / total;
    reading.layout = kValueHistory;
    reading.value = formatWide(L"%.1f", percent);
    reading.unit = L"%";
    reading.series = state.pushHistory(kGpuMemory, percent);
    reading.source = source;
    reading.caption = L"VRAM";
    reading.addRow(L"USED", formatWide(L"%.2f", used / kGiB), L"GiB");
    reading.addRow(L"TOTAL", formatWide(L"%.2f", total / kGiB), L"GiB");
}

void fillPower(LocalProbeState& state, Instrument& reading, Metric metric, double watts, const wchar_t* source) {
    if (!(watts >= 0)) return;
    reading.layout = kValueHistory;
    reading.value = formatWide(L"%.1f", watts);
    reading.unit = L"W";
    reading.series = state.pushHistory(metric, watts);
    reading.source = source;
    reading.addRow(L"PEAK", formatWide(L"%.1f", *std::max_element(reading.series.begin(), reading.series.end())), L"W");
}

}  // namespace

void selectPowerSensors(const std::vector<WmiRow>& sensors, double& processorWatts, double& graphicsWatts) {
    for (const WmiRow& sensor : sensors) {
        const std::wstring name = upperCase(wmiString(sensor, L"Name"));
        const std::wstring identifier = wmiString(sensor, L"Identifier");
        const double watts = wmiNumber(sensor, L"Value");
        if (!(watts >= 0 && watts <= kMaxSensorWatts)) continue;
        if (contains(identifier, L"cpu") && contains(name, L"PACKAGE")) processorWatts = watts;
        if (contains(identifier, L"gpu") && std::isnan(graphicsWatts) &&
            (contains(name, L"PACKAGE") || contains(name, L"TOTAL") || name == L"GPU POWER"))
            graphicsWatts = watts;
    }
}

void pollDevices(LocalProbeState& state, std::map<Metric, Instrument>& result, const Config& config, Seconds1601 now) {
    const DeviceProbes& devices = *state.devices;
    for (Metric metric : {kConnectivity, kGpuMemory, kDiskActivity, kCpuPower, kGpuPower})
        if (config.isEnabled(metric)) result[metric];

    if (config.isEnabled(kConnectivity)) pollConnectivity(state, result[kConnectivity], now);

    const bool memoryOn = config.isEnabled(kGpuMemory);
    const bool graphicsPowerOn = config.isEnabled(kGpuPower);
    const bool processorPowerOn = config.isEnabled(kCpuPower);
    if ((memoryOn || graphicsPowerOn) && !state.graphics.attempted) {
        state.graphics.attempted = true;
        devices.bindGraphicsLibrary(state.graphics);
    }

    if (memoryOn || config.isEnabled(kDiskActivity)) {
        if (!state.counters.query) devices.openCounters(state.counters);
        if (state.counters.query) devices.collectCounters(state.counters);
    }
    if (config.isEnabled(kDiskActivity)) fillDiskActivity(state, result[kDiskActivity]);
    if (memoryOn) fillGraphicsMemory(state, result[kGpuMemory]);

    unsigned milliwatts = 0;
    const bool libraryPower = graphicsPowerOn && state.graphics.device && state.graphics.powerUsage &&
                              devices.graphicsPowerMilliwatts(state.graphics, milliwatts);
    if (now >= state.nextMonitorQuery && (processorPowerOn || (graphicsPowerOn && !libraryPower))) {
        state.monitorProcessorWatts = kNoWatts;
        state.monitorGraphicsWatts = kNoWatts;
        for (const wchar_t* wmiNamespace : kMonitorNamespaces) {
            selectPowerSensors(devices.powerSensors(wmiNamespace), state.monitorProcessorWatts,
                               state.monitorGraphicsWatts);
            if (!std::isnan(state.monitorProcessorWatts) && !std::isnan(state.monitorGraphicsWatts)) break;
        }
        const bool found = !std::isnan(state.monitorProcessorWatts) || !std::isnan(state.monitorGraphicsWatts);
        state.nextMonitorQuery = now + (found ? kMonitorFoundSeconds : kMonitorRetrySeconds);
    }
    state.graphicsWatts = libraryPower ? milliwatts / 1000.0 : state.monitorGraphicsWatts;

    if (processorPowerOn) fillPower(state, result[kCpuPower], kCpuPower, state.monitorProcessorWatts, L"PACKAGE");
    if (graphicsPowerOn)
        fillPower(state, result[kGpuPower], kGpuPower, state.graphicsWatts, libraryPower ? L"NVML" : L"WMI");
}

}  // namespace hud
