#pragma once
#include <windows.h>
#include <shellapi.h>

#include <cstdint>
#include <future>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "app/about_box.h"
#include "app/desktop_host.h"
#include "app/settings.h"
#include "app/worker.h"
#include "core/config.h"
#include "core/instruments.h"
#include "core/model.h"
#include "core/monitors.h"
#include "core/task_result.h"
#include "feeds/launch_schedule.h"
#include "feeds/traffic_feeds.h"
#include "feeds/weather_forecast.h"
#include "render/renderer.h"
#include "sky/orbit_catalog.h"

namespace hud {

// The public address of the network identity, looked up again when the network changes.
struct PublicAddressCache {
    uint64_t interfaceLuid = 0;
    std::wstring localAddress;
    uint64_t nextCheck = 0;  // tick ms
    std::wstring publicAddress;

    // True when the network differs from the one seen before (the lookup is due again).
    bool noteNetwork(const NetworkIdentity& identity, uint64_t tick);
    void store(const std::wstring& text, uint64_t tick);
};

// The packets window's task: the station's raw packets from the web service.
std::wstring fetchStationPackets(std::wstring station);

// The application's own fetch functions; tests replace them.
struct AppFetchers {
    AircraftFeed (*aircraft)(Place) = fetchAircraft;
    MarineFeed (*marine)(Place) = fetchMarineTraffic;
    LaunchFeed (*launches)(bool) = fetchLaunches;
    Report (*forecast)(Place) = fetchForecast;
    Report (*search)(std::wstring, int) = searchCity;
    std::wstring (*publicIp)(bool) = nullptr;
    std::wstring (*packets)(std::wstring station) = fetchStationPackets;
};

// Sample regularity: a sample 800..1999 ms after the previous one plays the staged reveal.
bool isRegularSample(uint64_t lastSampleTick, uint64_t tick);
// A gap above 5000 ms clears the histories.
bool sampleGapClearsHistories(uint64_t lastSampleTick, uint64_t tick);

// The settings window's launch status line.
std::wstring launchStatusText(const Config& config, const LaunchPanelState& state, bool fetching, uint64_t tickMs);

// How App::render brings a new frame to the screen; none set draws and presents it at once.
struct RenderOptions {
    bool crossFade = false;        // fade from the frame on screen
    bool reveal = false;           // the staged reveal of a regular sample
    bool slideHeader = false;      // the tile header slides in
    bool slideSystemRows = false;  // the system-information rows slide in
};

class App {
public:
    App();
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // Start-up after construction; false when a window could not be created.
    bool start(HINSTANCE instance, bool startPageMarine, bool startPageSatellites, bool openSettings);

    void refresh(bool sampleArrived, bool advance);
    void applySettings();
    void saveSettings();
    bool writeSettingsFile(const std::wstring& path);
    void showReading(Metric metric);
    void showHud();
    void hideHud();

    // Windshield.
    HWND createWindshield(HWND parent);
    void attachToDesktopHost();
    void layoutWindow();
    // Presents the surface; `dirty` (frame pixels) limits what changed since the last presentation.
    void present(const RECT* dirty = nullptr);
    void render(const RenderOptions& options = {});
    void drawFrame(uint32_t* target);
    void stepTransition();
    void stepReveal();
    void stopReveal();
    void stepMarquee();
    // The shell's timers on the tray window; a timer is killed only while it runs.
    bool startTimer(UINT_PTR id, UINT milliseconds);
    void stopTimer(UINT_PTR id);
    bool timerRuns(UINT_PTR id) const { return (runningTimers >> id) & 1u; }

    // Tray icon.
    bool addTrayIcon();
    void updateTrayTip();
    void showTrayMenu();
    // Carries out one tray-menu command (TrayCommand ids).
    void runTrayCommand(UINT command);
    void showAbout();
    void showAprsPackets(const ReadingEntry& entry);
    void pollPackets();
    static INT_PTR CALLBACK aprsDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    // Feeds.
    void pollFeeds(bool force);
    void pollPublicAddress(NetworkIdentity& identity, uint64_t tick);
    WeatherCache& weatherCacheFor(const Place& place);
    void updateForecastStatus(const WeatherCache& entry);

