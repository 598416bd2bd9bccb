#include "core/monitors.h"

#include <windows.h>
#include <shellscalingapi.h>

#include <algorithm>

namespace hud {

namespace {

BOOL CALLBACK monitorEnumProc(HMONITOR monitor, HDC, LPRECT, LPARAM context) {
    auto* monitors = reinterpret_cast<std::vector<MonitorEntry>*>(context);
    MONITORINFOEXW info{};
    info.cbSize = sizeof(info);
    if (!GetMonitorInfoW(monitor, &info)) return TRUE;
    UINT dpiX = 96, dpiY = 96;
    if (FAILED(GetDpiForMonitor(monitor, MDT_EFFECTIVE_DPI, &dpiX, &dpiY)) || dpiX == 0) dpiX = 96;
    MonitorEntry entry;
    entry.deviceName = info.szDevice;
    entry.workArea = ScreenRect{info.rcWork.left, info.rcWork.top, info.rcWork.right, info.rcWork.bottom};
    entry.dpi = static_cast<int32_t>(dpiX);
    entry.primary = (info.dwFlags & MONITORINFOF_PRIMARY) != 0;
    monitors->push_back(std::move(entry));
    return TRUE;
}

}  // namespace

std::vector<MonitorEntry> listMonitors() {
    std::vector<MonitorEntry> monitors;
    EnumDisplayMonitors(nullptr, nullptr, monitorEnumProc, reinterpret_cast<LPARAM>(&monitors));
    orderMonitors(monitors);
    return monitors;
}

void orderMonitors(std::vector<MonitorEntry>& monitors) {
    std::stable_partition(monitors.begin(), monitors.end(), [](const MonitorEntry& m) { return m.primary; });
}

const MonitorEntry* selectMonitor(const std::vector<MonitorEntry>& monitors, const std::wstring& configuredName) {
    if (monitors.empty()) return nullptr;
    const MonitorEntry* chosen = &monitors.front();
    for (const MonitorEntry& monitor : monitors)
        if (monitor.deviceName == configuredName) chosen = &monitor;
    return chosen;
}

}  // namespace hud
