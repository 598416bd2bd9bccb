/*
 * Checks how CSV text supplied by the user becomes instruments keyed by metric. Most tests build a
 * small table, with times written by isoAt relative to the fixed kNow, pass it through read and
 * then inspect the entries or rows that came out. The default place is 40, -100, and rows with
 * coordinates that are meant to be kept lie within a fraction of a degree of it. The last test
 * goes through real files instead, to cover the size cap and the rules for source paths.
 */
#include <gtest/gtest.h>

#include "tests/support/temp_folder.h"
#include <windows.h>

#include <filesystem>
#include <fstream>

#include "core/aprs_report.h"
#include "feeds/user_sources.h"

namespace hud {
namespace {

constexpr uint64_t kNow = 13370000000ull;  // seconds since 1601, in 2024

// ISO text of kNow + delta seconds.
std::string isoAt(int64_t delta) {
    // FILETIME counts 100-nanosecond ticks from 1601, the same epoch as kNow, so seconds only need
    // a factor of ten million. The sum is signed because delta may be negative.
    uint64_t t = uint64_t(int64_t(kNow) + delta) * 10000000ull;
    // The low half comes first in FILETIME: DWORD(t) keeps the lower 32 bits and the shift
    // supplies the upper ones.
    FILETIME ft{DWORD(t), DWORD(t >> 32)};
    SYSTEMTIME st;
    FileTimeToSystemTime(&ft, &st);
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02dZ", st.wYear, st.wMonth, st.wDay, st.wHour,
                  st.wMinute, st.wSecond);
    return text;
}

Config configAt(double latitude, double longitude) {
    Config config;
    config.place = Place{L"Here", latitude, longitude, L""};
    return config;
}

// The metric says which reading the table is for, yet the result may hold others too: the power
// sensor test gets kCpuPower and kGpuPower from a call made with kGpuMemory.
std::map<Metric, Instrument> read(const std::string& text, Metric metric, const Config& config = configAt(40, -100)) {
    std::map<Metric, Instrument> result;
    readSourceText(result, text, metric, config, kNow);
    return result;
}

// Joins value and unit with a space, so number and unit compare as one text. A missing label gives
// (none), which keeps it distinct from a row whose value is empty.
std::wstring rowValue(const ReadingEntry& entry, const wchar_t* label) {
    for (const auto& row : entry.rows)
        if (row.label == label) return row.value + (row.unit.empty() ? L"" : L" " + row.unit);
    return L"(none)";
}

// The table starts with a UTF-8 byte order mark, which must not stick to the first column name.
// The row whose frequency is no number and the row without a callsign are dropped, leaving one
// entry.
TEST(UserSources, RepeaterRowInMegahertzWithNegativeDuplex) {
    auto result = read(
        "\xEF\xBB\xBF"
        "Callsign,Latitude,Longitude,Frequency,Offset,Duplex,Tone,rToneFreq,Mode\r\n"
        "W1AW,40.1,-100,146.52,0.6,-,,100.0,FM\r\n"
        "NOFREQ,40.1,-100,abc,0.6,-,,,FM\r\n"
        ",40.1,-100,146.52,0.6,-,,,FM\r\n",
        kHamRepeaters);
    ASSERT_EQ(result.size(), 1u);
    ASSERT_EQ(result[kHamRepeaters].entries.size(), 1u);
    const ReadingEntry& entry = result[kHamRepeaters].entries[0];
    EXPECT_EQ(entry.title, L"W1AW");
    EXPECT_EQ(rowValue(entry, L"FREQUENCY"), L"146.5200 MHz");
    // The Offset cell holds 0.6 and the sign comes from the Duplex cell, giving -0.600.
    EXPECT_EQ(rowValue(entry, L"OFFSET"), L"-0.600 MHz");
    // The Tone cell is empty, so the value has to come from rToneFreq.
    EXPECT_EQ(rowValue(entry, L"TONE"), L"100.0 Hz");
}

// Rows go in latest first, from twelve hours down to one, so file order cannot pass for sorted
// order. OBJ11 and OBJ12 fall to the cap of ten. PAST lies a minute back and would stand before
// OBJ1 if it were kept.
TEST(UserSources, ReentryKeepsTheTenSoonestWindowsWithin60Days) {
    std::string text = "name,utc,window,norad\n";
    for (int i = 12; i >= 1; --i)
        text += "OBJ" + std::to_string(i) + "," + isoAt(i * 3600) + ",+-" + std::to_string(i) + "h,4" +
                std::to_string(i) + "\n";
    text += "LATE," + isoAt(61 * 86400) + ",x,1\n";
    text += "PAST," + isoAt(-60) + ",x,2\n";
    auto result = read(text, kReentries);
    const Instrument& reading = result[kReentries];
    EXPECT_EQ(reading.layout, 7);
    ASSERT_EQ(reading.entries.size(), 10u);
    EXPECT_EQ(reading.entries.front().title, L"OBJ1");
    EXPECT_EQ(reading.entries.back().title, L"OBJ10");
    EXPECT_EQ(reading.eventTime, kNow + 3600);
    EXPECT_TRUE(reading.entries[0].showDate);
    EXPECT_EQ(reading.entries[0].eventTime, kNow + 3600);
    ASSERT_EQ(reading.entries[0].rows.size(), 2u);
    EXPECT_EQ(reading.entries[0].rows[0].label, L"WINDOW");
    // The norad cell is a 4 followed by i, hence 41 for OBJ1.
    EXPECT_EQ(reading.entries[0].rows[1].value, L"41");

    auto noWindow = read("name,utc\nX," + isoAt(60) + "\n", kReentries);
    ASSERT_EQ(noWindow[kReentries].entries[0].rows.size(), 2u);  // present even when empty
    EXPECT_EQ(noWindow[kReentries].entries[0].rows[0].value, L"");
}

TEST(UserSources, AprsRowWithoutMessageReportsItsComment) {
    auto result = read(
        "callsign,description,utc,latitude,longitude,message,packet\n"
        "N0CALL,Hilltop digi," +
            isoAt(-30) + ",40.2,-100.1,,N0CALL>APRS:!4012.00N/10006.00W#\n",
        kAprsTraffic);
    ASSERT_EQ(result[kAprsTraffic].entries.size(), 1u);
    const ReadingEntry& entry = result[kAprsTraffic].entries[0];
    EXPECT_EQ(entry.subtitle, L"APRS");
    ASSERT_TRUE(entry.report);
    EXPECT_EQ(entry.report->label, L"COMMENT");
    EXPECT_EQ(entry.report->text, L"Hilltop digi");
    EXPECT_EQ(entry.report->source, 2);
    EXPECT_EQ(entry.report->lines, (std::vector<std::wstring>{L"Hilltop digi"}));

    // With text in the message column the label changes to MESSAGE. This table also shows that the
    // description and packet columns may be absent.
    auto message =
        read("callsign,utc,latitude,longitude,message\nN0CALL," + isoAt(-30) + ",40.2,-100.1,Hello\n", kAprsTraffic);
    EXPECT_EQ(message[kAprsTraffic].entries[0].report->label, L"MESSAGE");
    EXPECT_EQ(message[kAprsTraffic].entries[0].subtitle, L"APRS");
}

// The sensor cell picks the metric: cpu and gpu go to their power readings, while CPU in capitals
// does not match and stays with the metric passed in, kGpuMemory. The name cell supplies the
// displayed value.
TEST(UserSources, PowerSensorChoosesItsReadingByExactLowerCaseName) {
    std::string text =
        "name,sensor,utc,watts,load\n"
        "65 W,CPU," +
        isoAt(-5) +
        ",65,40%\n"
        "30 W,cpu," +
        isoAt(-5) +
        ",30,\n"
        "120 W,gpu," +
        isoAt(-5) + ",120,90%\n";
    auto result = read(text, kGpuMemory);
    ASSERT_TRUE(result.count(kGpuMemory));
    EXPECT_EQ(result[kGpuMemory].value, L"65 W");
    ASSERT_EQ(result[kGpuMemory].rows.size(), 2u);
    // The load row is expected before the watts row, although the header above names watts first.
    EXPECT_EQ(result[kGpuMemory].rows[0].label, L"load");  // the column order of the table
    EXPECT_EQ(result[kGpuMemory].rows[1].label, L"watts");
    EXPECT_EQ(result[kCpuPower].value, L"30 W");
    EXPECT_EQ(result[kCpuPower].rows.size(), 1u);  // the empty load cell adds no row
    EXPECT_EQ(result[kGpuPower].value, L"120 W");
    EXPECT_EQ(result[kGpuPower].dataTime, kNow - 5);
}

TEST(UserSources, TimeRulesDifferByReading) {
    // Broadcast stations need no time; radiation readings must be fresh.
    auto broadcast = read("name,latitude,longitude,frequency,power\nKABC,40.1,-100,790 kHz,50 kW\n", kAmFmRadio);
    ASSERT_EQ(broadcast[kAmFmRadio].entries.size(), 1u);
    EXPECT_EQ(rowValue(broadcast[kAmFmRadio].entries[0], L"frequency"), L"790 kHz");
    EXPECT_EQ(rowValue(broadcast[kAmFmRadio].entries[0], L"power"), L"50 kW");
    EXPECT_TRUE(read("name,latitude,longitude,dose\nStation,40.1,-100,0.1\n", kRadiation).empty());
    // Each rejected row breaks one rule: Stale is one second past two hours, Future is one second
    // past a minute ahead, and Far is fresh but ten degrees of latitude away.
    std::string radiation =
        "name,utc,latitude,longitude,dose\n"
        "Fresh," +
        isoAt(-600) +
        ",40.1,-100,0.1\n"
        "Stale," +
        isoAt(-7201) +
        ",40.1,-100,0.1\n"
        "Future," +
        isoAt(61) +
        ",40.1,-100,0.1\n"
        "Far," +
        isoAt(-600) + ",50,-100,0.1\n";
    auto fresh = read(radiation, kRadiation);
    ASSERT_EQ(fresh[kRadiation].entries.size(), 1u);
    EXPECT_EQ(fresh[kRadiation].entries[0].title, L"Fresh");
}

// A bad row must cost only itself, so the good rows stand at both ends of the table. The bad ones
// have an empty latitude, a latitude in words, a field of 4100 characters and a name that is not
// UTF-8.
TEST(UserSources, BadRowsAreSkippedOneByOne) {
    std::string text = "name,latitude,longitude,status\n";
    text += "Good1,40.1,-100,ok\n";
    text += "NoCoordinates,,-100,ok\n";
    text += "BadCoordinates,forty,-100,ok\n";
    text += "Long," + std::string(4100, '9') + ",-100,ok\n";
    text += "\xFF\xFE,40.1,-100,ok\n";  // name not UTF-8: no title
    text += "Good2,40.2,-100,\"quoted, with comma\"\n";
    auto result = read(text, kCellTowers);
    ASSERT_EQ(result[kCellTowers].entries.size(), 2u);
    EXPECT_EQ(result[kCellTowers].entries[1].title, L"Good2");
    EXPECT_EQ(rowValue(result[kCellTowers].entries[1], L"status"), L"quoted, with comma");
    // Empty text and a lone header leave the map without even an empty instrument.
    EXPECT_TRUE(read("", kCellTowers).empty());
    EXPECT_TRUE(read("name,latitude,longitude\n", kCellTowers).empty());
}

TEST(UserSources, FilesAreCappedAndTakenOnlyFromTheSourcesFolder) {
    test::TempFolder scratch;  // private to this run: parallel runs must not share files
    std::wstring small = scratch.file(L"towers.csv");
    std::wstring large = scratch.file(L"large.csv");
    {
        std::ofstream(std::filesystem::path(small), std::ios::binary) << "name,latitude,longitude\nT1,40.1,-100\n";
        // The block closes this stream, which flushes the data and releases the file before it is
        // read and deleted below.
        std::ofstream out(std::filesystem::path(large), std::ios::binary);
        out << "name,latitude,longitude\nT1,40.1,-100\n";
        // The filler alone is as long as the cap, so the header and row push the file over it.
        // Since a valid row comes first, an empty result shows that the file is refused whole, not
        // cut at the limit.
        out << std::string(kSourceFileMaxBytes, '#');
    }
    std::map<Metric, Instrument> result;
    readSourceCsv(result, small, kCellTowers, configAt(40, -100), kNow);
    EXPECT_EQ(result[kCellTowers].entries.size(), 1u);
    result.clear();
    readSourceCsv(result, large, kCellTowers, configAt(40, -100), kNow);
    EXPECT_TRUE(result.empty());
    readSourceCsv(result, scratch.file(L"missing.csv"), kCellTowers, configAt(40, -100), kNow);
    readSourceCsv(result, scratch.path(), kCellTowers, configAt(40, -100), kNow);  // a folder
    EXPECT_TRUE(result.empty());
    DeleteFileW(small.c_str());
    DeleteFileW(large.c_str());

    std::wstring folder = sourcesFolder();
    // Guards the substr call below, whose start would wrap round for a folder name shorter than
    // the 12 characters compared.
    ASSERT_GE(folder.size(), 12u);
    EXPECT_EQ(folder.substr(folder.size() - 12), L"HUD-sources\\");
    EXPECT_EQ(sourceFilePath(L"aprs.csv"), folder + L"aprs.csv");
    // A name that would lead out of the folder, by a parent step or a drive prefix, gives an empty
    // path.
    EXPECT_EQ(sourceFilePath(L"..\\vantorel.json"), L"");
    EXPECT_EQ(sourceFilePath(L"C:aprs.csv"), L"");
    EXPECT_EQ(sourceFilePath(L".."), L"");
}

}  // namespace
}  // namespace hud
