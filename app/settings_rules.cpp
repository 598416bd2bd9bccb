#include "app/settings_rules.h"

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cwchar>
#include <cwctype>

#include "app/settings_ids.h"
#include "core/metric.h"
#include "core/mul_div.h"
#include "core/net_address.h"
#include "core/panel_grid.h"
#include "core/system_time.h"
#include "core/text.h"
#include "core/translation.h"

namespace hud {

const wchar_t* const kSettingsTabNames[7] = {L"General",  L"Readings",   L"Location", L"Launches",
                                             L"Aircraft", L"Satellites", L"Marine"};

const int kScaleChoices[9] = {75, 90, 100, 110, 125, 130, 150, 175, 200};
const int kPaceChoices[10] = {4, 5, 10, 15, 20, 30, 45, 60, 120, 300};
const int kLaunchRadiusChoices[6] = {100, 250, 500, 750, 1000, 2000};

int scaleForDpi(int length, int dpi) { return mulDiv(length, dpi, 96); }

ControlBox designToClient(int x, int y, int width, int height, int clientWidth, int clientHeight, int dpi) {
    const int left = mulDiv(x, clientWidth, kDesignWidth);
    const int right = mulDiv(x + width, clientWidth, kDesignWidth);
    return {left, mulDiv(y, clientHeight, kDesignHeight), right - left, scaleForDpi(height, dpi)};
}

SettingsPlacement placeSettingsWindow(const ScreenRect& workArea, int frameWidth, int frameHeight, int dpi) {
    auto clampSide = [&](int available, int low, int high) {
        return std::max(scaleForDpi(low, dpi), std::min(scaleForDpi(high, dpi), available));
    };
    SettingsPlacement placement;
    placement.clientWidth = clampSide(workArea.width() - frameWidth, 460, 700);
    placement.clientHeight = clampSide(workArea.height() - frameHeight, 540, 584);
    const int width = placement.clientWidth + frameWidth;
    const int height = placement.clientHeight + frameHeight;
    auto offset = [](int free) { return free >= 2 ? free / 2 : 0; };
    const int x = workArea.left + offset(workArea.width() - width);
    const int y = workArea.top + offset(workArea.height() - height);
    placement.window = {x, y, x + width, y + height};
    return placement;
}

ItemKind settingsItemKind(int id) {
    if (id >= kIdFirstTab && id <= kIdLastTab) return ItemKind::Tab;
    if (id >= kIdFirstSectionButton && id <= kIdLastSectionButton) return ItemKind::SectionButton;
    if (id >= kIdFirstSectionHeader && id <= kIdRepeaterHeader) return ItemKind::SectionHeader;
    if ((id >= 115 && id <= 119) || (id >= 130 && id <= 132) || (id >= 136 && id <= 138) || (id >= 144 && id <= 150) ||
        id == 154 || id == 155 || id == 158 || (id >= kIdFirstRadioMode && id <= kIdLastRadioBand) ||
        (id >= kIdFirstReading && id <= 599))
        return ItemKind::Switch;
    if (id == kIdCelsius || id == kIdFahrenheit) return ItemKind::UnitButton;
    if (id == kIdDone || id == kIdSearch) return ItemKind::PrimaryButton;
    if (id == kIdColor) return ItemKind::ColorSwatch;
    return ItemKind::OtherButton;
}

namespace {

// The flag a switch stands for (const or not); null for other ids.
template <typename ConfigRef>
auto flagOf(ConfigRef& config, int id) -> decltype(&config.shuffle) {
    switch (id) {
        case kIdShuffle: return &config.shuffle;
        case kIdAnimate: return &config.animate;
        case kIdClickThrough: return &config.clickThrough;
        case kIdMeter: return &config.meter;
        case kIdGraph: return &config.graph;
        case kIdLaunches: return &config.launches;
        case kIdSpaceXOnly: return &config.spaceXOnly;
        case kIdHideEmptyLaunches: return &config.hideEmptyLaunches;
        case kIdDecorativeJapanese: return &config.decorativeJapanese;
        case kIdNowPlaying: return &config.nowPlaying;
        case kIdHideStarlink: return &config.hideStarlink;
        case kIdHideNorad: return &config.hideNorad;
        case kIdPublicIp: return &config.publicIp;
        case kIdAircraftMap: return &config.aircraftMap;
        case kIdSatelliteMap: return &config.satelliteMap;
        case kIdMarineMap: return &config.marineMap;
        case kIdHideStationary: return &config.hideStationary;
        case kIdEventPriority: return &config.eventPriority;
        case kIdSounds: return &config.instrumentTones;
        case kIdUseUtc: return &config.useUtc;
        default: return nullptr;
    }
}

// The bit set and bit of a repeater filter switch; null for other ids.
template <typename ConfigRef>
auto radioBitsOf(ConfigRef& config, int id, int& bit) -> decltype(&config.radioModes) {
    if (id >= kIdFirstRadioMode && id < kIdFirstRadioBand) {
        bit = 1 << (id - kIdFirstRadioMode);
        return &config.radioModes;
    }
    if (id >= kIdFirstRadioBand && id <= kIdLastRadioBand) {
        bit = 1 << (id - kIdFirstRadioBand);
        return &config.radioBands;
    }
    return nullptr;
}

}  // namespace

bool settingIsOn(const Config& config, int id, bool runAtStartup, bool readingsPage) {
    if (readingsPage && !config.controlEnabled(id)) return false;
    if (id == kIdCelsius) return !config.fahrenheit;
    if (id == kIdFahrenheit) return config.fahrenheit;
    if (id == kIdRunAtStartup) return runAtStartup;
    if (id == kIdPublicIp) return config.publicIp && config.isEnabled(kNetworkAdapter);
    if (id >= kIdFirstReading && id <= kIdFirstReading + static_cast<int>(kLastCatalogueMetric))
        return config.isEnabled(static_cast<Metric>(id - kIdFirstReading));
    int bit = 0;
    if (const int* bits = radioBitsOf(config, id, bit)) return (*bits & bit) != 0;
    if (const bool* flag = flagOf(config, id)) return *flag;
    return false;
}

bool toggleSetting(Config& config, int id) {
    if (id >= kIdFirstReading && id < kIdFirstReading + static_cast<int>(kBuiltinCount)) {
        config.readings ^= 1u << (id - kIdFirstReading);
        return true;
    }
    if (id >= kIdFirstReading + static_cast<int>(kFirstCatalogueMetric) &&
        id <= kIdFirstReading + static_cast<int>(kLastCatalogueMetric)) {
        config.instruments.flip(static_cast<size_t>(id - kIdFirstReading));
        return true;
    }
    int bit = 0;
    if (int* bits = radioBitsOf(config, id, bit)) {
        if ((*bits & bit) && (*bits & ~bit) == 0) return false;  // the last filter stays set
        *bits ^= bit;
        return true;
    }
    if (bool* flag = flagOf(config, id)) {
        *flag = !*flag;
        return true;
    }
    return false;
}

ReadingsLayout layoutReadingsPanel(int panelWidth, int dpi, bool useUtc) {
    auto p = [dpi](int length) { return scaleForDpi(length, dpi); };
    const int width = panelWidth - p(9);
    const int gap = p(10);
    const int half = (width - gap) / 2;
    const int showWidth = std::min(p(66), half / 3);
    ReadingsLayout layout;
    int y = 0;
    auto add = [&](int id, PanelItemKind kind, const wchar_t* caption, ControlBox box, bool translated = true) {
        layout.items.push_back({id, kind, caption, translated, box});
    };
    auto builtinId = [](Metric m) { return kIdFirstReading + static_cast<int>(m); };
    auto header = [&](int section) {
        layout.sectionTops.push_back(y);
        add(kIdFirstSectionHeader + section, PanelItemKind::SectionHeader, kReadingModeNames[section + 1],
            {0, y, width, p(26)});
        y += p(32);
    };
    auto pair = [&](int leftId, const wchar_t* leftCaption, int rightId, const wchar_t* rightCaption) {
        add(leftId, PanelItemKind::Switch, leftCaption, {0, y, half, p(30)});
        add(rightId, PanelItemKind::Switch, rightCaption, {half + gap, y, half, p(30)});
        y += p(36);
    };
    auto builtinPair = [&](Metric left, Metric right) {
        pair(builtinId(left), kBuiltinNames[left], builtinId(right), kBuiltinNames[right]);
    };
    auto full = [&](int id, const wchar_t* caption) {
        add(id, PanelItemKind::Switch, caption, {0, y, width, p(30)});
        y += p(36);
    };
    auto catalogueRow = [&](const MetricInfo& info) {
        const int m = static_cast<int>(info.id);
        add(kIdFirstReading + m, PanelItemKind::Switch, info.name, {0, y, half, p(30)});
        add(kIdFirstReadingStatus + m, PanelItemKind::StatusLabel, L"", {half + gap, y, half - showWidth - gap, p(30)},
            false);
        add(kIdFirstShow + m, PanelItemKind::ShowButton, L"Show", {width - showWidth, y, showWidth, p(30)});
        y += p(36);
    };
    auto category = [&](uint32_t n, bool skipEnergyLead = false) {
        for (const MetricInfo& info : kMetricCatalogue) {
            if (info.category != n) continue;
            if (skipEnergyLead && info.id >= kPcPower && info.id <= kSmartPlug) continue;
            catalogueRow(info);
        }
    };

    header(0);  // System
    builtinPair(kCpuLoad, kMemory);
    builtinPair(kGpuLoad, kLocalDrives);
    builtinPair(kSystemInfo, kProcesses);
    builtinPair(kVolume, kIdleTime);
    pair(kIdNowPlaying, L"Now playing", builtinId(kBattery), L"Battery");
    pair(kIdMeter, L"Segment meter", kIdGraph, L"History graph");

    header(1);  // Hardware
    builtinPair(kPcTemperatures, kFanSpeeds);
    category(3);

    header(2);  // Network
    builtinPair(kDownload, kUpload);
    pair(builtinId(kNetworkAdapter), L"Network adapter", kIdPublicIp, L"Public IP");
    category(8);

    header(3);  // Traffic
    builtinPair(kFlightGrid, kMarineTraffic);
    pair(kIdAircraftMap, L"Flight map", kIdMarineMap, L"Marine map");
    full(kIdHideStationary, L"Hide stationary vessels");
    category(9);

    header(4);  // Radio
    category(0);
    add(kIdRepeaterHeader, PanelItemKind::SectionHeader, L"Repeater filters", {0, y, width, p(26)});
    y += p(30);
    {
        static const wchar_t* const kFilters[7] = {L"FM", L"DMR", L"D-STAR", L"Fusion", L"2 m", L"70 cm", L"Other"};
        const int column = (width + p(6)) / 4;
        for (int i = 0; i < 7; ++i)
            add(kIdFirstRadioMode + i, PanelItemKind::Switch, kFilters[i],
                {column * (i % 4), y + p(36) * (i / 4), column - p(6), p(30)}, i == 6);
        y += p(72);
    }

    header(5);  // Space
    pair(kIdLaunches, L"Rocket launches", builtinId(kSatelliteGrid), L"Satellite grid");
    pair(kIdHideStarlink, L"Hide Starlink", kIdHideNorad, L"Hide NORAD-only satellites");
    full(kIdSatelliteMap, L"Ground map with cities");
    category(1);
    full(kIdSpaceXOnly, L"SpaceX only");
    full(kIdHideEmptyLaunches, L"Hide strip when no launches match");

    header(6);  // Environment
    builtinPair(kWeather, kWeeklyForecast);
    category(2);

    header(7);  // Global
    category(4);

    header(8);  // Local
    category(5);

    header(9);  // Time and place
    pair(builtinId(kLocalClock), useUtc ? L"UTC clock" : L"Local clock", builtinId(kDate), L"Date");
    pair(builtinId(kUptime), L"Uptime", kIdDecorativeJapanese, L"Decorative Japanese text");
    category(6);

    header(10);  // Energy
    {
        const int plugX = half + gap;
        const int plugWidth = half - p(86) - gap;
        add(-1, PanelItemKind::Label, L"Rate (USD/kWh)", {0, y, half, p(21)});
        add(kIdEnergyRate, PanelItemKind::Field, L"", {0, y + p(23), half, p(28)}, false);
        add(-1, PanelItemKind::Label, L"Shelly IPv4", {plugX, y, plugWidth, p(21)}, false);
        add(kIdPlugAddress, PanelItemKind::Field, L"", {plugX, y + p(23), plugWidth, p(28)}, false);
        add(kIdApplyEnergy, PanelItemKind::Button, L"Apply", {width - p(86), y + p(22), p(86), p(30)});
        y += p(62);
    }
    for (Metric m : {kPcPower, kEnergyConsumption, kElectricityCost, kSmartPlug}) catalogueRow(*findMetricInfo(m));
    category(7, true);

    layout.height = y;
    return layout;
}

int readingsScrollMax(int panelHeight, const ReadingsLayout& layout) {
    const int lastTop = layout.sectionTops.empty() ? 0 : layout.sectionTops.back();
    return std::max(panelHeight + lastTop, layout.height) - 1;
}

int sectionAtPosition(const std::vector<int>& sectionTops, int position) {
    int section = 0;
    for (size_t i = 0; i < sectionTops.size(); ++i)
        if (sectionTops[i] <= position) section = static_cast<int>(i);
    return section;
}

int wheelScrollPixels(int& rest, int delta, int dpi) {
    rest += delta;
    const int notches = rest / WHEEL_DELTA;
    rest -= notches * WHEEL_DELTA;
    return -notches * scaleForDpi(108, dpi);
}

int scrollBarTarget(int code, int position, int trackPosition, int page, int maximum, int dpi) {
    const int line = scaleForDpi(36, dpi);
    switch (code) {
        case SB_LINEUP: return position - line;
        case SB_LINEDOWN: return position + line;
        case SB_PAGEUP: return position - (page - line);
        case SB_PAGEDOWN: return position + (page - line);
        case SB_TOP: return 0;
        case SB_BOTTOM: return maximum;
        case SB_THUMBPOSITION:
        case SB_THUMBTRACK: return trackPosition;
        default: return -1;
    }
}

int keepVisibleTarget(int childTop, int childBottom, int panelHeight, int scrollPos, int dpi) {
    const int margin = scaleForDpi(3, dpi);
    if (childTop < 0) return childTop + scrollPos - margin;
    if (childBottom > panelHeight) return childBottom + scrollPos - panelHeight + margin;
    return -1;
}

std::wstring percentText(int value) { return formatWide(L"%d%%", value); }

namespace {

std::wstring gridText(int wanted, int fitted, int pixels) {
    if (wanted == fitted) return formatWide(L"%d\u00D7  \u00B7  %d px", wanted, pixels);
    return formatWide(L"%d\u00D7 \u2192 %d\u00D7 \u00B7 %d px", wanted, fitted, pixels);
}

}  // namespace

std::wstring gridWidthText(const Config& config, const MonitorEntry* monitor) {
    if (!monitor) return {};
    const PanelGrid grid = computeGrid(*monitor, config);
    return gridText(config.columns, grid.columns, grid.columns * grid.tileWidth);
}

std::wstring gridHeightText(const Config& config, const MonitorEntry* monitor) {
    if (!monitor) return {};
    const PanelGrid grid = computeGrid(*monitor, config);
    const int columns = std::max(grid.columns, 1);
    const int extent = grid.rows == 1 ? kSingleRowBoardUnits
                                      : std::max(grid.rows - 1, (columns + 3) / columns) * kSeparatorUnits +
                                            grid.rows * kTileRowUnits + kTopMarginUnits;
    return gridText(config.rows, grid.rows, mulDiv(extent, grid.tileWidth, kDesignTileWidth));
}

std::wstring paceText(const Config& config, int seconds) {
    if (seconds == 4) return translateToString(config, L"~4 s per shuffle (original)");
    if (seconds < 60) return formatWide(translate(config, L"~%d s per shuffle"), seconds);
    return formatWide(translate(config, L"~%d min per shuffle"), seconds / 60);
}

std::wstring placeText(const Place& place) { return place.name + place.region; }

std::wstring catalogueStatusText(const Config& config, Metric metric, const std::wstring& status) {
    if (!config.isEnabled(metric)) return translateToString(config, L"Off");
    if (metric == kElectricityCost && config.energyRate == 0) return translateToString(config, L"Set rate");
    if (metric == kSmartPlug && config.plugIp.empty()) return translateToString(config, L"Set plug IP");
    if (!status.empty()) return status;
    const MetricInfo* info = findMetricInfo(metric);
    return info ? catalogueSourceLabel(*info) : std::wstring();
}

std::wstring readingsHintText(const Config& config) {
    if (!config.anyEnabled())
        return translateToString(
            config, L"All off. \u201CTurn all on\u201D includes network probes, audio analysis and app names.");
    if (config.operationMode != kModeAuto)
        return translateToString(
            config, L"Select a mode again to reset it. Auto turns on all readings, including optional inputs.");
    return {};
}

std::wstring allReadingsText(const Config& config) {
    return translateToString(config, config.anyEnabled() ? L"Clear all" : L"Turn all on");
}

std::wstring forecastStatusText(const Config& config, const std::wstring& forecastStatus, Seconds1601 forecastTime) {
    if (!(config.readings & (builtinBit(kWeather) | builtinBit(kWeeklyForecast))))
        return translateToString(config, L"Weather is off.");
    if (!forecastStatus.empty()) return translateToString(config, forecastStatus.c_str());
    if (!forecastTime) return {};
    const SYSTEMTIME shown = toDisplayTime(config, forecastTime);
    return formatWide(
        translate(config,
                  L"Forecast updated at %02d:%02d. Hourly updates. Rain shows each day's highest hourly chance."),
        static_cast<int>(shown.wHour), static_cast<int>(shown.wMinute));
}

std::wstring locationStatusText(const Config& config, bool searchPending, const std::wstring& searchStatus,
                                const std::wstring& forecastStatus, Seconds1601 forecastTime) {
    if (searchPending) return translateToString(config, L"Looking up cities…");
    if (!searchStatus.empty()) return translateToString(config, searchStatus.c_str());
    return forecastStatusText(config, forecastStatus, forecastTime);
}

std::wstring trackerStatusText(const Config& config, bool trackerOn, const std::wstring& status) {
    return trackerOn ? status : translateToString(config, L"Tracker off.");
}

namespace {

std::wstring trimmed(std::wstring text) {
    const size_t first = text.find_first_not_of(L" \t\r\n");
    if (first == std::wstring::npos) return {};
    const size_t last = text.find_last_not_of(L" \t\r\n");
    return text.substr(first, last - first + 1);
}

// A plain decimal number (digits, one point, an optional exponent) that parses completely.
bool parseRate(const std::wstring& text, double& value) {
    if (text.empty()) return false;
    for (wchar_t c : text)
        if (!(std::iswdigit(c) || c == L'.' || c == L'e' || c == L'E' || c == L'+' || c == L'-')) return false;
    wchar_t* end = nullptr;
    value = std::wcstod(text.c_str(), &end);
    return end == text.c_str() + text.size() && std::isfinite(value);
}

}  // namespace

EnergyInput checkEnergyInput(std::wstring rateText, std::wstring plugText) {
    std::replace(rateText.begin(), rateText.end(), L',', L'.');
    rateText = trimmed(std::move(rateText));
    plugText = trimmed(std::move(plugText));
    EnergyInput input;
    if (!rateText.empty()) {
        double rate = 0;
        if (!parseRate(rateText, rate) || !(rate > 0 && rate <= 1000)) {
            input.error = EnergyInputError::Rate;
            return input;
        }
        input.rate = rate;
    }
    if (!plugText.empty() && !isPrivateIpv4(plugText)) {
        input.error = EnergyInputError::PlugAddress;
        return input;
    }
    input.plugIp = std::move(plugText);
    return input;
}

void applyEnergyInput(Config& config, const EnergyInput& input) {
    if (input.rate != config.energyRate) config.instruments.set(kElectricityCost, input.rate > 0);
    if (input.plugIp != config.plugIp) config.instruments.set(kSmartPlug, !input.plugIp.empty());
    config.energyRate = input.rate;
    config.plugIp = input.plugIp;
}

std::wstring energyRateText(double rate) { return rate == 0 ? std::wstring() : formatWide(L"%.8g", rate); }

double shrinkFactor(int textWidth, int availableWidth, int margin) {
    if (textWidth <= 0 || availableWidth <= 0 || textWidth <= availableWidth - margin) return 1.0;
    return std::min(1.0, static_cast<double>(availableWidth) / textWidth);
}

const wchar_t* vesselDataProviderLink() { return L""; }

}  // namespace hud
