#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "core/config_file.h"
#include "core/json_file.h"
#include "tests/support/temp_folder.h"

namespace hud {
namespace {

using test::readFileBytes;
using test::TempFolder;
using test::writeFileBytes;

picojson::object parseObject(const std::string& text) {
    picojson::value value;
    std::string error = picojson::parse(value, text);
    EXPECT_TRUE(error.empty()) << error << " in " << text;
    return value.is<picojson::object>() ? value.get<picojson::object>() : picojson::object{};
}

// The record after reading "{members}" over `start`.
Config readOver(const Config& start, const std::string& members) {
    Config config = start;
    readConfigObject(parseObject("{" + members + "}"), config);
    return config;
}

struct FlagField {
    const char* key;
    bool Config::*field;
};
const FlagField kFlags[] = {
    {"shuffle", &Config::shuffle},
    {"animate", &Config::animate},
    {"clickThrough", &Config::clickThrough},
    {"behindIcons", &Config::behindIcons},
    {"nowPlaying", &Config::nowPlaying},
    {"launches", &Config::launches},
    {"spaceXOnly", &Config::spaceXOnly},
    {"hideEmptyLaunches", &Config::hideEmptyLaunches},
    {"graph", &Config::graph},
    {"meter", &Config::meter},
    {"fahrenheit", &Config::fahrenheit},
    {"publicIp", &Config::publicIp},
    {"hideStarlink", &Config::hideStarlink},
    {"hideNorad", &Config::hideNorad},
    {"aircraftMap", &Config::aircraftMap},
    {"satelliteMap", &Config::satelliteMap},
    {"marineMap", &Config::marineMap},
    {"hideStationary", &Config::hideStationary},
    {"eventPriority", &Config::eventPriority},
    {"instrumentTones", &Config::instrumentTones},
    {"useUtc", &Config::useUtc},
};

// Every field away from its default, so that "keeps the value" and "falls back to the
// default" give different records.
Config unusualConfig() {
    Config c;
    c.energyRate = 0.2;
    c.plugIp = L"10.0.0.2";
    c.readings = 0x3FFFFF;
    c.instruments.reset(kTides);
    c.language = 2;
    c.decorativeJapanese = false;
    c.primaryBGR = 0x123456;
    c.brightness = 60;
    c.corner = 2;
    c.scale = 90;
    c.margin = 40;
    c.columns = 3;
    c.rows = 2;
    c.switchSeconds = 45;
    c.launchRadius = 1000;
    c.monitor = L"\\\\.\\DISPLAY9";
    c.radioModes = 3;
    c.radioBands = 2;
    c.place = Place{L"Lima", -12.05, -77.04, L", PE"};
    for (const FlagField& flag : kFlags) c.*flag.field = !(c.*flag.field);
    return c;
}

InstrumentSet allCatalogue() {
    Config config;
    config.setAllReadings(true);
    return config.instruments;
}

}  // namespace

TEST(ConfigRead, EmptyObjectKeepsOrResetsEachKeyAsItsRuleSays) {
    Config start = unusualConfig();
    Config expected = start;
    // Keys whose fallback is the default.
    expected.language = 0;
    expected.decorativeJapanese = true;
    expected.brightness = 100;
    expected.corner = 0;
    expected.scale = 125;
    expected.margin = 20;
    expected.columns = 1;
    expected.rows = 1;
    expected.switchSeconds = 20;
    expected.monitor.clear();
    expected.launchRadius = 500;
    expected.radioModes = 15;
    expected.radioBands = 7;
    // Everything else (readings, colour, rate, plug, flags, instruments, place) is kept.
    EXPECT_EQ(readOver(start, ""), expected);
}

TEST(ConfigRead, EveryKeyWithValidOutOfRangeAndWrongTypeValues) {
    using Edit = std::function<void(Config&)>;
    struct Case {
        std::string members;
        Edit edit;  // what changes against reading an empty object; none = the fallback applies
    };
    const std::string longName(130, 'm');
    std::vector<Case> cases = {
        {R"("language": "ja")", [](Config& c) { c.language = 1; }},
        {R"("language": "fr")", [](Config& c) { c.language = 6; }},
        {R"("language": "xx")", nullptr},
        {R"("language": 3)", nullptr},
        {R"("decorativeJapanese": false)", [](Config& c) { c.decorativeJapanese = false; }},
        {R"("decorativeJapanese": "no")", nullptr},
        {R"("readings": 341, "readingCount": 22)", [](Config& c) { c.readings = 341; }},
        {R"("readings": 5.9, "readingCount": 22)", [](Config& c) { c.readings = 5; }},  // truncated
        {R"("readings": 4194304, "readingCount": 22)", nullptr},
        {R"("readings": -1, "readingCount": 22)", nullptr},
        {R"("readings": "7", "readingCount": 22)", nullptr},
        {R"("primaryBGR": 11259375)", [](Config& c) { c.primaryBGR = 0xABCDEF; }},
        {R"("primaryBGR": 16777216)", nullptr},
        {R"("primaryBGR": -1)", nullptr},
        {R"("primaryBGR": "red")", nullptr},
        {R"("brightness": 55)", [](Config& c) { c.brightness = 55; }},
        {R"("brightness": 54.5)", [](Config& c) { c.brightness = 55; }},  // halves away from zero
        {R"("brightness": 20)", [](Config& c) { c.brightness = 20; }},
        {R"("brightness": 10)", nullptr},
        {R"("brightness": "55")", nullptr},
        {R"("corner": 3)", [](Config& c) { c.corner = 3; }},
        {R"("corner": 4)", nullptr},
        {R"("corner": true)", nullptr},
        {R"("scale": 150)", [](Config& c) { c.scale = 150; }},
        {R"("scale": 149.5)", [](Config& c) { c.scale = 150; }},
        {R"("scale": 74.5)", nullptr},  // the range applies before rounding
        {R"("scale": 120)", nullptr},
        {R"("scale": 250)", nullptr},
        {R"("scale": "150")", nullptr},
        {R"("margin": 120)", [](Config& c) { c.margin = 120; }},
        {R"("margin": 121)", nullptr},
        {R"("margin": null)", nullptr},
        {R"("columns": 10)", [](Config& c) { c.columns = 10; }},
        {R"("columns": 0)", nullptr},
        {R"("columns": "3")", nullptr},
        {R"("rows": 4)", [](Config& c) { c.rows = 4; }},
        {R"("rows": 11)", nullptr},
        {R"("rows": [4])", nullptr},
        {R"("switchSeconds": 300)", [](Config& c) { c.switchSeconds = 300; }},
        {R"("switchSeconds": 4)", [](Config& c) { c.switchSeconds = 4; }},
        {R"("switchSeconds": 25)", nullptr},
        {R"("switchSeconds": "5")", nullptr},
        {R"("monitor": "\\\\.\\DISPLAY2")", [](Config& c) { c.monitor = L"\\\\.\\DISPLAY2"; }},
        {"\"monitor\": \"" + longName + "\"", [](Config& c) { c.monitor = std::wstring(120, L'm'); }},
        {R"("monitor": 2)", nullptr},
        {R"("launchRadius": 2000)", [](Config& c) { c.launchRadius = 2000; }},
        {R"("launchRadius": 300)", nullptr},
        {R"("launchRadius": "2000")", nullptr},
        {R"("operationMode": 15, "explicitReadings": true)", [](Config& c) { c.operationMode = kModeHardware; }},
        {R"("operationMode": 6, "explicitReadings": true)", [](Config& c) { c.operationMode = kModeTraffic; }},
        {R"("operationMode": 16, "explicitReadings": true)", [](Config& c) { c.operationMode = kModeEnergy; }},
        {R"("operationMode": 5, "explicitReadings": true)", [](Config& c) { c.operationMode = kModeTraffic; }},
        {R"("operationMode": 8, "explicitReadings": true)", [](Config& c) { c.operationMode = kModeTraffic; }},
        {R"("operationMode": 9, "explicitReadings": true)", [](Config& c) { c.operationMode = kModeEnvironment; }},
        {R"("operationMode": 10, "explicitReadings": true)", [](Config& c) { c.operationMode = kModeSpace; }},
        {R"("operationMode": 12, "explicitReadings": true)", [](Config& c) { c.operationMode = kModeHardware; }},
        {R"("operationMode": 17, "explicitReadings": true)", nullptr},
        {R"("operationMode": "6", "explicitReadings": true)", nullptr},
        {R"("energyRate": 0.15)", [](Config& c) { c.energyRate = 0.15; }},
        {R"("energyRate": 1000)", [](Config& c) { c.energyRate = 1000; }},
        {R"("energyRate": 0)", nullptr},
        {R"("energyRate": 1000.5)", nullptr},
        {R"("energyRate": "0.1")", nullptr},
        {R"("plugIp": "192.168.1.10")", [](Config& c) { c.plugIp = L"192.168.1.10"; }},
        {R"("plugIp": "172.31.0.5")", [](Config& c) { c.plugIp = L"172.31.0.5"; }},
        {R"("plugIp": "192.168.001.010")", nullptr},
        {R"("plugIp": "8.8.8.8")", nullptr},
        {R"("plugIp": 10)", nullptr},
        {R"("radioModes": 1)", [](Config& c) { c.radioModes = 1; }},
        {R"("radioModes": 16)", nullptr},
        {R"("radioModes": 0)", nullptr},
        {R"("radioModes": "3")", nullptr},
        {R"("radioBands": 6)", [](Config& c) { c.radioBands = 6; }},
        {R"("radioBands": 8)", nullptr},
        {R"("radioBands": false)", nullptr},
        {R"("instruments": {"Earthquakes": false, "Tides": true})",
         [](Config& c) {
             c.instruments.reset(kEarthquakes);
             c.instruments.set(kTides);
         }},
        {R"("instruments": {"Earthquakes": 0})", nullptr},
        {R"("instruments": [false])", nullptr},
        // Without explicit readings the mode's filter clears what lies outside the mode.
        {R"("operationMode": 15)",
         [](Config& c) {
             c.operationMode = kModeHardware;
             c.applyModeFilter();
         }},
        {R"("operationMode": 15, "modeReadings": {})", [](Config& c) { c.operationMode = kModeHardware; }},
        {R"("operationMode": 15, "modeReadings": {}, "explicitReadings": false)",
         [](Config& c) {
             c.operationMode = kModeHardware;
             c.applyModeFilter();
         }},
        {R"("operationMode": 15, "modeReadings": 1, "explicitReadings": "yes")",
         [](Config& c) {
             c.operationMode = kModeHardware;
             c.applyModeFilter();
         }},
        {R"("name": "Oslo", "latitude": 59.91, "longitude": 10.75, "region": ", NO")",
         [](Config& c) {
             c.place = Place{L"Oslo", 59.91, 10.75, L", NO"};
         }},
        {R"("name": "Oslo", "latitude": -90, "longitude": 180)",
         [](Config& c) {
             c.place = Place{L"Oslo", -90, 180, L""};
         }},
        {R"("name": "Oslo", "latitude": 91, "longitude": 10.75)", nullptr},
        {R"("name": "Oslo", "latitude": "59.91", "longitude": 10.75)", nullptr},
        {R"("latitude": 59.91, "longitude": 10.75)", nullptr},
        {R"("name": 4, "latitude": 59.91, "longitude": 10.75)", nullptr},
    };
    for (const FlagField& flag : kFlags) {
        std::string key = std::string("\"") + flag.key + "\": ";
        bool Config::*field = flag.field;
        cases.push_back({key + "true", [field](Config& c) { c.*field = true; }});
        cases.push_back({key + "false", [field](Config& c) { c.*field = false; }});
        cases.push_back({key + "1", nullptr});
        cases.push_back({key + "\"true\"", nullptr});
    }

    const Config start = unusualConfig();
    const Config baseline = readOver(start, "");
    for (const Case& c : cases) {
        Config expected = baseline;
        if (c.edit) c.edit(expected);
        EXPECT_EQ(readOver(start, c.members), expected) << "{" << c.members << "}";
    }
}

TEST(ConfigRead, ReadingCountMigrations) {
    struct Case {
        std::string members;
        uint32_t readings;
    };
    const Case cases[] = {
        // A file of the oldest kind: everything that later versions added comes on.
        {R"("readings": 8127)", 0x3FFFBF},
        {R"("readings": 8127, "readingCount": 13)", 0x3FFFBF},
        {R"("readings": 8127, "readingCount": 14)", 0x3FDFBF},  // no System info
        {R"("readings": 8127, "readingCount": 22)", 0x1FBF},
        {R"("readings": 8128, "readingCount": 13)", 0x1FC0 | builtinBit(kWeeklyForecast) | builtinBit(kFlightGrid) |
                                                        builtinBit(kSatelliteGrid) | builtinBit(kDate) |
                                                        builtinBit(kMarineTraffic)},
        {R"("readings": 1, "readingCount": 17)", 1u | builtinBit(kPcTemperatures) | builtinBit(kFanSpeeds)},
        {R"("readings": 4096, "readingCount": 14)", 4096u | builtinBit(kWeeklyForecast) | builtinBit(kFlightGrid) |
                                                        builtinBit(kSatelliteGrid) | builtinBit(kMarineTraffic)},
        {R"("readings": 4096, "readingCount": 15)",
         4096u | builtinBit(kFlightGrid) | builtinBit(kSatelliteGrid) | builtinBit(kMarineTraffic)},
        {R"("readings": 8, "readingCount": 20)", 8u | builtinBit(kNetworkAdapter)},
        {R"("readings": 32768, "readingCount": 21)", 32768u | builtinBit(kMarineTraffic)},
        {R"("readings": 0, "readingCount": 15)",
         builtinBit(kFlightGrid) | builtinBit(kSatelliteGrid) | builtinBit(kMarineTraffic)},
        {R"("readings": 0, "readingCount": 16)", 0},
        {R"("readings": 1024, "readingCount": 17.4)", 1024u | builtinBit(kDate)},  // rounds to 17
        {R"("readings": 1024, "readingCount": 17.5)", 1024u},                      // rounds to 18
    };
    for (const Case& c : cases) {
        Config config;
        EXPECT_EQ(readOver(config, c.members + R"(, "explicitReadings": true)").readings, c.readings)
            << "{" << c.members << "}";
    }
}

TEST(ConfigRead, InstrumentDefaultsByMode) {
    struct Case {
        std::string members;
        std::vector<Metric> off;  // besides the energy readings
    };
    const std::string optionalOff = R"("graph": false, "meter": false, "launches": false, "nowPlaying": false)";
    const std::vector<Case> cases = {
        {R"("operationMode": 15, "readings": 1)",
         {kFlightRestrictions, kCruiseShips, kSpaceStations, kStarChartReading}},
        {R"("operationMode": 4, "readings": 4096)",
         {kFlightRestrictions, kCruiseShips, kSpaceStations, kStarChartReading}},
        {R"("operationMode": 4, "readings": 0, )" + optionalOff,
         {kFlightRestrictions, kCruiseShips, kSpaceStations, kStarChartReading, kActiveFires, kDeepSpaceNetwork,
          kJunoDashboard}},
        {R"("operationMode": 4, "readings": 0, "graph": true, "meter": false, "launches": false, "nowPlaying": false)",
         {kFlightRestrictions, kCruiseShips, kSpaceStations, kStarChartReading}},
        {R"("operationMode": 0, "readings": 0, )" + optionalOff,
         {kFlightRestrictions, kCruiseShips, kSpaceStations, kStarChartReading, kActiveFires, kDeepSpaceNetwork,
          kJunoDashboard}},
        {R"("operationMode": 0, "readings": 0, "graph": true, "meter": false, "launches": false, "nowPlaying": false)",
         {kFlightRestrictions, kCruiseShips}},
        {R"("operationMode": 0, "readings": 0, "graph": false, "meter": true, "launches": false, "nowPlaying": false)",
         {kFlightRestrictions, kCruiseShips}},
        {R"("operationMode": 0, "readings": 0, "graph": false, "meter": false, "launches": false, "nowPlaying": true)",
         {kFlightRestrictions, kCruiseShips}},
        {R"("operationMode": 2, "readings": 65536)", {kFlightRestrictions, kCruiseShips}},
        {R"("operationMode": 2, "readings": 0, )" + optionalOff,
         {kFlightRestrictions, kCruiseShips, kSpaceStations, kStarChartReading, kActiveFires, kDeepSpaceNetwork,
          kJunoDashboard}},
        {R"("operationMode": 6, "readings": 32768)", {kSpaceStations, kStarChartReading}},
        {R"("operationMode": 6, "readings": 2097152)", {kSpaceStations, kStarChartReading}},
        {R"("operationMode": 6, "readings": 1)",
         {kFlightRestrictions, kCruiseShips, kSpaceStations, kStarChartReading}},
        {R"("operationMode": 6, "readings": 0, )" + optionalOff,
         {kFlightRestrictions, kCruiseShips, kSpaceStations, kStarChartReading, kActiveFires, kDeepSpaceNetwork,
          kJunoDashboard}},
    };
    for (const Case& c : cases) {
        Config start;
        start.setAllReadings(true);
        InstrumentSet expected = allCatalogue();
        for (Metric m = kPcPower; m <= kSolarPotential; ++m) expected.reset(m);
        for (Metric m : c.off) expected.reset(m);
        Config read =
            readOver(start, c.members + R"(, "readingCount": 22, "explicitReadings": true, "instruments": {})");
        EXPECT_EQ(read.instruments, expected) << "{" << c.members << "}";
    }

    // Auto with a built-in reading on applies no defaults; a named reading keeps its member's value.
    Config start;
    start.setAllReadings(true);
    EXPECT_EQ(readOver(start, R"("readings": 1, "readingCount": 22, "instruments": {})").instruments, allCatalogue());
    Config named = readOver(start, R"("operationMode": 15, "readings": 1, "readingCount": 22, "explicitReadings": true,
        "instruments": {"Flight restrictions": true, "PC power": true, "Star chart": "off"})");
    EXPECT_TRUE(named.instruments.test(kFlightRestrictions));
    EXPECT_TRUE(named.instruments.test(kPcPower));
    EXPECT_FALSE(named.instruments.test(kCruiseShips));
    EXPECT_TRUE(named.instruments.test(kStarChartReading));  // named, though not a boolean: left as it was
}

TEST(ConfigRead, LegacyUtcClockMember) {
    struct Case {
        const char* instruments;
        bool on;
    };
    const Case cases[] = {
        {R"({"UTC clock": false})", false},
        {R"({"UTC clock": false, "24-hour clock": true})", true},
        {R"({"UTC clock": true, "24-hour clock": false})", false},
        {R"({"UTC clock": false, "24-hour clock": "yes"})", false},
        {R"({"UTC clock": 0})", true},
    };
    for (const Case& c : cases) {
        Config config;
        EXPECT_EQ(
            readOver(config, std::string(R"("instruments": )") + c.instruments).instruments.test(kTwentyFourHourClock),
            c.on)
            << c.instruments;
    }
}

TEST(ConfigRead, PlaceFromLegacyObjects) {
    const std::string oslo = R"({"name": "Oslo", "latitude": 59.91, "longitude": 10.75, "region": ", NO"})";
    const std::string quito = R"({"name": "Quito", "latitude": -0.22, "longitude": -78.51})";
    const std::string invalid = R"({"name": "Nowhere", "latitude": 95, "longitude": 0})";
    struct Case {
        std::string members;
        Place place;
    };
    const Place tokyo = Config{}.place;
    const std::vector<Case> cases = {
        {R"("aircraftLocation": )" + oslo, {L"Oslo", 59.91, 10.75, L", NO"}},
        {R"("aircraftLocation": )" + invalid + R"(, "launchLocation": )" + quito, {L"Quito", -0.22, -78.51, L""}},
        {R"("aircraftLocation": "Oslo", "launchLocation": )" + quito, {L"Quito", -0.22, -78.51, L""}},
        {R"("name": "Lima", "latitude": -12.05, "longitude": -77.04, "aircraftLocation": )" + oslo,
         {L"Lima", -12.05, -77.04, L""}},
        {R"("name": "Lima", "latitude": 100, "longitude": -77.04, "aircraftLocation": )" + oslo,
         {L"Oslo", 59.91, 10.75, L", NO"}},
        {R"("aircraftLocation": )" + invalid + R"(, "launchLocation": [1])", tokyo},
    };
    for (const Case& c : cases) EXPECT_EQ(readOver(Config{}, c.members).place, c.place) << "{" << c.members << "}";
}

TEST(ConfigRead, EarlierModeSelectionIsBroughtUpToTheCurrentMode) {
    for (int mode : {kModeHardware, kModeNetwork, kModeGlobal}) {
        Config earlier;
        earlier.selectMode(mode);
        for (Metric m : {kInternetOutages, kGridLoad, kRenewables}) earlier.instruments.set(m, mode == kModeGlobal);
        for (Metric m : {kCpuPower, kGpuPower, kBatteryHealth, kUpsTelemetry})
            earlier.instruments.set(m, mode == kModeHardware);
        earlier.publicIp = false;
        picojson::object file = configObject(earlier);
        file["instruments"].get<picojson::object>().erase("PC power");

        Config current;
        current.selectMode(mode);
        Config read;
        readConfigObject(file, read);
        EXPECT_EQ(read.instruments, current.instruments) << mode;
        EXPECT_EQ(read.readings, current.readings) << mode;

        // A selection the user changed, or a file that names "PC power", is left alone.
        Config changed = earlier;
        changed.instruments.flip(kMetricCatalogue[0].id);
        picojson::object changedFile = configObject(changed);
        changedFile["instruments"].get<picojson::object>().erase("PC power");
        Config readChanged;
        readConfigObject(changedFile, readChanged);
        EXPECT_EQ(readChanged.instruments, changed.instruments) << mode;
        Config readNamed;
        readConfigObject(configObject(earlier), readNamed);
        EXPECT_EQ(readNamed.instruments, earlier.instruments) << mode;
    }
}

TEST(ConfigWrite, TheFortySixKeys) {
    Config config;
    config.selectMode(kModeTraffic);
    config.language = 1;
    picojson::object file = configObject(config);
    EXPECT_EQ(file.size(), 46u);
    EXPECT_EQ(file["readingCount"].get<double>(), 22);
    EXPECT_EQ(file["explicitReadings"].get<bool>(), true);
    EXPECT_EQ(file["operationMode"].get<double>(), 6);
    EXPECT_EQ(file["language"].get<std::string>(), "ja");
    EXPECT_EQ(file["instruments"].get<picojson::object>().size(), kCatalogueSize);
    EXPECT_EQ(file["instruments"].get("Cruise ships").get<bool>(), true);
    EXPECT_EQ(file["instruments"].get("Earthquakes").get<bool>(), false);
    for (const FlagField& flag : kFlags) EXPECT_TRUE(file[flag.key].is<bool>()) << flag.key;

    // A file with an older mode id and other bookkeeping values is written back in the current form.
    Config read;
    readConfigObject(parseObject(R"({"operationMode": 5, "readingCount": 3, "explicitReadings": false})"), read);
    EXPECT_EQ(read.operationMode, kModeTraffic);
    picojson::object written = configObject(read);
    EXPECT_EQ(written["operationMode"].get<double>(), 6);
    EXPECT_EQ(written["readingCount"].get<double>(), 22);
    EXPECT_EQ(written["explicitReadings"].get<bool>(), true);
}

TEST(ConfigFile, SaveThenLoadGivesAnEqualRecord) {
    TempFolder folder;
    std::vector<Config> configs(5);
    configs[1] = unusualConfig();
    configs[2].selectMode(kModeHardware);
    configs[2].place = Place{L"Z\u00fcrich \u65e5\u672c", 47.3769, 8.5417, L", Z\u00fcrich, CH"};
    configs[2].energyRate = 0.1234;
    configs[2].plugIp = L"192.168.1.20";
    configs[2].monitor = L"\\\\.\\DISPLAY2";
    configs[3].setAllReadings(false);
    configs[3].operationMode = kModeSpace;
    configs[3].instruments.set(kStarChartReading);
    configs[3].primaryBGR = 0;
    configs[3].place = Place{L"South Pole", -90, -180, L""};
    configs[4].selectMode(kModeEnergy);
    configs[4].language = 6;
    configs[4].useUtc = true;
    for (size_t i = 0; i < configs.size(); ++i) {
        std::wstring path = folder.file(L"settings" + std::to_wstring(i) + L".json");
        ASSERT_TRUE(saveConfig(path, configs[i])) << i;
        Config loaded;
        ASSERT_TRUE(loadConfig(path, loaded)) << i;
        EXPECT_EQ(loaded, configs[i]) << i;
    }
    EXPECT_FALSE(saveConfig(L"", configs[0]));
}

TEST(ConfigFile, DamagedFilesKeepTheRecord) {
    TempFolder folder;
    const std::string bodies[] = {"", "[1, 2]", "{\"brightness\": 40", "{\"brightness\": 1e999}", "\"text\"", "nul"};
    Config start = unusualConfig();
    for (const std::string& body : bodies) {
        std::wstring path = folder.file(L"damaged.json");
        ASSERT_TRUE(writeFileBytes(path, body));
        Config config = start;
        EXPECT_FALSE(loadConfig(path, config)) << body;
        EXPECT_EQ(config, start) << body;
        EXPECT_EQ(readFileBytes(path), body);  // never rewritten by reading
    }
    Config config = start;
    EXPECT_FALSE(loadConfig(folder.file(L"missing.json"), config));
    EXPECT_FALSE(loadConfig(folder.path(), config));
    EXPECT_EQ(config, start);
}

TEST(JsonFile, AtomicWriteLeavesOnlyTheTarget) {
    TempFolder folder;
    std::wstring target = folder.file(L"vantorel.json");
    picojson::object object = parseObject(R"({"b": [1, 2], "a": "t\u00e9xt"})");
    ASSERT_TRUE(writeJsonFileAtomically(target, object));
    ASSERT_TRUE(writeJsonFileAtomically(target, object));  // over an existing file
    EXPECT_EQ(folder.entries(), std::vector<std::wstring>{L"vantorel.json"});
    EXPECT_EQ(readFileBytes(target), "{\n  \"a\": \"t\xc3\xa9xt\",\n  \"b\": [\n    1,\n    2\n  ]\n}\n");
    picojson::value back;
    ASSERT_TRUE(readJsonObjectFile(target, back));
    EXPECT_EQ(back.get<picojson::object>(), object);
    EXPECT_FALSE(writeJsonFileAtomically(L"", object));
}

TEST(JsonFile, FailedReplaceLeavesTheTargetIntact) {
    TempFolder folder;
    std::wstring target = folder.file(L"vantorel.json");
    ASSERT_TRUE(writeFileBytes(target, "{\"kept\": true}"));
    {
        // A reader that shares neither writing nor deletion blocks the replacement.
        HANDLE holder = CreateFileW(target.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(holder, INVALID_HANDLE_VALUE);
        EXPECT_FALSE(writeJsonFileAtomically(target, parseObject(R"({"new": 1})")));
        CloseHandle(holder);
    }
    EXPECT_EQ(readFileBytes(target), "{\"kept\": true}");
    EXPECT_EQ(folder.entries(), std::vector<std::wstring>{L"vantorel.json"});

    // A temporary name that cannot be created fails before touching anything.
    folder.makeFolder(L"vantorel.json." + std::to_wstring(GetCurrentProcessId()) + L".tmp");
    EXPECT_FALSE(writeJsonFileAtomically(target, parseObject(R"({"new": 1})")));
    EXPECT_EQ(readFileBytes(target), "{\"kept\": true}");
}

TEST(JsonFile, ReadRefusesNonObjectsAndFilesOf64KiB) {
    TempFolder folder;
    std::wstring path = folder.file(L"file.json");
    auto padded = [](size_t size) {
        std::string text = "{\"a\": \"\"}";
        text.insert(7, size - text.size(), 'x');
        return text;
    };
    struct Case {
        std::string body;
        bool accepted;
    };
    const Case cases[] = {
        {padded(65535), true},
        {padded(65536), false},
        {padded(70000), false},
        {"{}", true},
        {"\xEF\xBB\xBF{\"a\": 1}", true},
        {"{\"a\": 1}\n\n", true},
        {"", false},
        {"[]", false},
        {"42", false},
        {"{\"a\": }", false},
        {"{\"a\": 1e999}", false},
        {"{\"a\": [1, 2", false},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(writeFileBytes(path, c.body));
        picojson::value value;
        EXPECT_EQ(readJsonObjectFile(path, value), c.accepted) << c.body.size() << " bytes: " << c.body.substr(0, 20);
        if (c.accepted) {
            EXPECT_TRUE(value.is<picojson::object>());
        }
    }
    picojson::value value;
    EXPECT_FALSE(readJsonObjectFile(folder.file(L"missing.json"), value));
    EXPECT_FALSE(readJsonObjectFile(folder.path(), value));
    EXPECT_FALSE(readJsonObjectFile(L"", value));
}

}  // namespace hud
