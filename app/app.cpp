#include "app/app.h"

#include <algorithm>

#include <commctrl.h>

#include "app/producers.h"
#include "app/shell_ids.h"
#include "core/config_file.h"
#include "core/panel_board.h"
#include "core/panel_rebuild.h"
#include "core/snapshot_apply.h"
#include "core/text.h"
#include "core/translation.h"
#include "feeds/web_client.h"

namespace hud {

bool isRegularSample(uint64_t lastSampleTick, uint64_t tick) {
    if (lastSampleTick == 0 || tick < lastSampleTick) return false;
    uint64_t gap = tick - lastSampleTick;
    return gap >= 800 && gap <= 1999;
}

bool sampleGapClearsHistories(uint64_t lastSampleTick, uint64_t tick) {
    return tick > lastSampleTick && tick - lastSampleTick > 5000;
}

std::wstring launchStatusText(const Config& config, const LaunchPanelState& state, bool fetching, uint64_t tickMs) {
    if (fetching) return translateToString(config, L"Checking the launch schedule…");
    if (!state.ok || tickMs - state.fetchedAtMs >= 7200000ull)
        return translateToString(config, L"Schedule unavailable. Retrying in an hour.");
    const bool cached = tickMs - state.fetchedAtMs > 3599999ull || state.failed;
    return formatWide(translate(config, L"%u nearby  ·  %ls"), static_cast<unsigned>(state.shownCount),
                      translate(config, cached ? L"Cached schedule" : L"Schedule up to date"));
}

bool PublicAddressCache::noteNetwork(const NetworkIdentity& identity, uint64_t tick) {
    if (identity.interfaceLuid == interfaceLuid && identity.localAddress == localAddress) return false;
    interfaceLuid = identity.interfaceLuid;
    localAddress = identity.localAddress;
    publicAddress.clear();
    nextCheck = tick;
    return true;
}

void PublicAddressCache::store(const std::wstring& text, uint64_t tick) {
    publicAddress = text;
    nextCheck = tick + (text.empty() ? 300000ull : 1800000ull);
}

App::App() : instruments(shellProducers()), orbitCatalog(fetchActiveElementsCsv) {
    model.board.seed(static_cast<uint32_t>(GetTickCount64()));
    model.flights.seedRandom(GetTickCount64());
    fetchers.publicIp = fetchPublicIp;
    // The next-frame buffer keeps what the last frame drawn into it left there: only changes are written.
    renderer.frameCache.targetKept = true;
}

App::~App() = default;

void App::refresh(bool sampleArrived, bool advance) {
    if (hidden && !settings.isOpen()) return;
    const uint64_t now = tick();
    SystemSnapshot copy = worker.copySnapshot();
    Config cfg = effectiveConfig(config);

    instruments.update(model, cfg, settings.isOpen() ? &settings.readingStatus : nullptr, now, satelliteCachePath);
    if (settings.readingStatus.changed) settings.refresh();

    if (cfg.isEnabled(kNetworkAdapter)) pollPublicAddress(copy.network, now);

    bool regular = false;
    if (sampleArrived) {
        regular = isRegularSample(lastSampleTick, now);
        if (lastSampleTick && sampleGapClearsHistories(lastSampleTick, now))
            for (auto& history : model.histories) history.clear();
        lastSampleTick = now;
    }

    const Seconds1601 wallNow = nowSeconds();
    if (cfg.isEnabled(kWeather) || cfg.isEnabled(kWeeklyForecast)) {
        WeatherCache& entry = weatherCacheFor(cfg.place);
        updateWeatherReadings(copy, entry.forecast, cfg, wallNow);
        copy.forecastUnavailable = entry.forecast.fetchedAt < entry.attemptedAt && !forecastTask.valid();
    }

    const bool mediaKnown = !copy.mediaTitle.empty();
    const bool sensorsKnown = copy.sensors.any();
    const bool addressKnown = !copy.network.localAddress.empty();
    const bool systemInfoBefore = model.board.isShown(kSystemInfo);
    const unsigned pageBefore = model.systemInfoPage;
    bool boardChanged = applySnapshot(model, cfg, std::move(copy), ApplyTime{now, wallNow}, sampleArrived, advance);
    bool systemRowsChanged = systemInfoBefore && model.board.isShown(kSystemInfo) && model.systemInfoPage != pageBefore;

    // Launch strip and the single-tile strip pages.
    const bool singleTile = cfg.columns * cfg.rows == 1;
    const bool stripOnTopBefore = model.board.panel.stripOnTop;
    LaunchPanelRequest pages;
    pages.nowMs = now;
    pages.nowSeconds = wallNow;
    pages.graph = singleTile && model.board.panel.graph != kNoMetric;
    pages.hold = model.board.hold;
    pages.media = singleTile && mediaKnown;
    pages.sensors = singleTile && sensorsKnown;
    pages.network = singleTile && addressKnown;
    pages.clock = singleTile && cfg.showsClockStrip();
    LaunchPanelText text = buildLaunchPanel(launchState, cfg, pages);
    bool nowPlayingFlag = false, sensorFlag = false, adapterFlag = false, clockFlag = false;
    if (singleTile) {
        nowPlayingFlag = launchState.pageKind == StripPage::NowPlaying;
        sensorFlag = launchState.pageKind == StripPage::Sensors;
        adapterFlag = launchState.pageKind == StripPage::Adapter;
        clockFlag = launchState.pageKind == StripPage::Clock;
    } else {
        nowPlayingFlag = mediaKnown;
    }
    bool flagsSame = nowPlayingFlag == model.nowPlayingStrip && sensorFlag == model.sensorStrip &&
                     adapterFlag == model.adapterStrip && clockFlag == model.clockStrip;
    bool bannerChanged = !(flagsSame && text.key == model.launchText.key) || text.urgent != model.launchText.urgent;
    if (nowPlayingFlag && !model.nowPlayingStrip) model.nowPlayingSince = now;
    const bool wasUrgent = model.launchText.urgent;
    model.nowPlayingStrip = nowPlayingFlag;
    model.sensorStrip = sensorFlag;
    model.adapterStrip = adapterFlag;
    model.clockStrip = clockFlag;
    model.launchText = std::move(text);
    if (bannerChanged && !singleTile) rebuildPanels(model, cfg, now);
    bool slide = singleTile && bannerChanged && model.board.panel.stripOnTop == stripOnTopBefore && !wasUrgent &&
                 !model.launchText.urgent;

    if (cfg.launches) {
        std::wstring status = launchStatusText(cfg, launchState, launchTask.valid(), now);
        if (status != settings.launchStatus) {
            settings.launchStatus = status;
            settings.refresh();
        }
    }

    instruments.detectEvents(model, cfg, now);
    render({.crossFade = bannerChanged || boardChanged,
            .reveal = regular,
            .slideHeader = slide,
            .slideSystemRows = systemRowsChanged});
}

void App::applySettings() {
    updateTrayTip();
    settingsDirty = true;
    startTimer(kTimerSaveSettings, 400);
    Config cfg = effectiveConfig(config);
    const uint64_t now = tick();

    if (config.operationMode != lastMode) instruments.focus = kNoMetric;
    const bool modeChanged = config.operationMode != lastMode;
    auto newlyOn = [&](Metric m) { return cfg.isEnabled(m) && !((lastReadings >> m) & 1u); };
    if (cfg.isEnabled(kFlightGrid) && (newlyOn(kFlightGrid) || (modeChanged && config.operationMode == kModeTraffic))) {
        focusAircraft(model, now);
    } else if (cfg.isEnabled(kSatelliteGrid) &&
               (newlyOn(kSatelliteGrid) || cfg.hideStarlink != model.satellites.sky.hideStarlink ||
                cfg.hideNorad != model.satellites.sky.hideNorad)) {
        focusSatellites(model, now);
    } else if (cfg.isEnabled(kMarineTraffic) &&
               (newlyOn(kMarineTraffic) || cfg.hideStationary != model.marine.hideStationary)) {
        focusVessels(model, now);
    }

    pollFeeds(true);
    layoutWindow();
    refresh(false, false);
    if (!hidden && (config.readings != lastReadings || config.nowPlaying != lastNowPlaying))
        worker.request(cfg, monitorName, false);
    lastReadings = config.readings;
    lastNowPlaying = config.nowPlaying;
    lastMode = config.operationMode;
}

void App::saveSettings() {
    stopTimer(kTimerSaveSettings);
    if (!settingsDirty) return;
    if (!writeSettingsFile(settingsPath)) {
        settingsPath = configFilePath(true);
        if (!writeSettingsFile(settingsPath)) {
            if (!saveErrorShown) {
                saveErrorShown = true;
                MessageBoxW(settings.window,
                            translate(config, L"Could not save settings. Changes will last until Quit."), kProductName,
                            MB_OK | MB_ICONWARNING);
            }
            return;
        }
    }
    settingsDirty = false;
}

// Writes the settings to `path`. Before the first save over a file that could not be read, the
// file is kept beside itself and the user told where; one that could not be kept is not written.
bool App::writeSettingsFile(const std::wstring& path) {
    if (std::find(checkedSettingsFiles.begin(), checkedSettingsFiles.end(), path) == checkedSettingsFiles.end()) {
        const UnreadableSettings unreadable = keepUnreadableSettings(path);
        if (!unreadable.safeToWrite) return false;
        checkedSettingsFiles.push_back(path);
        if (!unreadable.keptPath.empty())
            MessageBoxW(
                settings.window,
                formatWide(
                    translate(
                        config,
                        L"The settings could not be read and were kept as %ls. Vantorel started with default settings."),
                    unreadable.keptPath.c_str())
                    .c_str(),
                kProductName, MB_OK | MB_ICONWARNING);
    }
    return saveConfig(path, config);
}

void App::showReading(Metric metric) {
    if (!isCatalogue(metric) || !config.isEnabled(metric)) return;
    if (hidden) showHud();
    instruments.focusReading(model, metric, tick());
    refresh(false, false);
}

void App::showHud() {
    hidden = false;
    layoutWindow();
    model.board.scheduleTimers(tick());
    refresh(false, false);
    worker.request(effectiveConfig(config), monitorName, false);
}

void App::hideHud() {
    hidden = true;
    stopReveal();
    stopTimer(kTimerTransition);
    stopTimer(kTimerMarquee);
    transitionStart = 0;
    if (windshield) ShowWindow(windshield, SW_HIDE);
}

bool App::startTimer(UINT_PTR id, UINT milliseconds) {
    if (!setTimer(trayWindow, id, milliseconds, nullptr)) return false;
    runningTimers |= 1u << id;
    return true;
}

void App::stopTimer(UINT_PTR id) {
    if (!timerRuns(id)) return;
    runningTimers &= ~(1u << id);
    killTimer(trayWindow, id);
}

}  // namespace hud
