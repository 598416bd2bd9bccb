#include "core/metric.h"

#include "core/builtin_settings.h"

namespace hud {

const wchar_t* const kBuiltinNames[kBuiltinCount] = {
    L"CPU load", L"Memory", L"Local drives", L"Download", L"Upload", L"GPU load", L"Battery",
    L"Processes", L"Volume", L"Idle time", L"Local clock", L"Uptime", L"Weather", L"System info",
    L"Weekly forecast", L"Flight grid", L"Satellite grid", L"Date", L"PC temperatures", L"Fan speeds",
    L"Network adapter", L"Marine traffic",
};

// Rows 62 and 70 take their source labels from configuration (catalogueSourceLabel).
const MetricInfo kMetricCatalogue[kCatalogueSize] = {
    {23, L"HAM repeaters", 23, 0, L"HearHam + CSV", 86400},
    {24, L"AM / FM radio", 24, 0, L"FCC / HIFLD USA", 86400},
    {25, L"Weather radio", 25, 0, L"NOAA NWR USA", 86400},
    {26, L"HF propagation", 26, 0, L"Q0SOL • HamQSL", 1800},
    {27, L"APRS traffic", 27, 0, L"APRS World / IS / CSV", 300},
    {28, L"Airports", 28, 0, L"OurAirports", 86400},
    {29, L"Cell towers", 29, 0, L"HIFLD USA", 86400},
    {30, L"Amateur passes", 43, 0, L"CelesTrak / AMSAT", 1800},
    {31, L"Solar activity", 31, 1, L"NOAA SWPC", 900},
    {32, L"Earthquakes", 32, 2, L"USGS • 24H", 300},
    {33, L"Fire hotspots", 33, 2, L"NASA FIRMS", 3600},
    {34, L"Active fires", 34, 2, L"NIFC • WFIGS", 1800},
    {35, L"Lightning", 35, 2, L"WxAlerts • GLM", 300},
    {36, L"Air quality", 36, 2, L"CAMS / Open-Meteo", 3600},
    {37, L"Weather radar", 37, 2, L"RainViewer", 900},
    {38, L"Volcanoes", 38, 2, L"USGS HANS", 3600},
    {39, L"Ocean buoys", 39, 2, L"NOAA NDBC", 3600},
    {40, L"Tides", 40, 2, L"NOAA CO-OPS", 21600},
    {41, L"Weather alerts", 41, 2, L"NWS USA", 600},
    {42, L"Radiation", 42, 2, L"BfS Germany / CSV", 3600},
    {43, L"ISS visibility", 43, 1, L"CelesTrak / SGP4", 1800},
    {44, L"Moon", 44, 1, L"Astronomy Engine", 300},
    {45, L"Sun", 44, 1, L"Astronomy Engine", 300},
    {46, L"Planets", 44, 1, L"Astronomy Engine", 300},
    {47, L"Asteroids", 47, 1, L"NASA JPL CAD", 21600},
    {48, L"Meteor showers", 44, 1, L"IMO • estimate", 300},
    {49, L"Starlink trains", 43, 1, L"CelesTrak / SGP4", 1800},
    {50, L"Day and night", 44, 1, L"Natural Earth", 300},
    {51, L"Reentries", 51, 1, L"SIS / CSV", 21600},
    {52, L"Voyager", 52, 1, L"NASA JPL Horizons", 86400},
    {53, L"Deep Space Network", 53, 1, L"NASA / JPL", 300},
    {54, L"Juno dashboard", 54, 1, L"NASA / JPL", 86400},
    {55, L"Space stations", 55, 1, L"CelesTrak / SGP4", 1},
    {56, L"Star chart", 56, 1, L"Astronomy Engine / D3-Celestial", 60},
    {57, L"GPU memory", 57, 3, L"Windows / NVML", 2},
    {58, L"GPU power", 57, 7, L"NVML / WMI", 2},
    {59, L"CPU power", 57, 7, L"Hardware Monitor", 2},
    {60, L"Disk activity", 57, 3, L"Windows PDH", 2},
    {61, L"Drive health", 61, 3, L"Windows storage", 3600},
    {62, L"Network latency", 62, 3, L"", 15},
    {63, L"Connectivity", 57, 3, L"Windows NLM", 2},
    {64, L"Top processes", 64, 3, L"Windows", 5},
    {65, L"Audio spectrum", 65, 3, L"WASAPI • FFT", 1},
    {66, L"Battery health", 61, 7, L"Windows battery", 3600},
    {67, L"Local inference", 67, 3, L"Ollama / ComfyUI", 10},
    {68, L"UPS telemetry", 68, 7, L"NUT / Windows", 60},
    {69, L"Quake count", 32, 4, L"USGS • 24H", 300},
    {70, L"World flights", 70, 4, L"", 900},
    {71, L"Above horizon", 43, 4, L"CelesTrak", 1800},
    {72, L"Internet outages", 72, 8, L"IODA", 1800},
    {73, L"Subsea cables", 73, 4, L"TeleGeography", 86400},
    {74, L"Grid load", 74, 7, L"California ISO", 900},
    {75, L"Renewables", 74, 7, L"California ISO", 900},
    {76, L"Reservoirs", 76, 4, L"California DWR", 21600},
    {77, L"Passenger trains", 77, 5, L"Amtraker • USA", 300},
    {78, L"Highway traffic", 78, 5, L"CHP USA", 600},
    {79, L"Mountain peaks", 79, 5, L"GeoNames USA", 86400},
    {80, L"Fire lookouts", 79, 5, L"GeoNames USA", 86400},
    {81, L"Snowpack", 81, 5, L"Open-Meteo", 3600},
    {82, L"Air pressure", 81, 5, L"Open-Meteo", 3600},
    {83, L"Weather stations", 84, 5, L"NOAA AWC", 1800},
    {84, L"Airport weather", 84, 5, L"NOAA METAR", 1800},
    {85, L"24-hour clock", 85, 6, L"Windows", 1},
    {86, L"Julian date", 85, 6, L"UTC", 1},
    {87, L"GPS week", 85, 6, L"GPS", 1},
    {88, L"Sidereal time", 85, 6, L"LST", 1},
    {89, L"Grid locator", 85, 6, L"Maidenhead", 1},
    {90, L"Magnetic north", 85, 6, L"WMM 2025", 1},
    {91, L"Coordinates", 85, 6, L"WGS84", 1},
    {92, L"Antipode", 85, 6, L"Great circle", 1},
    {93, L"World clocks", 85, 6, L"Windows zones", 1},
    {94, L"Event history", 94, 6, L"HUD", 1},
    {95, L"PC power", 57, 7, L"PC sensors / Shelly", 2},
    {96, L"Energy consumption", 57, 7, L"Sampled power", 2},
    {97, L"Electricity cost", 57, 7, L"Local rate", 2},
    {98, L"Smart plug", 57, 7, L"Shelly Gen2+", 15},
    {99, L"Generation mix", 74, 7, L"California ISO", 900},
    {100, L"Grid capacity", 74, 7, L"California ISO", 900},
    {101, L"Grid forecast", 74, 7, L"California ISO", 900},
    {102, L"Power plants", 102, 7, L"WRI 2021", 86400},
    {103, L"Solar potential", 81, 7, L"Open-Meteo", 3600},
    {104, L"Flight restrictions", 104, 9, L"FAA TFR", 300},
    {105, L"Cruise ships", 105, 9, L"Open Waters AIS", 300},
};

const int kCategoryModes[10] = {5, 6, 7, 2, 8, 9, 10, 11, 3, 4};

const MetricInfo* findMetricInfo(Metric id) {
    if (!isCatalogue(id)) return nullptr;
    return &kMetricCatalogue[id - kFirstCatalogueMetric];
}

const MetricInfo* findGroupInfo(FetchGroup group) {
    const MetricInfo* info = findMetricInfo(group);
    return info && info->group == group ? info : nullptr;
}

const wchar_t* metricName(Metric id) {
    if (isBuiltin(id)) return kBuiltinNames[id];
    if (const MetricInfo* info = findMetricInfo(id)) return info->name;
    return L"";
}

bool isLocalSource(FetchGroup group) {
    switch (group) {
        case 57: case 61: case 62: case 64: case 65: case 67: case 68: return true;
        default: return false;
    }
}

std::wstring catalogueSourceLabel(const MetricInfo& info) {
    if (info.id == 62) return std::wstring(L"ICMP \u2022 ") + resolverAddressV4();
    if (info.id == 70) return worldFlightsDomain();
    return info.source;
}

}  // namespace hud
