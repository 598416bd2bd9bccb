#pragma once
#include <string>

#include "core/model.h"

namespace hud {

// What the system-information rows are made of.
struct SystemFacts {
    bool arm64 = false;
    std::wstring buildNumber;
    std::wstring displayVersion;
    std::wstring productName;
    std::wstring processorName;
    std::wstring displayName;  // the chosen display device's description
    bool haveDisplayMode = false;
    unsigned long width = 0;
    unsigned long height = 0;
    unsigned long frequency = 0;
    unsigned long processorCount = 0;
};

// Marketing names without marks, clock speeds, core counts and vendor words.
std::wstring cleanHardwareName(std::wstring text);
// "Windows 11", "Windows 10" or a server's product name, with the display version.
std::wstring operatingSystemText(const std::wstring& productName, const std::wstring& buildNumber,
                                 const std::wstring& displayVersion);
// OS, RES, CPU, GPU, RAM (empty), then RATE, THR and BLD when known.
SystemInfo makeSystemInfo(const SystemFacts& facts);

// A string value under HKEY_LOCAL_MACHINE; empty on any failure.
std::wstring readRegistryString(const wchar_t* keyPath, const wchar_t* valueName);
// The rows for the windshield's monitor (its display device name).
SystemInfo readSystemInfo(const std::wstring& monitorDevice);

}  // namespace hud
