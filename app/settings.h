#pragma once
#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

#include "app/startup_shortcut.h"
#include "core/clock.h"
#include "core/config.h"
#include "core/monitors.h"
#include "core/place.h"
#include "core/reading_status.h"
#include "feeds/weather_forecast.h"

namespace hud {

// The settings window: a dark, owner-drawn window of seven pages that changes the App's configuration
// directly and announces every change to its owner (kMsgSettingsChanged).
class Settings {
public:
    Settings() = default;
    ~Settings();
    Settings(const Settings&) = delete;
    Settings& operator=(const Settings&) = delete;

    // Opens the window (or brings it to the front when it exists).
    void open(HWND ownerWindow, Config* configuration, bool activate);
    void close();
    bool isOpen() const { return window != nullptr; }

    // Rebuilds every control for the current page, language and dpi.
    void buildPage();
    void buildReadingsPage(int top, int bottom);
    // Updates the dynamic texts and enabled states of the current page.
    void refresh();
    void onCommand(int id, int code);
    bool isOn(int id) const;
    void setForecastStatus(std::wstring text);
    void showSearchResults(Report report);

    void drawItem(const DRAWITEMSTRUCT& item);
    void drawSlider(NMCUSTOMDRAW& draw);
    void scrollReadingsTo(int position);
    bool onWheel(WPARAM wParam);
    void onSlider(HWND slider);
    void selectPage(int newPage);
    void goToReading(int section, int switchId);

    // Fields, in order.
    HWND owner = nullptr;
    HWND window = nullptr;
    Config* config = nullptr;
    StartupShortcut startupShortcut;
    bool runAtStartup = false;
    // Status lines: forecast (an English key), launches, flights, satellites, marine (already translated).
    std::wstring forecastStatus;
    std::wstring launchStatus;
    std::wstring flightStatus;
    std::wstring satelliteStatus;
    std::wstring marineStatus;
    Seconds1601 forecastTime = 0;  // the last forecast's fetch time; 0 = none
    std::wstring searchText;
    std::wstring searchStatus;  // an English key
    std::vector<Place> searchResults;
    bool searchPending = false;
    int page = 0;
    int dpi = 96;
    HWND readingsPanel = nullptr;
    std::vector<int> sectionTops;
    int scrollPos = 0;
    int currentSection = 0;
    int wheelRest = 0;
    ReadingStatusBoard readingStatus;
    HFONT font = nullptr;
    HFONT boldFont = nullptr;
    HBRUSH backgroundBrush = nullptr;
    HBRUSH fieldBrush = nullptr;
    std::vector<MonitorEntry> monitors;
    // Custom colours of the colour dialog, kept for the whole run.
    COLORREF customColors[16] = {0x1C87FF, 0x2AAEFF, 0xF2E481, 0xA0FC72, 0x344CF2};

    // Seam for tests: the warning boxes.
    int (*showMessage)(HWND, const wchar_t*, const wchar_t*, UINT) = MessageBoxW;

private:
    void buildGeneralPage();
    void buildReadingsTop();
    void buildLocationPage();
    void buildLaunchesPage();
    void buildTrackerPage();
    void fillSearchResults(const wchar_t* emptyText);
    std::wstring jumpText(const wchar_t* reading) const;
    bool applyList(int id, int code);
    void applyEnergy();
    void runSearch();
    void toggleStartup();
    void changed();
    void deleteResources();
    int clientWidth() const;
    int clientHeight() const;
};

}  // namespace hud
