#include "core/instruments.h"

#include <exception>
#include <utility>

#include "core/chimes.h"
#include "core/instruments_internal.h"
#include "core/jovian_view.h"

namespace hud {
namespace {

constexpr size_t kEventLogLimit = 36;

InstrumentMap runLocalTask(LocalTaskRequest request) {
    const auto collect = request.instruments->producers.collectLocal;
    if (!collect) return {};
    return collect(*request.instruments->localState, std::move(request.config), request.now, request.focusHint);
}

InstrumentMap runFetchTask(InstrumentMap (*fetch)(FetchRequest), FetchRequest request) {
    return fetch ? fetch(std::move(request)) : InstrumentMap{};
}

bool anyEnabledIn(const Config& config, bool (*inGroup)(FetchGroup)) {
    for (const MetricInfo& info : kMetricCatalogue)
        if (inGroup(info.group) && config.isEnabled(info.id)) return true;
    return false;
}

bool isClockGroup(FetchGroup group) { return group == kTwentyFourHourClock; }

}  // namespace

int readingSettingsWord(const Config& config) {
    return config.radioModes + 32 * config.radioBands + 512 * (config.fahrenheit ? 1 : 0);
}

bool groupNeedsPlace(FetchGroup group) {
    switch (group) {
        case kHfPropagation:
        case kSolarActivity:
        case kAsteroids:
        case kReentries:
        case kVoyager:
        case kDeepSpaceNetwork:
        case kWorldFlights:
        case kInternetOutages:
        case kGridLoad: return false;
        default: return true;
    }
}

Instruments::Instruments() : Instruments(ProducerTable{}) {}

Instruments::Instruments(ProducerTable table)
    : producers(table),
      launchFetch([fetch = table.fetchGroup](FetchRequest request) {
          return std::async(std::launch::async, runFetchTask, fetch, std::move(request));
      }),
      launchLocalTask([this](LocalTaskRequest request) {
          return localThread.submit(
              [request = std::move(request)]() mutable { return runLocalTask(std::move(request)); });
      }),
      chimePlayer(playChimeSound) {
    if (producers.createLocalProbes) localState = producers.createLocalProbes();
}

void Instruments::update(Model& model, const Config& config, ReadingStatusBoard* statusBoard, uint64_t tickMs,
                         const std::wstring& satelliteCachePath) {
    const Seconds1601 now = nowSeconds();

    if (lastNow == 0) logEvent(L"HUD", L"ONLINE", now);
    lastNow = now;

    if (config.useUtc != lastUseUtc) {
        lastUseUtc = config.useUtc;
        lastClockSecond = 0;
        for (const auto& [metric, reading] : model.instruments) {
            const MetricInfo* info = findMetricInfo(metric);
            if (info && !reading.failed && reading.dataTime != 0)
                status[metric] = statusLine(config, reading.dataTime, now, *info);
        }
    }

    applyPlaceAndSettings(model, config, now);

    if (tickMs >= focusEnd || !config.isEnabled(focus)) focus = kNoMetric;

    for (const MetricInfo& info : kMetricCatalogue)
        if (config.isEnabled(info.id) && status[info.id].empty() && !model.instruments.count(info.id))
            nextDue[info.group] = 0;

    collectFetches(model, config, now, tickMs);
    updateJunoView(model, config, now);
    mergeLocalResults(model, config, now, tickMs);
    if (now != lastClockSecond) runClockSecond(model, config, now, tickMs);
    updateSpaceStations(model, config, now);
    updateEventHistory(model, config);
    pruneReadings(model, config, now);
    logStationPass(model, config, now, tickMs);
    fillSlots(model, config, now, satelliteCachePath);
    showFocusPlaceholder(model, config);
    updateBoardStatus(model, config);

    if (statusBoard)
        for (Metric metric = kFirstCatalogueMetric; metric <= kLastCatalogueMetric; ++metric)
            statusBoard->set(metric, status[metric]);
}

void Instruments::updateBoardStatus(Model& model, const Config& config) const {
    model.boardStatus.clear();
    for (const MetricInfo& info : kMetricCatalogue) {
        if (!config.isEnabled(info.id) || model.instruments.count(info.id) || status[info.id].empty()) continue;
        model.boardStatus = status[info.id];
        return;
    }
}

void Instruments::applyPlaceAndSettings(Model& model, const Config& config, Seconds1601 now) {
    const int word = readingSettingsWord(config);
    // An invalid configured place counts as no place at all: it matches "no place yet" and
    // never starts a reset of its own.
    const bool placeValid = config.place.valid();
    const bool samePlace = placeValid ? lastPlace.valid() && lastPlace.latitude == config.place.latitude &&
                                            lastPlace.longitude == config.place.longitude
                                      : !lastPlace.valid();
    if (samePlace) {
        if (word == settingsWord) return;
        ++generation;
        const bool unitChanged = word / 512 != settingsWord / 512;
        for (Metric metric : {kHamRepeaters, kOceanBuoys, kSnowpack, kAirportWeather, kWeatherStations}) {
            if (metric != kHamRepeaters && !unitChanged) continue;
            model.instruments.erase(metric);
            nextDue[findMetricInfo(metric)->group] = 0;
        }
        settingsWord = word;
        return;
    }
    ++generation;
    lastPlace = placeValid ? config.place : Place{};
    settingsWord = word;
    for (Metric metric = kFirstCatalogueMetric; metric <= kLastCatalogueMetric; ++metric) {
        if (metric == kDeepSpaceNetwork || metric == kJunoDashboard) continue;
        model.instruments.erase(metric);
        staleAt[metric] = 0;
        nextDue[metric] = 0;
        status[metric].clear();
    }
    lastClockSecond = 0;
    if (placeValid) logEvent(L"LOCATION", config.place.name, now);
}

void Instruments::collectFetches(Model& model, const Config& config, Seconds1601 now, uint64_t tickMs) {
    for (FetchSlot& slot : slots) {
        if (!isReady(slot.task)) continue;
        InstrumentMap result = takeResult(slot.task);
        if (slot.generation == generation || slot.group == kDeepSpaceNetwork || slot.group == kJunoDashboard)
            mergeGroup(model, config, std::move(result), slot.group, now, tickMs);
        else
            nextDue[slot.group] = 0;
    }
}

void Instruments::updateJunoView(Model& model, const Config& config, Seconds1601 now) {
    if (!config.isEnabled(kJunoDashboard) || !config.place.valid()) return;
    Instrument& reading = model.instruments[kJunoDashboard];
    const JovianView* view = reading.jovian.get();
    const bool current = view && now >= reading.dataTime && now < reading.dataTime + 60 &&
                         view->latitude == config.place.latitude && view->longitude == config.place.longitude;
    if (!current && producers.jovianView) producers.jovianView(reading, config.place, now);
    if (!reading.jovian) {
        model.instruments.erase(kJunoDashboard);
        return;
    }
    if (!reading.jovian->junoFound) status[kJunoDashboard] = translateToString(config, L"Moons only");
}

void Instruments::runClockSecond(Model& model, const Config& config, Seconds1601 now, uint64_t tickMs) {
    lastClockSecond = now;
    if (anyEnabledIn(config, isClockGroup)) {
        InstrumentMap readings;
        if (producers.timeAndPlace) producers.timeAndPlace(readings, config, now);
        mergeGroup(model, config, std::move(readings), kTwentyFourHourClock, now, tickMs);
    }
    if (!anyEnabledIn(config, isLocalSource) || localTask.valid() || !localState || !launchLocalTask) return;
    LocalTaskRequest request{this, config, now, localFocusHint(model)};
    try {
        localTask = launchLocalTask(std::move(request));
    } catch (const std::exception&) {
        // The task thread could not be started: try again next second.
    }
}

Metric Instruments::localFocusHint(const Model& model) const {
    const PanelBoard& board = model.board;
    bool spectrum = board.isShown(kAudioSpectrum) || focus == kAudioSpectrum;
    if (!spectrum && board.tiles.empty() && model.stripReading == kAudioSpectrum && model.launchText.key.empty() &&
        !model.nowPlayingStrip && !model.sensorStrip && !model.adapterStrip)
        spectrum = true;
    for (const Panel& strip : board.strips)
        if (strip.catalogueStrip == kAudioSpectrum) spectrum = true;
    return spectrum ? kAudioSpectrum : board.panel.main;
}

void Instruments::updateSpaceStations(Model& model, const Config& config, Seconds1601 now) {
    if (!config.isEnabled(kSpaceStations)) return;
    auto found = model.instruments.find(kSpaceStations);
    if (found != model.instruments.end() && found->second.dataTime == now) return;
    Instrument view = producers.stationView ? producers.stationView(model.satellites, now) : Instrument{};
    if (view.station) {
        if (view.dataTime == 0) view.dataTime = now;
        model.instruments[kSpaceStations] = std::move(view);
        staleAt[kSpaceStations] = now + 2;
        status[kSpaceStations] = formatClock(config, now) + L"  CelesTrak / SGP4";
        return;
    }
    model.instruments.erase(kSpaceStations);
    const SatelliteGridState& state = model.satellites;
    status[kSpaceStations] = state.sky.computedAt || state.nextRefresh
                                 ? translateToString(config, L"Orbits unavailable")
                                 : translateToString(config, L"Updating orbits\u2026");
}

void Instruments::updateEventHistory(Model& model, const Config& config) {
    if (!config.isEnabled(kEventHistory)) return;
    std::wstring label = config.timeLabel();
    const auto found = model.instruments.find(kEventHistory);
    if (found != model.instruments.end() && shownLogRevision == eventLogRevision && label == shownLogLabel) return;
    Instrument& history = found != model.instruments.end() ? found->second : model.instruments[kEventHistory];
    history.layout = kList;
    history.entries = eventLog;
    history.source = label;
    history.caption = L"SESSION";
    history.dataTime = eventLog.empty() ? 0 : eventLog.front().time;
    shownLogRevision = eventLogRevision;
    shownLogLabel = std::move(label);
    ++eventHistoryBuilds;
}

void Instruments::showFocusPlaceholder(Model& model, const Config& config) {
    const MetricInfo* info = findMetricInfo(focus);
    if (!info) return;
    auto found = model.instruments.find(focus);
    if (found != model.instruments.end() && !found->second.failed) return;
    Instrument& placeholder = model.instruments[focus];
    placeholder.failed = true;
    placeholder.value = status[focus].empty() ? translateToString(config, L"Updating\u2026") : status[focus];
    placeholder.source = catalogueSourceLabel(*info);
    placeholder.caption = L"\u2014";
}

void Instruments::logEvent(const std::wstring& title, const std::wstring& text, Seconds1601 time,
                           Seconds1601 eventTime) {
    ReadingEntry entry;
    entry.title = title;
    entry.subtitle = text;
    entry.time = time;
    entry.eventTime = eventTime;
    entry.showDate = eventTime != 0;
    eventLog.insert(eventLog.begin(), std::move(entry));
    if (eventLog.size() > kEventLogLimit) eventLog.pop_back();
    ++eventLogRevision;
}

void Instruments::focusReading(Model& model, Metric metric, uint64_t tickMs) {
    focus = metric;
    focusEnd = tickMs + 30000;
    holdBoardFocus(model.board, metric, tickMs + 30000);
}

void Instruments::playChime(int kind) {
    if (chimePlayer) chimePlayer(kind);
}

bool Instruments::mayAutoFocus(const Model& model, const Config& config) const {
    return config.eventPriority && !model.board.hold && !isCatalogue(focus);
}

}  // namespace hud