    LRESULT handleTrayMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT handleWindshieldMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    // Members, in order (reverse order of destruction).
    Config config;
    Settings settings;
    HWND trayWindow = nullptr;
    HWND windshield = nullptr;
    NOTIFYICONDATAW trayIcon{};
    bool iconAdded = false;
    bool iconV4 = false;
    bool hidden = false;
    bool settingsDirty = false;
    bool saveErrorShown = false;
    bool animate = true;
    bool inLayout = false;
    uint32_t lastReadings = 0;
    bool lastNowPlaying = false;
    int lastMode = 0;
    std::wstring monitorName;
    std::wstring settingsPath;
    std::vector<std::wstring> checkedSettingsFiles;  // settings files looked at before their first save
    DesktopHost desktopHost;
    POINT windowPosition{};
    ScreenRect workArea;
    int marginPixels = 0;
    bool behindIconsFailed = false;
    uint64_t nextHostSearch = 0;
    Model model;
    Instruments instruments;
    HWND packetsDialog = nullptr;
    std::future<std::wstring> packetsTask;
    std::wstring packetsHeader;
    std::wstring packetsStation;
    std::wstring packetsInFlight;
    Worker worker;
    Renderer renderer;
    std::map<std::pair<double, double>, WeatherCache> weatherCaches;
    std::wstring weatherCachePath;
    std::wstring satelliteCachePath;
    OrbitCatalog orbitCatalog;
    std::future<SatelliteSky> satelliteTask;
    Place forecastPlace;
    uint64_t lastSampleTick = 0;
    std::future<Report> forecastTask;
    std::future<Report> searchTask;
    std::future<std::wstring> publicAddressTask;
    PublicAddressCache publicAddress;
    bool networkChanged = false;
    std::future<AircraftFeed> aircraftTask;
    Place aircraftPlace;
    std::future<MarineFeed> marineTask;
    Place marinePlace;
    LaunchPanelState launchState;
    std::future<LaunchFeed> launchTask;
    bool slideHeader = false;
    bool slideSystemRows = false;
    std::vector<uint32_t> previousFrame;
    std::vector<uint32_t> nextFrame;
    std::vector<RevealStep> revealSteps;
    std::vector<RevealStep> fadingSteps;
    uint64_t revealStart = 0;
    size_t revealIndex = 0;
    // The surface shows nextFrame in every reveal rectangle (the marquee strips aside): the last
    // reveal ran to its end.
    bool surfaceShowsNextFrame = false;
    uint64_t transitionStart = 0;
    // Running cost, printed at quit when the program has a standard output (the benchmark).
    uint64_t presentations = 0;
    int64_t drawingCounts = 0;  // performance-counter units spent drawing frames
    // Where the running cross-fade's old and new frames differ: only that part changes on screen.
    RECT transitionChanged{};
    // The window and size last presented whole: only those may be presented in part.
    HWND wholePresentedWindow = nullptr;
    SIZE wholePresentedSize{};
    uint32_t runningTimers = 0;  // bit n: timer n runs

    // Seams for tests.
    AppFetchers fetchers;
    BOOL(WINAPI* updateLayeredWindow)(HWND, const UPDATELAYEREDWINDOWINFO*) = UpdateLayeredWindowIndirect;
    uint64_t (*tickSource)() = GetTickCount64;
    UINT_PTR(WINAPI* setTimer)(HWND, UINT_PTR, UINT, TIMERPROC) = SetTimer;
    BOOL(WINAPI* killTimer)(HWND, UINT_PTR) = KillTimer;
    int (*showMessage)(HWND, const wchar_t*, const wchar_t*, UINT) = MessageBoxW;
    void (*aboutBox)(HWND, const wchar_t*, const std::wstring&) = showAboutBox;
    UINT taskbarCreatedMessage = 0;

private:
    uint64_t tick() const { return tickSource(); }
    // One feed each: take a finished task, start the next when due, show the settings' status line.
    void pollAircraft(const Config& cfg, uint64_t now);
    void pollVessels(const Config& cfg, uint64_t now);
    void pollSatelliteSky(const Config& cfg, uint64_t now);
    void pollLaunches(const Config& cfg, uint64_t now);
    void pollForecast(const Config& cfg, bool force);
    // Stores a status line of the settings window and redraws the window when it changed.
    void showFeedStatus(std::wstring& shown, const std::wstring& line);
    // applySettings, and the settings window shows the change.
    void applyTrayChange();
};

}  // namespace hud
