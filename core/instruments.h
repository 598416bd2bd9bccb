#pragma once
#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <future>
#include <map>
#include <string>
#include <vector>

#include "core/clock.h"
#include "core/config.h"
#include "core/fetch_function.h"
#include "core/instrument.h"
#include "core/local_probe_handle.h"
#include "core/metric.h"
#include "core/model.h"
#include "core/place.h"
#include "core/producers.h"
#include "core/reading_status.h"
#include "core/task_result.h"
#include "core/task_thread.h"

namespace hud {

class Instruments;

// What the local-telemetry task receives, by value; `instruments` lends its probe state.
struct LocalTaskRequest {
    Instruments* instruments = nullptr;
    Config config;
    Seconds1601 now = 0;
    Metric focusHint = kNoMetric;
};

// One fetch slot: busy while its future is valid.
struct FetchSlot {
    std::future<InstrumentMap> task;
    FetchGroup group = 0;
    int generation = 0;
};

// Keeps the catalogue readings alive: fetch tasks, merging, expiry, events and chimes.
// Runs on the user-interface thread only.
class Instruments {
public:
    using FetchLauncher = std::function<std::future<InstrumentMap>(FetchRequest)>;
    using LocalLauncher = std::function<std::future<InstrumentMap>(LocalTaskRequest)>;
    using ChimePlayer = std::function<void(int)>;

    // Without producers (tests fill in what they need); the shell passes its table.
    Instruments();
    explicit Instruments(ProducerTable table);
    Instruments(const Instruments&) = delete;
    Instruments& operator=(const Instruments&) = delete;

    // One pass per applied sample. `status` is the settings window's copy of the status texts,
    // null while that window does not exist.
    void update(Model& model, const Config& config, ReadingStatusBoard* status, uint64_t tickMs,
                const std::wstring& satelliteCachePath);
    // Merges one finished group into the model.
    void mergeGroup(Model& model, const Config& config, InstrumentMap result, FetchGroup group, Seconds1601 now,
                    uint64_t tickMs);
    void logEvent(const std::wstring& title, const std::wstring& text, Seconds1601 time, Seconds1601 eventTime = 0);
    // Thermal, launch, media and overhead events after a snapshot was applied.
    void detectEvents(Model& model, const Config& config, uint64_t tickMs);
    // Holds a reading in focus for 30 s.
    void focusReading(Model& model, Metric metric, uint64_t tickMs);
    // Plays chime 0 (confirmation), 1 (event) or 2 (focus change) through the player.
    void playChime(int kind);

    // Seams: the producers, how fetch and local tasks start and how chimes sound. Declared
    // first so that they outlive every task below.
    ProducerTable producers;
    FetchLauncher launchFetch;
    LocalLauncher launchLocalTask;
    ChimePlayer chimePlayer;

    // State, in this order (the reverse is the destruction order: the local task's thread first,
    // then its probe state, then the log and texts, then the fetch slots).
    std::array<FetchSlot, 2> slots;
    std::array<uint64_t, kMetricLimit> nextDue{};  // by group
    std::array<uint64_t, kMetricLimit> staleAt{};  // by metric
    std::array<std::wstring, kMetricLimit> status;
    std::array<std::wstring, kMetricLimit> lastAlert;  // 43: the last pass time logged
    Place lastPlace;
    int generation = 0;
    int settingsWord = 0;
    Metric focus = kNoMetric;
    uint64_t focusEnd = 0;  // tick ms
    Metric lastBoardFocus = kNoMetric;
    Seconds1601 lastNow = 0;
    uint64_t nextAutoFocus = 0;     // tick ms
    uint64_t audioNoticeUntil = 0;  // tick ms
    Seconds1601 lastClockSecond = 0;
    bool lastPlaying = false;
    bool lastThermal = false;
    bool lastUseUtc = false;
    std::wstring lastLaunch;
    std::wstring lastOverhead;
    std::vector<ReadingEntry> eventLog;  // newest first
    // Bumped by every logged event; the event-history reading is rebuilt only when the log or its
    // time label moved (or the reading is gone), and counts its rebuilds.
    uint64_t eventLogRevision = 0;
    uint64_t shownLogRevision = 0;
    std::wstring shownLogLabel;
    uint64_t eventHistoryBuilds = 0;
    LocalProbeHandle localState = noLocalProbeState();
    std::future<InstrumentMap> localTask;
    // Runs the local task of every second; goes first, before the probe state it lends.
    TaskThread localThread;

private:
    void applyPlaceAndSettings(Model& model, const Config& config, Seconds1601 now);
    void collectFetches(Model& model, const Config& config, Seconds1601 now, uint64_t tickMs);
    void updateJunoView(Model& model, const Config& config, Seconds1601 now);
    void mergeLocalResults(Model& model, const Config& config, Seconds1601 now, uint64_t tickMs);
    void runClockSecond(Model& model, const Config& config, Seconds1601 now, uint64_t tickMs);
    void updateSpaceStations(Model& model, const Config& config, Seconds1601 now);
    void updateEventHistory(Model& model, const Config& config);
    void pruneReadings(Model& model, const Config& config, Seconds1601 now);
    void logStationPass(Model& model, const Config& config, Seconds1601 now, uint64_t tickMs);
    void fillSlots(Model& model, const Config& config, Seconds1601 now, const std::wstring& satelliteCachePath);
    void updateBoardStatus(Model& model, const Config& config) const;
    void showFocusPlaceholder(Model& model, const Config& config);
    // The board takes an alert's reading into focus when events may steer it.
    bool mayAutoFocus(const Model& model, const Config& config) const;
    Metric localFocusHint(const Model& model) const;
};

// Settings word of a configuration: radio modes, radio bands and the temperature unit.
int readingSettingsWord(const Config& config);
// Fetch groups whose producers need a valid place; without one they wait.
bool groupNeedsPlace(FetchGroup group);

}  // namespace hud
