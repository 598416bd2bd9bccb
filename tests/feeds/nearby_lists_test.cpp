#include <gtest/gtest.h>

#include "feeds/geodata.h"
#include "feeds/nearby_lists.h"
#include "tests/feeds/geo_fixtures.h"

namespace hud {
namespace {

Config configAt(const wchar_t* name, double latitude, double longitude) {
    Config config;
    config.place = Place{name, latitude, longitude, L""};
    return config;
}

std::wstring rowValue(const ReadingEntry& entry, const wchar_t* label) {
    for (const auto& row : entry.rows)
        if (row.label == label) return row.value + (row.unit.empty() ? L"" : L" " + row.unit);
    return L"(none)";
}

void expectNearestFirst(const Instrument& reading, double maxMiles) {
    for (size_t i = 0; i < reading.entries.size(); ++i) {
        EXPECT_LE(reading.entries[i].distance, maxMiles);
        if (i > 0) {
            EXPECT_LE(reading.entries[i - 1].distance, reading.entries[i].distance);
        }
    }
}

struct RealGeodata : ::testing::Test {
    static std::vector<uint8_t>& blob() {
        static std::vector<uint8_t> bytes = test::readResourceFile("geodata.bin");
        return bytes;
    }
    std::string text(char kind, const Config& config) {
        return loadGeoChunksFrom(blob().data(), blob().size(), kind, config.place);
    }
};

TEST_F(RealGeodata, AirportsNearLondonComeNearestFirstWithinTheGate) {
    Config config = configAt(L"London", 51.5074, -0.1278);
    std::map<Metric, Instrument> result;
    addPlacesFromText(text('a', config), kAirports, config, result);
    ASSERT_TRUE(result.count(kAirports));
    const Instrument& airports = result[kAirports];
    EXPECT_EQ(airports.layout, 2);
    ASSERT_EQ(airports.entries.size(), 10u);
    expectNearestFirst(airports, 125);
    EXPECT_EQ(airports.entries[0].title, L"EGLW");
    EXPECT_EQ(airports.entries[0].subtitle, L"London Heliport");
    EXPECT_NEAR(airports.entries[0].distance, 3.5, 0.3);
    EXPECT_EQ(rowValue(airports.entries[0], L"ELEVATION"), L"18 ft");
    // No runway or radio data in the shipped list: the bearing takes the free row.
    EXPECT_EQ(rowValue(airports.entries[0], L"BEARING"), L"220 \u00B0");
    bool city = false, heathrow = false;
    for (const auto& e : airports.entries) {
        city = city || e.title == L"EGLC";
        heathrow = heathrow || e.title == L"EGLL";
    }
    EXPECT_TRUE(city && heathrow);
}

TEST_F(RealGeodata, NothingWithinTheGateGivesNoReading) {
    Config config = configAt(L"Mid-Pacific", 0, -140);
    std::map<Metric, Instrument> result;
    addPlacesFromText(text('a', config), kAirports, config, result);
    EXPECT_TRUE(result.empty());
}

TEST(NearbyLists, FixtureRowsBecomeEntriesWithTheirRowsAndBearing) {
    Config config = configAt(L"Denver", 39.7392, -104.9903);
    const std::string peaks =
        "39.58830\t-105.64360\tMount Evans\tCO\t4348\n"
        "40.25470\t-105.61530\tLongs Peak\tCO\t4346\n"
        "not-a-number\t-105\tBroken\tCO\t1\n"
        "39\t-105\tToo few cells\tCO\n"
        "45.0\t-105.0\tFar Away\tMT\t1000\n";
    std::map<Metric, Instrument> result;
    addPlacesFromText(peaks, kMountainPeaks, config, result);
    ASSERT_EQ(result[kMountainPeaks].entries.size(), 2u);
    const ReadingEntry& first = result[kMountainPeaks].entries[0];
    EXPECT_EQ(first.title, L"Mount Evans");
    EXPECT_EQ(first.subtitle, L"CO / GeoNames");
    EXPECT_EQ(rowValue(first, L"ELEVATION"), L"4348 m");
    EXPECT_EQ(rowValue(first, L"BEARING"), L"254 \u00B0");

    const std::string radio = "39.5\t-105.2\tKEC76\t162.550\tDenver\t1000\tCO\n";
    addPlacesFromText(radio, kWeatherRadio, config, result);
    ASSERT_EQ(result[kWeatherRadio].entries.size(), 1u);
    EXPECT_EQ(result[kWeatherRadio].entries[0].subtitle, L"Denver / CO");
    EXPECT_EQ(rowValue(result[kWeatherRadio].entries[0], L"FREQUENCY"), L"162.550 MHz");
    EXPECT_EQ(rowValue(result[kWeatherRadio].entries[0], L"ERP"), L"1000 W");
}

TEST(NearbyLists, KeepsTheTenNearestOfMany) {
    Config config = configAt(L"Origin", 0, 0);
    std::string lines;
    for (int i = 30; i >= 1; --i) lines += "0\t" + std::to_string(i * 0.05) + "\tP" + std::to_string(i) + "\tXX\t100\n";
    std::map<Metric, Instrument> result;
    addPlacesFromText(lines, kFireLookouts, config, result);
    ASSERT_EQ(result[kFireLookouts].entries.size(), 10u);
    EXPECT_EQ(result[kFireLookouts].entries.front().title, L"P1");
    EXPECT_EQ(result[kFireLookouts].entries.back().title, L"P10");
    expectNearestFirst(result[kFireLookouts], 125);
}

TEST(Repeaters, BandAndModeFiltersFollowTheRadioSettings) {
    struct Case {
        double mhz;
        const wchar_t* mode;
        int modes, bands;
        bool listed;
    } cases[] = {
        {146.52, L"FM", 15, 7, true},    {146.52, L"FM", 2, 7, false},     {146.52, L"ysf/fm", 1, 7, true},
        {146.52, L"YSF/FM", 8, 7, true}, {146.52, L"YSF/FM", 6, 7, false}, {146.52, L"", 15, 7, true},
        {146.52, L"", 14, 7, false},     {222.34, L"FM", 15, 3, false},    {222.34, L"FM", 15, 4, true},
        {442.1, L"DSTAR", 4, 2, true},   {442.1, L"D-STAR", 4, 1, false},
    };
    for (const Case& c : cases) {
        Config config = configAt(L"Here", 40, -100);
        config.radioModes = c.modes;
        config.radioBands = c.bands;
        Instrument target;
        ReadingEntry entry;
        entry.title = L"W1AW";
        entry.latitude = 40.1;
        entry.longitude = -100;
        addRepeaterEntry(target, config, entry, c.mhz * 1e6, 0.6e6, L"100.0", c.mode);
        EXPECT_EQ(target.entries.size(), c.listed ? 1u : 0u) << c.mhz << " " << c.modes << " " << c.bands;
    }
}

TEST(Repeaters, BuiltinRowsShowFrequencyOffsetToneAndMode) {
    Config config = configAt(L"Here", 40, -100);
    std::map<Metric, Instrument> result;
    addPlacesFromText(
        "40.1\t-100\tW1AW\t146520000\t-600000\t0\tfm\tClub repeater\n"
        "40.1\t-100\tBAD\t146520000\tx\t0\tfm\tOffset not a number\n"
        "40.2\t-100\tK1ABC\t443000000\t5000000\t88.5\tDMR\t\n",
        kHamRepeaters, config, result);
    ASSERT_EQ(result[kHamRepeaters].entries.size(), 2u);
    const ReadingEntry& first = result[kHamRepeaters].entries[0];
    EXPECT_EQ(first.subtitle, L"Club repeater");
    EXPECT_EQ(rowValue(first, L"FREQUENCY"), L"146.5200 MHz");
    EXPECT_EQ(rowValue(first, L"OFFSET"), L"-0.600 MHz");
    EXPECT_EQ(rowValue(first, L"TONE"), L"(none)");  // "0" is no tone
    EXPECT_EQ(rowValue(first, L"MODE"), L"FM");
    EXPECT_EQ(rowValue(result[kHamRepeaters].entries[1], L"TONE"), L"88.5 Hz");
    EXPECT_EQ(rowValue(result[kHamRepeaters].entries[1], L"OFFSET"), L"+5.000 MHz");
}

TEST(NearbyLists, OtherGroupsGiveNothing) {
    EXPECT_TRUE(nearbyListReadings(24, configAt(L"Here", 40, -100), 0).empty());
}

}  // namespace
}  // namespace hud
