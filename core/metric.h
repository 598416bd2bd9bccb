#pragma once
#include <cstdint>
#include <string>

namespace hud {

// Reading id: 0..21 built-in readings, 22 none, 23..105 catalogue readings.
using Metric = uint32_t;
// Id of the fetch that produces a set of catalogue readings (the id of its first reading).
using FetchGroup = uint32_t;

constexpr Metric kBuiltinCount = 22;
constexpr Metric kNoMetric = 22;
constexpr Metric kFirstCatalogueMetric = 23;
constexpr Metric kLastCatalogueMetric = 105;
constexpr Metric kMetricLimit = 106;

// Built-in readings.
enum BuiltinMetric : Metric {
    kCpuLoad = 0, kMemory = 1, kLocalDrives = 2, kDownload = 3, kUpload = 4, kGpuLoad = 5,
    kBattery = 6, kProcesses = 7, kVolume = 8, kIdleTime = 9, kLocalClock = 10, kUptime = 11,
    kWeather = 12, kSystemInfo = 13, kWeeklyForecast = 14, kFlightGrid = 15, kSatelliteGrid = 16,
    kDate = 17, kPcTemperatures = 18, kFanSpeeds = 19, kNetworkAdapter = 20, kMarineTraffic = 21,
};

// Catalogue readings that code refers to by name.
enum CatalogueMetric : Metric {
    kHfPropagation = 26, kAprsTraffic = 27, kAmateurPasses = 30, kActiveFires = 34, kAirQuality = 36,
    kTides = 40, kIssVisibility = 43, kMoonReading = 44, kSunReading = 45, kPlanetsReading = 46,
    kMeteorReading = 48, kStarlinkTrains = 49, kDayNightReading = 50, kGpuMemory = 57, kAboveHorizon = 71,
    kSubseaCables = 73, kEventHistory = 94, kCruiseShips = 105,
};

// English display names of the built-in readings, index = id.
extern const wchar_t* const kBuiltinNames[kBuiltinCount];

struct MetricInfo {
    uint32_t id;
    const wchar_t* name;
    FetchGroup group;
    uint32_t category;
    const wchar_t* source;
    uint32_t refreshSeconds;
};

constexpr size_t kCatalogueSize = 83;
extern const MetricInfo kMetricCatalogue[kCatalogueSize];

// Category 0..9 to its reading mode index.
extern const int kCategoryModes[10];

inline bool isBuiltin(Metric m) { return m < kBuiltinCount; }
inline bool isCatalogue(Metric m) { return m >= kFirstCatalogueMetric && m <= kLastCatalogueMetric; }

// Catalogue row of a reading; null for anything that is not a catalogue reading.
const MetricInfo* findMetricInfo(Metric id);
// The row whose id is the group (its refresh interval is the group's); null when no such group.
const MetricInfo* findGroupInfo(FetchGroup group);
// English name of any reading (built-in or catalogue); empty for none.
const wchar_t* metricName(Metric id);
// Groups served by the local-telemetry task; they never take a fetch slot.
bool isLocalSource(FetchGroup group);

// The two source labels that come from configuration.
std::wstring catalogueSourceLabel(const MetricInfo& info);

}  // namespace hud
