#include "core/snapshot_apply.h"

#include <algorithm>

#include "core/config.h"
#include "core/panel_board.h"
#include "core/panel_rebuild.h"
#include "core/text.h"
#include "core/translation.h"

namespace hud {

namespace {

constexpr size_t kHistoryLength = 30;
constexpr size_t kAudioLevelCount = 12;
constexpr uint64_t kDriveDwellMs = 5000;
constexpr uint64_t kSensorDwellMs = 5000;

// Shows one drive as the local-drives reading, moving on every 5 s while it is on the board; true when the
// drive on the board changed.
bool rotateDrive(Model& model, const Config& config, SystemSnapshot& snapshot, uint64_t tickMs) {
    if (!config.isEnabled(kLocalDrives) || snapshot.drives.empty()) {
        model.driveName.clear();
        return false;
    }
    const std::vector<ReadingSlot>& drives = snapshot.drives;
    const bool onBoard = model.board.isShown(kLocalDrives);
    size_t index = 0;
    const auto found = std::find_if(drives.begin(), drives.end(),
                                    [&](const ReadingSlot& d) { return d.shortTitle == model.driveName; });
    if (found == drives.end()) {
        model.driveRotationTime = tickMs + kDriveDwellMs;
    } else {
        index = static_cast<size_t>(found - drives.begin());
        if (onBoard && !model.board.hold && tickMs >= model.driveRotationTime) {
            model.driveRotationTime = tickMs + kDriveDwellMs;
            index = (index + 1) % drives.size();
        }
    }
    const ReadingSlot& shown = drives[index];
    const bool differs = shown.shortTitle != model.driveName;
    const bool changed = onBoard && differs && !model.driveName.empty();
    if (differs) model.histories[kLocalDrives].clear();
    model.driveName = shown.shortTitle;
    snapshot.slots[kLocalDrives] = shown;
    return changed;
}

void translateSlots(const Config& config, SystemSnapshot& snapshot) {
    const bool english = config.language == 0;
    for (Metric n = 0; n < kBuiltinCount; ++n) {
        ReadingSlot& slot = snapshot.slots[n];
        if (!slot.present()) continue;
        if (!config.decorativeJapanese) slot.titleJapanese.clear();
        if (english) continue;
        slot.title = translateToString(config, slot.title.c_str());
        if (n == kLocalDrives) {
            if (slot.noLabel) slot.noteText = translateToString(config, L"Local disk");
            slot.secondaryLabel = slot.shortTitle + L" " + slot.noteText;
            slot.detailLabel = slot.shortTitle + L" " + translateToString(config, L"FREE");
            continue;
        }
        slot.shortTitle = translateToString(config, slot.shortTitle.c_str());
        slot.secondaryLabel = translateToString(config, slot.secondaryLabel.c_str());
        slot.detailLabel = translateToString(config, slot.detailLabel.c_str());
        slot.detailValue = translateToString(config, slot.detailValue.c_str());
        if (n == kIdleTime) {
            slot.secondaryUnit = translateToString(config, slot.unit.c_str());
            slot.unit = slot.secondaryUnit;
        }
    }
}

Metric chooseStripReading(const Model& model, uint64_t tickMs) {
    std::vector<Metric> candidates;
    for (Metric m : model.snapshot.metrics) {
        const MetricInfo* info = findMetricInfo(m);
        if (!info || (info->category != 3 && info->category != 7) || m == kGenerationMixReading || m == kPowerPlants)
            continue;
        if (m == model.board.panel.main) continue;
        const auto found = model.instruments.find(m);
        if (found == model.instruments.end() || found->second.failed) continue;
        candidates.push_back(m);
    }
    if (candidates.empty()) return kNoMetric;
    const PanelGrid& grid = model.board.grid;
    const bool severalCells = grid.columns * grid.rows > 1;
    if (!severalCells && model.board.panel.graph != kNoMetric && (tickMs / 8000) % 2 == 0) return kNoMetric;
    return candidates[(tickMs / 16000) % candidates.size()];
}

}  // namespace

bool applySnapshot(Model& model, const Config& config, SystemSnapshot snapshot, ApplyTime time, bool sampleArrived,
                   bool advance) {
    const uint64_t now = time.tickMs;
    PanelBoard& board = model.board;

    model.now = time.wallSeconds;
    snapshot.metrics.clear();
    for (const auto& [metric, instrument] : model.instruments)
        if (config.isEnabled(metric)) snapshot.metrics.push_back(metric);

    const bool flightsWereShown = board.isShown(kFlightGrid);
    const bool marineWasShown = board.isShown(kMarineTraffic);
    model.marine.setPlace(config.place, config.hideStationary);
    model.flights.setPlace(config.place);
    model.satellites.reset(config.place, config.hideStarlink, config.hideNorad);
    if (board.isShown(kSatelliteGrid)) model.satellites.advanceHighlight(now);

    const bool driveChanged = rotateDrive(model, config, snapshot, now);

    for (Metric n = 0; n < kBuiltinCount; ++n) {
        ReadingSlot& slot = snapshot.slots[n];
        if (!config.isEnabled(n)) slot = ReadingSlot{};
        std::deque<double>& history = model.histories[n];
        if (!slot.present()) {
            history.clear();
        } else if (sampleArrived) {
            history.push_back(slot.value);
            while (history.size() > kHistoryLength) history.pop_front();
        }
    }
    if (!model.histories[kCpuLoad].empty()) {
        const double peak = *std::max_element(model.histories[kCpuLoad].begin(), model.histories[kCpuLoad].end());
        snapshot.slots[kCpuLoad].detailValue = formatWide(L"%.0f%%", peak);
    }
    translateSlots(config, snapshot);

    if (!config.isEnabled(kNetworkAdapter)) snapshot.network = NetworkIdentity{};
    if (!config.publicIp) snapshot.network.publicAddress.clear();

    snapshot.sensors.filter(config.readings);
    if (!snapshot.sensors.any() || !model.snapshot.sensors.any()) {
        model.sensorRotation = 0;
        model.sensorRotationDue = now + kSensorDwellMs;
    } else if (now >= model.sensorRotationDue) {
        ++model.sensorRotation;
        model.sensorRotationDue = now + kSensorDwellMs;
    }

    if (!config.nowPlaying) {
        snapshot.mediaTitle.clear();
        snapshot.mediaArtist.clear();
        snapshot.mediaPosition = -1;
        snapshot.mediaDuration = -1;
        snapshot.audioPeak = -1;
    }
    const bool sameTitle = !snapshot.mediaTitle.empty() && snapshot.mediaTitle == model.snapshot.mediaTitle &&
                           snapshot.mediaArtist == model.snapshot.mediaArtist;
    if (sameTitle) {
        if (sampleArrived) model.audioLevels.push_back(snapshot.audioPeak);
    } else {
        model.audioLevels.clear();
        model.nowPlayingSince = now;
        if (sampleArrived && !snapshot.mediaTitle.empty()) model.audioLevels.push_back(snapshot.audioPeak);
    }
    while (model.audioLevels.size() > kAudioLevelCount) model.audioLevels.pop_front();

    if (!config.isEnabled(kSystemInfo)) snapshot.systemInfo = SystemInfo{};
    if (!config.isEnabled(kWeeklyForecast)) snapshot.forecastDays.clear();

    const bool systemInfoShown = board.isShown(kSystemInfo);
    const bool systemRowsChanged = snapshot.systemInfo.rows.size() != model.snapshot.systemInfo.rows.size();
    const bool systemInfoArrived = model.snapshot.systemInfo.rows.empty() && !snapshot.systemInfo.rows.empty();

    model.snapshot = std::move(snapshot);

    const bool stepChanged = assignPanels(board, config, model, now, advance);
    bool changed = stepChanged;

    const Metric focus = board.panel.main;
    if (systemInfoArrived && !board.hold && !advance && focus != kSystemInfo && focus != kMarineTraffic &&
        focus != kFlightGrid && focus != kSatelliteGrid && !isCatalogue(focus)) {
        focusSystemInfo(model, now);
        changed = true;
    }

    if (flightsWereShown) model.flights.rotate(now, false);
    if (marineWasShown) model.marine.rotate(now, false);

    model.stripReading = chooseStripReading(model, now);
    rebuildPanels(model, config, now);

    if (!flightsWereShown && board.isShown(kFlightGrid)) model.flights.rotate(now, true);
    if (!marineWasShown && board.isShown(kMarineTraffic)) model.marine.rotate(now, true);

    const size_t rowCount = model.snapshot.systemInfo.rows.size();
    if (!systemInfoShown || systemRowsChanged || rowCount <= 5) {
        model.systemInfoPage = 0;
        model.systemInfoTimer = now + 4000;
    } else if (sampleArrived && !driveChanged && !stepChanged && now >= model.systemInfoTimer) {
        model.systemInfoPage = static_cast<unsigned>((model.systemInfoPage + 1) % rowCount);
        model.systemInfoTimer = now + 3000;
    }

    return changed || driveChanged;
}

}  // namespace hud
