// Registry, processor and display queries behind the system-information rows.
#include <windows.h>

#include "telemetry/system_info.h"

namespace hud {

std::wstring readRegistryString(const wchar_t* keyPath, const wchar_t* valueName) {
    wchar_t buffer[256] = {};
    DWORD size = sizeof(buffer);
    if (RegGetValueW(HKEY_LOCAL_MACHINE, keyPath, valueName, RRF_RT_REG_SZ, nullptr, buffer, &size) != ERROR_SUCCESS)
        return {};
    buffer[255] = 0;
    return buffer;
}

SystemInfo readSystemInfo(const std::wstring& monitorDevice) {
    SystemFacts facts;
    SYSTEM_INFO system{};
    GetNativeSystemInfo(&system);
    facts.arm64 = system.wProcessorArchitecture == PROCESSOR_ARCHITECTURE_ARM64;

    const wchar_t* versionKey = L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion";
    facts.buildNumber = readRegistryString(versionKey, L"CurrentBuildNumber");
    facts.displayVersion = readRegistryString(versionKey, L"DisplayVersion");
    facts.productName = readRegistryString(versionKey, L"ProductName");
    facts.processorName =
        readRegistryString(L"HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\0", L"ProcessorNameString");

    DISPLAY_DEVICEW chosen{};
    bool haveChosen = false;
    for (DWORD index = 0;; ++index) {
        DISPLAY_DEVICEW device{};
        device.cb = sizeof(device);
        if (!EnumDisplayDevicesW(nullptr, index, &device, 0)) break;
        if (!(device.StateFlags & DISPLAY_DEVICE_ATTACHED_TO_DESKTOP)) continue;
        if (!monitorDevice.empty() && monitorDevice == device.DeviceName) {
            chosen = device;
            haveChosen = true;
            break;
        }
        if (device.StateFlags & DISPLAY_DEVICE_PRIMARY_DEVICE) {
            chosen = device;
            haveChosen = true;
        }
    }
    DEVMODEW mode{};
    mode.dmSize = sizeof(mode);
    if (EnumDisplaySettingsW(haveChosen ? chosen.DeviceName : nullptr, ENUM_CURRENT_SETTINGS, &mode)) {
        facts.haveDisplayMode = true;
        facts.width = mode.dmPelsWidth;
        facts.height = mode.dmPelsHeight;
        facts.frequency = mode.dmDisplayFrequency;
    }
    if (haveChosen) facts.displayName = chosen.DeviceString;
    facts.processorCount = GetActiveProcessorCount(ALL_PROCESSOR_GROUPS);
    return makeSystemInfo(facts);
}

}  // namespace hud
