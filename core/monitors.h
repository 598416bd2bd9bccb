#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace hud {

// A rectangle in virtual-screen pixels.
struct ScreenRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;

    int32_t width() const { return right - left; }
    int32_t height() const { return bottom - top; }
    bool operator==(const ScreenRect&) const = default;
};

// One display monitor.
struct MonitorEntry {
    std::wstring deviceName;
    ScreenRect workArea;
    int32_t dpi = 96;
    bool primary = false;
};

// Every display monitor, primary monitors first, the others in enumeration order.
std::vector<MonitorEntry> listMonitors();

// Puts primary monitors first; the others keep their order.
void orderMonitors(std::vector<MonitorEntry>& monitors);

// The first monitor, or the last one whose device name is `configuredName`; null for an empty list.
const MonitorEntry* selectMonitor(const std::vector<MonitorEntry>& monitors, const std::wstring& configuredName);

}  // namespace hud
