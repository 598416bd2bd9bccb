/*
 * Checks two halves of the weather path: WeatherCache, which keeps the last forecast and the time
 * of the last attempt on disk, and updateWeatherReadings, which turns a forecast into the weather
 * slot and the weekly days of a snapshot. Forecasts come from one recorded response, so exact
 * temperatures and day counts can be expected. The cache tests use a temporary folder and a fixed
 * time. The reading tests pass fetch time and current time directly, because the age between them
 * decides what is shown.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/clock.h"
#include "core/json_file.h"
#include "core/metric.h"
#include "feeds/weather_forecast.h"
#include "tests/feeds/fake_web.h"
#include "tests/support/temp_folder.h"

namespace hud {
namespace {

constexpr uint64_t kHour = 3600;
constexpr uint64_t kDay = 86400;

const Place kTokyo{L"Tokyo", 35.6895, 139.69171, L", JP"};

// A valid forecast as the forecast task gives it.
WeatherForecast recordedForecast() {
    // The parser sets a fetch time of its own on success, so a nonzero value proves that the
    // fixture was understood. Tests that depend on age replace it.
    WeatherForecast forecast = parseForecast(test::readFixture("open_meteo_forecast.json")).weather;
    EXPECT_NE(forecast.fetchedAt, 0u);
    return forecast;
}

// Builds a cache file by hand, so tests can write combinations that save would not produce.
// Numbers are doubles, as picojson stores them, and whole seconds of this size fit a double
// exactly.
picojson::object cacheFile(double attempted, double fetched, const std::string& location, const std::string& response) {
    picojson::object file;
    file["attempted"] = picojson::value(attempted);
    file["fetched"] = picojson::value(fetched);
    file["location"] = picojson::value(location);
    file["response"] = picojson::value(response);
    return file;
}

class WeatherCacheTest : public testing::Test {
protected:
    // Declared before path, because members are initialised in that order and path is made from
    // folder. GoogleTest constructs a new fixture for each test, so no cache file passes from one
    // to the next.
    test::TempFolder folder;
    std::wstring path = folder.file(L"vantorel.weather.json");
    const uint64_t now = parseIsoUtc(L"2024-05-14T02:00:00Z");
};

TEST_F(WeatherCacheTest, SaveThenLoadGivesTheSameForecastBack) {
    WeatherCache entry;
    entry.apply(recordedForecast(), now - 2 * kHour);
    ASSERT_TRUE(entry.save(path, kTokyo));

    picojson::value written;
    ASSERT_TRUE(readJsonObjectFile(path, written));
    // The longitude 139.69171 is stored with four decimals, as 139.6917. This text is the key that
    // ties the file to a place.
    EXPECT_EQ(written.get("location").get<std::string>(), "35.6895,139.6917");
    EXPECT_EQ(written.get("attempted").get<double>(), static_cast<double>(now - 2 * kHour));
    EXPECT_EQ(written.get("fetched").get<double>(), static_cast<double>(now - 2 * kHour));
    // The raw response is stored unchanged.
    EXPECT_EQ(written.get("response").get<std::string>(), test::readFixture("open_meteo_forecast.json"));

    WeatherCache loaded;
    ASSERT_TRUE(loaded.load(path, kTokyo, now));
    EXPECT_EQ(loaded.attemptedAt, now - 2 * kHour);
    EXPECT_EQ(loaded.forecast.fetchedAt, now - 2 * kHour);
    EXPECT_DOUBLE_EQ(loaded.forecast.temperatureC, 21.4);
    EXPECT_EQ(loaded.forecast.condition, L"CLOUDY");
    EXPECT_EQ(loaded.forecast.days.size(), 7u);
    EXPECT_EQ(loaded.forecast.responseJson, entry.forecast.responseJson);

    // The same place by coordinates, whatever its name.
    EXPECT_TRUE(loaded.load(path, Place{L"Elsewhere", 35.68951, 139.69168, L""}, now));
}

// The time of a failed attempt has to outlive the program, or each restart would forget that the
// service was asked ten seconds ago. Load therefore succeeds with a fetch time of 0, meaning no
// forecast.
TEST_F(WeatherCacheTest, AnAttemptWithoutAForecastSurvivesARestart) {
    WeatherCache entry;
    entry.attemptedAt = now - 10;
    ASSERT_TRUE(entry.save(path, kTokyo));
    WeatherCache loaded;
    ASSERT_TRUE(loaded.load(path, kTokyo, now));
    EXPECT_EQ(loaded.attemptedAt, now - 10);
    EXPECT_EQ(loaded.forecast.fetchedAt, 0u);
    EXPECT_GT(loaded.attemptedAt + kHour, now);  // the hour since that attempt is not over
}

TEST_F(WeatherCacheTest, ForecastOlderThanADayLoadsAsAnAttemptOnly) {
    const std::string body = test::readFixture("open_meteo_forecast.json");
    // The two times age separately: the forecast is exactly one day old and is dropped, while the
    // attempt of an hour ago is kept and load still succeeds.
    ASSERT_TRUE(writeJsonFileAtomically(
        path, cacheFile(static_cast<double>(now - kHour), static_cast<double>(now - kDay), "35.6895,139.6917", body)));
    WeatherCache loaded;
    ASSERT_TRUE(loaded.load(path, kTokyo, now));
    EXPECT_EQ(loaded.attemptedAt, now - kHour);
    EXPECT_EQ(loaded.forecast.fetchedAt, 0u);
    EXPECT_TRUE(loaded.forecast.days.empty());
}

// Each case spoils one thing in an otherwise plausible file, and load must then refuse all of it.
// The location is compared as text, so a last digit of 8 for 7, or a space after the comma, is
// enough. A nonzero fetched time also needs a response that parses as a forecast. An attempt a
// full day old is refused too, unlike the previous test, where only the forecast had aged.
TEST_F(WeatherCacheTest, AnInconsistentOrForeignFileIsIgnoredEntirely) {
    const std::string body = test::readFixture("open_meteo_forecast.json");
    const double n = static_cast<double>(now);
    struct Case {
        const char* name;
        std::string text;
    } cases[] = {
        {"other place", picojson::value(cacheFile(n - 60, n - 60, "35.6895,139.6918", body)).serialize()},
        {"place without four decimals",
         picojson::value(cacheFile(n - 60, n - 60, "35.6895, 139.6917", body)).serialize()},
        {"attempted in the future", picojson::value(cacheFile(n + 1, n - 60, "35.6895,139.6917", body)).serialize()},
        {"fetched after attempted", picojson::value(cacheFile(n - 60, n - 30, "35.6895,139.6917", body)).serialize()},
        {"attempted a day ago", picojson::value(cacheFile(n - kDay, n - kDay, "35.6895,139.6917", body)).serialize()},
        {"never attempted", picojson::value(cacheFile(0, 0, "35.6895,139.6917", "")).serialize()},
        {"negative fetched", picojson::value(cacheFile(n - 60, -5, "35.6895,139.6917", "")).serialize()},
        {"response not a forecast", picojson::value(cacheFile(n - 60, n - 60, "35.6895,139.6917", "{}")).serialize()},
        {"response empty", picojson::value(cacheFile(n - 60, n - 60, "35.6895,139.6917", "")).serialize()},
        {"no response", R"({"attempted":)" + std::to_string(now - 60) + R"(,"fetched":)" + std::to_string(now - 60) +
                            R"(,"location":"35.6895,139.6917"})"},
        {"location a number", R"({"attempted":)" + std::to_string(now - 60) + R"(,"location":35.6895})"},
        {"attempted a text", R"({"attempted":")" + std::to_string(now - 60) + R"(","location":"35.6895,139.6917"})"},
        {"truncated", picojson::value(cacheFile(n - 60, n - 60, "35.6895,139.6917", body)).serialize().substr(0, 90)},
        {"array", "[1,2,3]"},
        {"empty", ""},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(test::writeFileBytes(path, c.text)) << c.name;
        WeatherCache loaded;
        // The nonzero marks show that a failed load clears the object and does not leave earlier
        // values in it.
        loaded.attemptedAt = 5;
        loaded.forecast.fetchedAt = 5;
        EXPECT_FALSE(loaded.load(path, kTokyo, now)) << c.name;
        EXPECT_EQ(loaded.attemptedAt, 0u) << c.name;
        EXPECT_EQ(loaded.forecast.fetchedAt, 0u) << c.name;
    }
}

TEST_F(WeatherCacheTest, WithoutAPathOrFileNothingLoadsOrSaves) {
    WeatherCache entry;
    entry.attemptedAt = now;
    EXPECT_FALSE(entry.save(L"", kTokyo));
    EXPECT_FALSE(entry.load(L"", kTokyo, now));
    EXPECT_FALSE(entry.load(path, kTokyo, now));
    EXPECT_FALSE(WeatherCache{}.save(folder.file(L"missing\\vantorel.weather.json"), kTokyo));
    // The failed saves must leave nothing behind, neither a stray file nor the absent folder.
    EXPECT_EQ(folder.entries().size(), 0u);
}

TEST_F(WeatherCacheTest, ApplyKeepsAForecastForADayAfterFailedAttempts) {
    WeatherCache entry;
    WeatherForecast fresh = recordedForecast();
    fresh.fetchedAt = 12345;  // the task's clock; the cache stamps its own
    entry.apply(fresh, now);
    EXPECT_EQ(entry.attemptedAt, now);
    EXPECT_EQ(entry.forecast.fetchedAt, now);
    EXPECT_EQ(entry.forecast.condition, L"CLOUDY");

    // An empty forecast stands for a failed attempt. It moves attemptedAt but keeps the old
    // forecast and its stamp while that is under a day old, here by one second.
    entry.apply(WeatherForecast{}, now + kDay - 1);
    EXPECT_EQ(entry.attemptedAt, now + kDay - 1);
    EXPECT_EQ(entry.forecast.fetchedAt, now);
    EXPECT_EQ(entry.forecast.days.size(), 7u);

    // One second later the age reaches a full day, and the whole forecast goes, including the
    // stored response.
    entry.apply(WeatherForecast{}, now + kDay);
    EXPECT_EQ(entry.attemptedAt, now + kDay);
    EXPECT_EQ(entry.forecast.fetchedAt, 0u);
    EXPECT_TRUE(entry.forecast.days.empty());
    EXPECT_TRUE(entry.forecast.responseJson.empty());
}

// ---- Weather and weekly forecast ----

Config weatherConfig(bool weather, bool weekly) {
    Config config;
    // Clears both bits first, so the defaults of Config cannot switch on a reading the caller left
    // out.
    config.readings &= ~((1u << kWeather) | (1u << kWeeklyForecast));
    if (weather) config.readings |= 1u << kWeather;
    if (weekly) config.readings |= 1u << kWeeklyForecast;
    return config;
}

WeatherForecast forecastAt(uint64_t fetchedAt) {
    WeatherForecast forecast = recordedForecast();
    forecast.fetchedAt = fetchedAt;
    return forecast;
}

// Each limit is tested on both sides. Below 3600 seconds the slot shows the condition; from there
// it shows the age in whole minutes, so 7199 seconds give 119. At 7200 the slot disappears while
// the days stay, marked as cached. At 86400 the days go too, and with nothing left to show the
// cached mark is off.
TEST(WeatherReadings, AgeDecidesWhatEachReadingShows) {
    const uint64_t fetched = 13300000000ull;
    struct Case {
        uint64_t age;
        const wchar_t* label;  // null: no weather reading
        bool days;
        bool stale;
    } cases[] = {
        {0, L"CLOUDY", true, false},     {3599, L"CLOUDY", true, false}, {3600, L"OLD 60m", true, true},
        {7199, L"OLD 119m", true, true}, {7200, nullptr, true, true},    {86399, nullptr, true, true},
        {86400, nullptr, false, false},
    };
    for (const Case& c : cases) {
        SystemSnapshot snapshot;
        updateWeatherReadings(snapshot, forecastAt(fetched), weatherConfig(true, true), fetched + c.age);
        const ReadingSlot& slot = snapshot.slots[kWeather];
        EXPECT_EQ(slot.present(), c.label != nullptr) << c.age;
        if (c.label) {
            EXPECT_EQ(slot.detailLabel, c.label) << c.age;
        }
        EXPECT_EQ(snapshot.forecastDays.size(), c.days ? 7u : 0u) << c.age;
        EXPECT_EQ(snapshot.forecastCached, c.stale) << c.age;
    }
}

TEST(WeatherReadings, WeatherSlotShowsTemperatureRangeAndChance) {
    SystemSnapshot snapshot;
    Config config = weatherConfig(true, false);
    WeatherForecast forecast = forecastAt(1000);
    updateWeatherReadings(snapshot, forecast, config, 1000);
    // Refers into the snapshot, so the checks after each later update see the new contents.
    const ReadingSlot& c = snapshot.slots[kWeather];
    EXPECT_EQ(c.title, L"WEATHER");
    EXPECT_EQ(c.shortTitle, L"WX");
    EXPECT_TRUE(c.titleJapanese.empty());
    EXPECT_FALSE(c.percent);
    EXPECT_EQ(c.value, 21);
    EXPECT_EQ(c.valueText, L"21");
    EXPECT_EQ(c.unit, L"\u00B0C");
    EXPECT_EQ(c.detailValue, L"15\u00B0 / 24\u00B0   13%");
    EXPECT_TRUE(snapshot.forecastDays.empty());

    config.fahrenheit = true;
    // A negative chance means that none is known, and the percentage is then left out of the
    // detail text.
    forecast.precipitationPct = -1;
    forecast.temperatureC = -3.5;
    updateWeatherReadings(snapshot, forecast, config, 1000);
    EXPECT_EQ(c.value, 26);  // 25.7
    EXPECT_EQ(c.valueText, L"26");
    EXPECT_EQ(c.unit, L"\u00B0F");
    // The range is converted before rounding. The high of 23.6 shows as 24 in Celsius and as 74
    // here; converting the rounded 24 would give 75.
    EXPECT_EQ(c.detailValue, L"59\u00B0 / 74\u00B0");  // 59.36 / 74.48

    config.language = 1;
    // At an age of 7199 seconds the label again gives 119 minutes, now in Japanese.
    updateWeatherReadings(snapshot, forecast, config, 1000 + 7199);
    EXPECT_EQ(c.detailLabel, L"119\u5206\u524D");
}

TEST(WeatherReadings, NothingWithoutAnEnabledReadingOrAUsableForecast) {
    struct Case {
        const char* name;
        bool weather, weekly;
        uint64_t fetchedAt, now;
        bool slot, days;
    } cases[] = {
        {"both off", false, false, 1000, 1000, false, false},
        {"weekly only", false, true, 1000, 1000, false, true},
        {"weather only", true, false, 1000, 1000, true, false},
        {"no forecast", true, true, 0, 1000, false, false},
        {"from the future", true, true, 1001, 1000, false, false},
    };
    for (const Case& c : cases) {
        SystemSnapshot snapshot;
        // The old contents are planted to show that an update clears what it no longer fills. The
        // neighbouring slot is planted for the opposite reason: it must keep its text.
        snapshot.slots[kWeather].valueText = L"old";
        snapshot.slots[kWeather].detailLabel = L"old";
        snapshot.forecastDays.resize(3);
        snapshot.forecastCached = true;
        snapshot.slots[kWeather + 1].valueText = L"untouched";
        updateWeatherReadings(snapshot, forecastAt(c.fetchedAt), weatherConfig(c.weather, c.weekly), c.now);
        EXPECT_EQ(snapshot.slots[kWeather].present(), c.slot) << c.name;
        if (!c.slot) {
            EXPECT_TRUE(snapshot.slots[kWeather].detailLabel.empty()) << c.name;
        }
        EXPECT_EQ(snapshot.forecastDays.empty(), !c.days) << c.name;
        // False in every case, since a forecast is either just fetched or not shown at all. A
        // fetch time of 0 or one ahead of now counts as no forecast.
        EXPECT_FALSE(snapshot.forecastCached) << c.name;
        EXPECT_EQ(snapshot.slots[kWeather + 1].valueText, L"untouched") << c.name;
    }
}

// The value just below one half guards against rounding by adding 0.5 and taking the floor: in
// double arithmetic that sum becomes 1, but 0 is right. In Fahrenheit the rounding follows the
// conversion, so -17.5 becomes 0.5 and shows as 1.
TEST(WeatherReadings, DisplayTemperatureRoundsHalvesAwayFromZero) {
    struct Case {
        bool fahrenheit;
        double celsius;
        int shown;
    } cases[] = {
        {false, 2.5, 3},  {false, -2.5, -3},  {false, 2.49, 2}, {false, -0.4, 0}, {false, 0.49999999999999994, 0},
        {true, -40, -40}, {true, 0, 32},      {true, 100, 212}, {true, 21.5, 71}, {true, 25, 77},
        {true, -17.5, 1}, {true, -110, -166}, {true, 110, 230},
    };
    for (const Case& c : cases)
        EXPECT_EQ(displayTemperature(c.fahrenheit, c.celsius), c.shown) << c.celsius << (c.fahrenheit ? "F" : "C");
}

}  // namespace
}  // namespace hud
