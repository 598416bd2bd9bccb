#pragma once
#include <windows.h>

#include <string>

#include "core/clock.h"
#include "core/reading_status.h"
#include "feeds/weather_forecast.h"

namespace hud {

class App;

// The settings window object. It points at the App's configuration through the App.
class Settings {
public:
    void open(HWND owner, App* app, bool activate);
    void close();
    void refresh();
    void showSearchResults(Report report);
    bool isOpen() const { return window != nullptr; }

    HWND window = nullptr;
    HWND readingsPanel = nullptr;
    App* app = nullptr;
    std::wstring searchText;
    // Status lines stored by the shell (already translated) and by the scheduler.
    std::wstring flightStatus;
    std::wstring marineStatus;
    std::wstring satelliteStatus;
    std::wstring launchStatus;
    // English keys, translated when shown.
    std::wstring forecastStatus;
    Seconds1601 forecastTime = 0;
    ReadingStatusBoard readingStatus;
    // Startup shortcut paths given at start.
    std::wstring shortcutPath;
    std::wstring legacyShortcutPath;
};

}  // namespace hud
