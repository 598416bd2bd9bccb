#pragma once
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "core/forecast_types.h"
#include "core/instrument.h"
#include "core/metric.h"
#include "core/panel_types.h"
#include "core/satellite_types.h"
#include "core/traffic_types.h"

namespace hud {

struct LabelValue {
    std::wstring label;
    std::wstring value;
};

struct SystemInfo {
    std::wstring architecture;
    std::vector<LabelValue> rows;
};

// One temperature (kind 0, limit in °C), fan speed (kind 1, RPM) or fan duty (kind 2, %).
struct SensorReading {
    std::wstring label;
    int32_t value = 0;
    int32_t kind = 0;
    int32_t limit = 0;

    bool isOverLimit() const { return kind == 0 && limit > 0 && value >= limit; }
};

struct SensorLists {
    std::vector<SensorReading> temperatures;
    std::vector<SensorReading> fans;

    bool any() const { return !temperatures.empty() || !fans.empty(); }
    // Keeps the lists of the enabled temperature and fan readings (mask bits) and puts an over-limit temperature first.
    void filter(uint32_t readings);
};

struct NetworkIdentity {
    std::wstring adapter;
    std::wstring localAddress;
    std::wstring linkSpeed;
    std::wstring publicAddress;
    uint64_t interfaceLuid = 0;
};

// One built-in reading of a system snapshot; present when valueText is not empty.
struct ReadingSlot {
    std::wstring title;
    std::wstring titleJapanese;
    std::wstring shortTitle;
    double value = 0;
    std::wstring valueText;
    std::wstring unit;
    std::wstring detailLabel;
    std::wstring detailValue;
    std::wstring secondaryLabel;
    std::wstring secondaryValue;
    std::wstring secondaryUnit;
    std::wstring noteText;
    bool percent = false;
    bool noLabel = false;
    double capacity = 0;

    bool present() const { return !valueText.empty(); }
    bool isHigh() const { return !noteText.empty() && value > 95; }
    // Fills a percentage reading (clamped to 0..100).
    void setPercent(double level, const std::wstring& title, const std::wstring& japaneseTitle,
                    const std::wstring& shortName, const std::wstring& detailLabel, const std::wstring& detailValue);
    // Fills valueText and unit of a transfer rate in bytes per second (receive or send).
    void setThroughput(double bytesPerSecond, bool receive);
};

// The worker's output per sample.
struct SystemSnapshot {
    ReadingSlot slots[kBuiltinCount];
    std::vector<Metric> metrics;
    NetworkIdentity network;
    SensorLists sensors;
    std::wstring mediaTitle;
    std::wstring mediaArtist;
    double mediaPosition = -1;
    double mediaDuration = -1;
    float audioPeak = -1;
    std::vector<ReadingSlot> drives;
    SystemInfo systemInfo;
    std::vector<DayForecast> forecastDays;
    bool forecastCached = false;
    bool forecastUnavailable = false;
};

// The texts of the launch strip.
struct LaunchPanelText {
    std::wstring key;
    std::wstring title;
    std::wstring detail;
    std::wstring location;
    std::wstring date;
    std::wstring countdown;
    std::wstring counter;
    bool urgent = false;
};

// Everything the renderer draws.
struct Model {
    SystemSnapshot snapshot;
    std::map<Metric, Instrument> instruments;
    // The status of the first enabled catalogue reading that has no data yet ("Updating…",
    // "Feed unavailable", "No sensor"...), for a board that nothing else fills.
    std::wstring boardStatus;
    Seconds1601 now = 0;
    Metric stripReading = kNoMetric;
    LaunchPanelText launchText;
    bool nowPlayingStrip = false;
    bool sensorStrip = false;
    bool adapterStrip = false;
    bool clockStrip = false;
    uint64_t sensorRotation = 0;
    uint64_t sensorRotationDue = 0;  // tick ms
    uint64_t nowPlayingSince = 0;    // tick ms
    std::deque<float> audioLevels;
    FlightGridState flights;
    SatelliteGridState satellites;
    MarineTrafficState marine;
    uint64_t driveRotationTime = 0;  // tick ms
    std::wstring driveName;
    std::deque<double> histories[kBuiltinCount];
    PanelBoard board;
    unsigned systemInfoPage = 0;
    uint64_t systemInfoTimer = 0;  // tick ms
};

}  // namespace hud
