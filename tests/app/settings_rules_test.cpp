#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <map>
#include <set>

#include "app/settings_ids.h"
#include "app/settings_rules.h"
#include "core/metric.h"
#include "core/translation.h"

namespace hud {
namespace {

bool isTableKey(const wchar_t* text) { return translate(1, text) != text; }

}  // namespace

TEST(SettingsRules, WindowPlacementClampsAndCentres) {
    // Large work area: the maximum client size, centred.
    SettingsPlacement big = placeSettingsWindow({0, 0, 1920, 1040}, 16, 39, 96);
    EXPECT_EQ(big.clientWidth, 700);
    EXPECT_EQ(big.clientHeight, 584);
    EXPECT_EQ(big.window, (ScreenRect{602, 208, 602 + 716, 208 + 623}));
    // 800 x 500: the minimum height wins, the window sits at the area's top edge.
    SettingsPlacement low = placeSettingsWindow({100, 50, 900, 550}, 16, 39, 96);
    EXPECT_EQ(low.clientWidth, 700);
    EXPECT_EQ(low.clientHeight, 540);
    EXPECT_EQ(low.window.top, 50);
    EXPECT_EQ(low.window.left, 100 + (800 - 716) / 2);
    // One pixel to spare is no centring.
    SettingsPlacement tight = placeSettingsWindow({0, 0, 717, 700}, 16, 39, 96);
    EXPECT_EQ(tight.window.left, 0);
    // 144 dpi scales both limits.
    SettingsPlacement scaled = placeSettingsWindow({0, 0, 3000, 2000}, 24, 58, 144);
    EXPECT_EQ(scaled.clientWidth, 1050);
    EXPECT_EQ(scaled.clientHeight, 876);
}

TEST(SettingsRules, DesignSpaceToClientPixels) {
    EXPECT_EQ(designToClient(20, 58, 155, 22, 460, 540, 96), (ControlBox{20, 58, 155, 22}));
    // x and width follow the client width, y the client height, the height only the dpi.
    EXPECT_EQ(designToClient(20, 58, 155, 22, 700, 584, 96), (ControlBox{30, 63, 236, 22}));
    EXPECT_EQ(designToClient(20, 58, 155, 22, 1050, 876, 144), (ControlBox{46, 94, 353, 33}));
}

TEST(SettingsRules, EnergyInputIsCheckedBeforeAnythingIsStored) {
    struct Case {
        const wchar_t* rate;
        const wchar_t* plug;
        EnergyInputError error;
        double value;
    };
    for (const Case& c : {Case{L"0,25", L"", EnergyInputError::None, 0.25},
                          {L"", L"", EnergyInputError::None, 0},
                          {L" 1000 ", L"", EnergyInputError::None, 1000},
                          {L"1e2", L"", EnergyInputError::None, 100},
                          {L"0", L"", EnergyInputError::Rate, 0},
                          {L"1001", L"", EnergyInputError::Rate, 0},
                          {L"-1", L"", EnergyInputError::Rate, 0},
                          {L"0.2.5", L"", EnergyInputError::Rate, 0},
                          {L"0x10", L"", EnergyInputError::Rate, 0},
                          {L"inf", L"", EnergyInputError::Rate, 0},
                          {L"12 kWh", L"", EnergyInputError::Rate, 0},
                          {L"0.3", L"192.168.1.20", EnergyInputError::None, 0.3},
                          {L"0.3", L"8.8.8.8", EnergyInputError::PlugAddress, 0},
                          {L"0.3", L"192.168.001.020", EnergyInputError::PlugAddress, 0},
                          {L"bad", L"8.8.8.8", EnergyInputError::Rate, 0}}) {
        EnergyInput input = checkEnergyInput(c.rate, c.plug);
        EXPECT_EQ(input.error, c.error) << c.rate << " " << c.plug;
        if (c.error == EnergyInputError::None) {
            EXPECT_DOUBLE_EQ(input.rate, c.value) << c.rate;
        }
    }

    Config config;
    ASSERT_FALSE(config.isEnabled(kElectricityCost));
    ASSERT_FALSE(config.isEnabled(kSmartPlug));
    applyEnergyInput(config, checkEnergyInput(L"0,25", L"192.168.1.20"));
    EXPECT_DOUBLE_EQ(config.energyRate, 0.25);
    EXPECT_EQ(config.plugIp, L"192.168.1.20");
    EXPECT_TRUE(config.isEnabled(kElectricityCost));
    EXPECT_TRUE(config.isEnabled(kSmartPlug));
    // Unchanged values leave the readings as the user set them.
    config.instruments.reset(kElectricityCost);
    applyEnergyInput(config, checkEnergyInput(L"0.25", L"192.168.1.20"));
    EXPECT_FALSE(config.isEnabled(kElectricityCost));
    // Clearing both switches both off.
    config.instruments.set(kElectricityCost);
    applyEnergyInput(config, checkEnergyInput(L"", L""));
    EXPECT_EQ(config.energyRate, 0);
    EXPECT_FALSE(config.isEnabled(kElectricityCost));
    EXPECT_FALSE(config.isEnabled(kSmartPlug));
    EXPECT_EQ(energyRateText(0), L"");
    EXPECT_EQ(energyRateText(0.123456789), L"0.12345679");
}

TEST(SettingsRules, SwitchesToggleTheirSetting) {
    Config config;
    EXPECT_TRUE(toggleSetting(config, kIdShuffle));
    EXPECT_FALSE(config.shuffle);
    EXPECT_TRUE(toggleSetting(config, kIdSounds));
    EXPECT_TRUE(config.instrumentTones);
    EXPECT_TRUE(toggleSetting(config, readingSwitchId(kBattery)));
    EXPECT_TRUE(config.isEnabled(kBattery));
    EXPECT_TRUE(toggleSetting(config, readingSwitchId(kCruiseShips)));
    EXPECT_FALSE(config.isEnabled(kCruiseShips));
    EXPECT_FALSE(toggleSetting(config, readingSwitchId(kNoMetric)));
    EXPECT_FALSE(toggleSetting(config, kIdRunAtStartup));
    EXPECT_FALSE(toggleSetting(config, kIdCelsius));

    // Repeater filters: the last set mode or band stays set.
    config.radioBands = 2;
    EXPECT_FALSE(toggleSetting(config, kIdFirstRadioBand + 1));
    EXPECT_EQ(config.radioBands, 2);
    EXPECT_TRUE(toggleSetting(config, kIdFirstRadioBand + 2));
    EXPECT_EQ(config.radioBands, 6);
    EXPECT_TRUE(toggleSetting(config, kIdFirstRadioBand + 1));
    EXPECT_EQ(config.radioBands, 4);
    config.radioModes = 15;
    EXPECT_TRUE(toggleSetting(config, kIdFirstRadioMode + 3));
    EXPECT_EQ(config.radioModes, 7);
}

TEST(SettingsRules, SwitchStatesAndParentReadings) {
    Config config;
    EXPECT_TRUE(settingIsOn(config, kIdCelsius, false, false));
    EXPECT_FALSE(settingIsOn(config, kIdFahrenheit, false, false));
    EXPECT_TRUE(settingIsOn(config, kIdRunAtStartup, true, false));
    EXPECT_TRUE(settingIsOn(config, kIdPublicIp, false, true));
    config.readings &= ~(1u << kNetworkAdapter);
    EXPECT_FALSE(config.controlEnabled(kIdPublicIp));
    EXPECT_FALSE(settingIsOn(config, kIdPublicIp, false, false));  // needs the adapter reading anywhere

    // A dependent control reads off on the Readings page only.
    config.readings &= ~(1u << kSatelliteGrid);
    config.hideStarlink = true;
    EXPECT_TRUE(settingIsOn(config, kIdHideStarlink, false, false));
    EXPECT_FALSE(settingIsOn(config, kIdHideStarlink, false, true));

    struct Case {
        int id;
        Metric parent;
    };
    for (Case c : {Case{kIdAircraftMap, kFlightGrid},
                   {kIdMarineMap, kMarineTraffic},
                   {kIdHideStationary, kMarineTraffic},
                   {kIdHideNorad, kSatelliteGrid},
                   {kIdSatelliteMap, kSatelliteGrid},
                   {kIdFirstRadioMode, kHamRepeaters},
                   {kIdLastRadioBand, kHamRepeaters}}) {
        Config on;
        EXPECT_TRUE(on.controlEnabled(c.id)) << c.id;
        if (isBuiltin(c.parent))
            on.readings &= ~(1u << c.parent);
        else
            on.instruments.reset(c.parent);
        EXPECT_FALSE(on.controlEnabled(c.id)) << c.id;
    }
    config.launches = false;
    EXPECT_FALSE(config.controlEnabled(kIdSpaceXOnly));
    EXPECT_FALSE(config.controlEnabled(kIdHideEmptyLaunches));
    EXPECT_TRUE(config.controlEnabled(kIdShuffle));
    EXPECT_TRUE(settingIsOn(config, readingSwitchId(kCpuLoad), false, true));
}

TEST(SettingsRules, ItemKinds) {
    struct Case {
        int id;
        ItemKind kind;
    };
    for (Case c : {Case{100, ItemKind::Tab},       {106, ItemKind::Tab},           {107, ItemKind::PrimaryButton},
                   {123, ItemKind::PrimaryButton}, {108, ItemKind::ColorSwatch},   {120, ItemKind::UnitButton},
                   {115, ItemKind::Switch},        {137, ItemKind::Switch},        {150, ItemKind::Switch},
                   {151, ItemKind::OtherButton},   {158, ItemKind::Switch},        {157, ItemKind::OtherButton},
                   {170, ItemKind::SectionButton}, {190, ItemKind::SectionHeader}, {201, ItemKind::SectionHeader},
                   {233, ItemKind::Switch},        {400, ItemKind::Switch},        {505, ItemKind::Switch},
                   {623, ItemKind::OtherButton},   {161, ItemKind::OtherButton}}) {
        EXPECT_EQ(settingsItemKind(c.id), c.kind) << c.id;
    }
}

TEST(SettingsRules, ReadingsPanelHoldsEveryReadingOnce) {
    const int dpi = 96;
    const ReadingsLayout layout = layoutReadingsPanel(458, dpi, false);
    std::map<int, int> seen;
    for (const PanelItem& item : layout.items)
        if (item.id >= 0) ++seen[item.id];
    for (const auto& [id, count] : seen) EXPECT_EQ(count, 1) << id;
    for (Metric m = 0; m < kBuiltinCount; ++m) EXPECT_EQ(seen.count(readingSwitchId(m)), 1u) << m;
    for (const MetricInfo& info : kMetricCatalogue) {
        EXPECT_EQ(seen.count(readingSwitchId(info.id)), 1u) << info.id;
        EXPECT_EQ(seen.count(kIdFirstShow + static_cast<int>(info.id)), 1u) << info.id;
        EXPECT_EQ(seen.count(kIdFirstReadingStatus + static_cast<int>(info.id)), 1u) << info.id;
    }
    for (int id = kIdFirstRadioMode; id <= kIdLastRadioBand; ++id) EXPECT_EQ(seen.count(id), 1u) << id;

    // Eleven sections in order, every control inside the panel width, translated captions are keys.
    ASSERT_EQ(layout.sectionTops.size(), static_cast<size_t>(kReadingSectionCount));
    EXPECT_TRUE(std::is_sorted(layout.sectionTops.begin(), layout.sectionTops.end()));
    const int width = 458 - 9;
    for (const PanelItem& item : layout.items) {
        EXPECT_GE(item.box.x, 0) << item.id;
        EXPECT_LE(item.box.x + item.box.width, width) << item.id;
        if (item.translated) {
            EXPECT_TRUE(isTableKey(item.caption)) << item.id;
        }
    }
    EXPECT_GE(layout.height, layout.sectionTops.back());

    auto top = [&](int id) {
        for (const PanelItem& item : layout.items)
            if (item.id == id) return item.box.y;
        return -1;
    };
    // The Space section's catalogue rows come before its two launch switches.
    EXPECT_LT(top(readingSwitchId(kStarChartReading)), top(kIdSpaceXOnly));
    EXPECT_LT(top(kIdSpaceXOnly), top(kIdHideEmptyLaunches));
    // Energy: the rate fields, then kPcPower to kSmartPlug, then the rest of the category in catalogue order.
    EXPECT_LT(top(kIdEnergyRate), top(readingSwitchId(kPcPower)));
    EXPECT_LT(top(readingSwitchId(kSmartPlug)), top(readingSwitchId(kGpuPower)));
    EXPECT_LT(top(readingSwitchId(kGpuPower)), top(readingSwitchId(kSolarPotential)));
    // A catalogue row: switch, status label and a Show button of min(66, half / 3) at the right edge.
    for (const PanelItem& item : layout.items) {
        if (item.id == kIdFirstShow + 23) {
            EXPECT_EQ(item.box, (ControlBox{width - 66, top(423), 66, 30}));
        }
    }

    // The time-and-place clock switch follows the UTC setting.
    for (const PanelItem& item : layoutReadingsPanel(458, dpi, true).items) {
        if (item.id == readingSwitchId(kLocalClock)) {
            EXPECT_STREQ(item.caption, L"UTC clock");
        }
    }
}

TEST(SettingsRules, TabAndSectionNamesAreTableKeys) {
    for (const wchar_t* name : kSettingsTabNames) EXPECT_TRUE(isTableKey(name)) << name;
    for (const wchar_t* name : kReadingModeNames) EXPECT_TRUE(isTableKey(name)) << name;
    for (Metric m = 0; m < kBuiltinCount; ++m) EXPECT_TRUE(isTableKey(kBuiltinNames[m])) << m;
}

TEST(SettingsRules, ScrollingRules) {
    ReadingsLayout layout;
    layout.sectionTops = {0, 300, 900};
    layout.height = 1100;
    EXPECT_EQ(readingsScrollMax(400, layout), 1299);  // the last section can reach the top
    layout.height = 1500;
    EXPECT_EQ(readingsScrollMax(400, layout), 1499);

    EXPECT_EQ(sectionAtPosition(layout.sectionTops, 0), 0);
    EXPECT_EQ(sectionAtPosition(layout.sectionTops, 299), 0);
    EXPECT_EQ(sectionAtPosition(layout.sectionTops, 300), 1);
    EXPECT_EQ(sectionAtPosition(layout.sectionTops, 5000), 2);
    EXPECT_EQ(sectionAtPosition({20, 40}, 0), 0);

    int rest = 0;
    EXPECT_EQ(wheelScrollPixels(rest, 60, 96), 0);
    EXPECT_EQ(wheelScrollPixels(rest, 60, 96), -108);
    EXPECT_EQ(rest, 0);
    EXPECT_EQ(wheelScrollPixels(rest, -240, 96), 216);
    EXPECT_EQ(wheelScrollPixels(rest, 130, 144), -162);
    EXPECT_EQ(rest, 10);

    EXPECT_EQ(keepVisibleTarget(-20, 10, 300, 500, 96), 477);
    EXPECT_EQ(keepVisibleTarget(280, 310, 300, 500, 96), 513);
    EXPECT_EQ(keepVisibleTarget(10, 40, 300, 500, 96), -1);

    EXPECT_EQ(scrollBarTarget(SB_LINEDOWN, 100, 0, 300, 999, 96), 136);
    EXPECT_EQ(scrollBarTarget(SB_PAGEUP, 500, 0, 300, 999, 96), 236);
    EXPECT_EQ(scrollBarTarget(SB_BOTTOM, 500, 0, 300, 999, 96), 999);
    EXPECT_EQ(scrollBarTarget(SB_THUMBTRACK, 500, 42, 300, 999, 96), 42);
    EXPECT_EQ(scrollBarTarget(SB_ENDSCROLL, 500, 42, 300, 999, 96), -1);
}

TEST(SettingsRules, GridSizeTexts) {
    MonitorEntry monitor;
    monitor.workArea = {0, 0, 700, 1000};
    Config config;
    config.scale = 100;
    config.columns = 3;
    config.rows = 1;
    EXPECT_EQ(gridWidthText(config, &monitor), L"3\u00D7 \u2192 2\u00D7 \u00B7 640 px");
    EXPECT_EQ(gridHeightText(config, &monitor), L"1\u00D7  \u00B7  275 px");
    config.columns = 2;
    config.rows = 3;
    EXPECT_EQ(gridWidthText(config, &monitor), L"2\u00D7  \u00B7  640 px");
    // Two columns and three rows: max(2, 2) separators of 50 plus 3 x 176 plus 8.
    EXPECT_EQ(gridHeightText(config, &monitor), L"3\u00D7  \u00B7  636 px");
    config.rows = 10;
    EXPECT_NE(gridHeightText(config, &monitor).find(L"10\u00D7 \u2192 4\u00D7"), std::wstring::npos);
    EXPECT_EQ(gridWidthText(config, nullptr), L"");
}

TEST(SettingsRules, StatusTexts) {
    Config config;
    EXPECT_EQ(paceText(config, 4), L"~4 s per shuffle (original)");
    EXPECT_EQ(paceText(config, 45), L"~45 s per shuffle");
    EXPECT_EQ(paceText(config, 300), L"~5 min per shuffle");
    EXPECT_EQ(percentText(85), L"85%");
    EXPECT_EQ(placeText({L"Paris", 48.85, 2.35, L", France"}), L"Paris, France");

    config.instruments.reset(kEarthquakes);
    EXPECT_EQ(catalogueStatusText(config, kEarthquakes, L"12:00  USGS"), L"Off");
    config.instruments.set(kEarthquakes);
    EXPECT_EQ(catalogueStatusText(config, kEarthquakes, L"12:00  USGS"), L"12:00  USGS");
    EXPECT_EQ(catalogueStatusText(config, kEarthquakes, L""), L"USGS \u2022 24H");
    config.instruments.set(kElectricityCost);
    config.instruments.set(kSmartPlug);
    EXPECT_EQ(catalogueStatusText(config, kElectricityCost, L"x"), L"Set rate");
    EXPECT_EQ(catalogueStatusText(config, kSmartPlug, L"x"), L"Set plug IP");

    EXPECT_EQ(readingsHintText(config), L"");
    config.selectMode(kModeSpace);
    EXPECT_NE(readingsHintText(config).find(L"Select a mode again"), std::wstring::npos);
    config.setAllReadings(false);
    EXPECT_NE(readingsHintText(config).find(L"All off."), std::wstring::npos);
    EXPECT_EQ(allReadingsText(config), L"Turn all on");

    Config weather;
    EXPECT_EQ(forecastStatusText(weather, L"", 0), L"");
    EXPECT_EQ(forecastStatusText(weather, L"Updating forecast…", 0), L"Updating forecast…");
    weather.useUtc = true;
    // 2024-05-01 09:07 UTC.
    const Seconds1601 time = 13359028020ull;
    EXPECT_EQ(forecastStatusText(weather, L"", time).substr(0, 25), L"Forecast updated at 09:07");
    weather.readings &= ~(builtinBit(kWeather) | builtinBit(kWeeklyForecast));
    EXPECT_EQ(forecastStatusText(weather, L"Updating forecast…", time), L"Weather is off.");

    // Stored English keys are shown in the interface language.
    Config german;
    german.language = 5;
    const std::wstring shortSearch = locationStatusText(german, false, L"Enter at least two characters.", L"", 0);
    EXPECT_EQ(shortSearch, translate(5, L"Enter at least two characters."));
    EXPECT_NE(shortSearch, L"Enter at least two characters.");
    EXPECT_EQ(locationStatusText(german, true, L"x", L"", 0), translate(5, L"Looking up cities…"));
    EXPECT_EQ(trackerStatusText(german, true, L"3 Flugzeuge"), L"3 Flugzeuge");
    EXPECT_EQ(trackerStatusText(german, false, L"3 Flugzeuge"), translate(5, L"Tracker off."));
}

TEST(SettingsRules, ShrinkToFit) {
    EXPECT_EQ(shrinkFactor(90, 100, 6), 1.0);
    EXPECT_EQ(shrinkFactor(94, 100, 6), 1.0);
    EXPECT_DOUBLE_EQ(shrinkFactor(200, 100, 6), 0.5);
    EXPECT_EQ(shrinkFactor(97, 100, 6), 1.0);  // over the margin but still inside
    EXPECT_EQ(shrinkFactor(0, 100, 6), 1.0);
}

}  // namespace hud
