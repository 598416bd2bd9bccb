#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "feeds/feed_json.h"
#include "feeds/service_hosts.h"
#include "feeds/space_feeds.h"
#include "feeds/space_parsers.h"
#include "tests/feeds/fake_web.h"
#include "tests/feeds/hazard_test_support.h"

namespace hud {
namespace {

using namespace test;

using FetchReadings = void (*)(InstrumentMap&, FetchFunction, Seconds1601);

// Serves each body at its path on the role's host, then runs the fetch once.
InstrumentMap fetchServed(FetchReadings fetch, ServiceRole role,
                          const std::vector<std::pair<std::wstring, std::string>>& bodies) {
    fakeWebReset();
    for (const auto& [path, body] : bodies) fakeWebServe(serviceHost(role), path, body);
    InstrumentMap readings;
    fetch(readings, &fakeFetch, kNow);
    return readings;
}

// Every field of every row, in order.
void expectRows(const ReadingEntry& entry, const std::vector<ReadingRow>& expected) {
    ASSERT_EQ(entry.rows.size(), expected.size()) << testing::PrintToString(entry.title);
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "row " << i);
        EXPECT_EQ(entry.rows[i].label, expected[i].label);
        EXPECT_EQ(entry.rows[i].value, expected[i].value);
        EXPECT_EQ(entry.rows[i].unit, expected[i].unit);
        EXPECT_EQ(entry.rows[i].time, expected[i].time);
        EXPECT_EQ(entry.rows[i].showDate, expected[i].showDate);
    }
}

// ---- asteroid close approaches ----

const std::wstring kApproachesPath = L"/cad.api?dist-max=0.1&diameter=true&limit=10";

// The close-approach answer: every value is a text, a missing diameter is null.
std::string approaches(const std::vector<std::string>& rows) {
    return R"({"signature":{"source":"NASA/JPL SBDB Close Approach Data API","version":"1.5"},"count":")" +
           std::to_string(rows.size()) +
           R"(","fields":["des","orbit_id","jd","cd","dist","dist_min","dist_max","v_rel","v_inf","t_sigma_f","h",)"
           R"("diameter","diameter_sigma"],"data":)" +
           jsonArray(rows) + "}";
}

std::string approach(const char* designation, const char* julianDate, const char* distance, const char* h,
                     const char* diameter) {
    return formatBody(R"([%s,"12","%s","2023-Nov-15 12:00","%s","0.00196","0.00200","12.34","12.2","< 00:01",)"
                      R"("%s",%s,null])",
                      designation, julianDate, distance, h, diameter);
}

TEST(AsteroidApproaches, ComingApproachesInTheServicesOrder) {
    const InstrumentMap readings = fetchServed(
        fetchAsteroidApproaches, ServiceRole::CloseApproach,
        {{kApproachesPath, approaches({
                               approach(R"("2023 VA4")", "2460264.000000000", "0.00198", "22.0", "null"),
                               approach(R"("2023 UR10")", "2460263.400000000", "0.01", "25.1", "null"),  // already past
                               approach("433", "2460265.5", "0.05", "11.2", R"("16.84")"),  // no text designation
                               approach(R"("99942 Apophis")", "2460266.5", "0.0957", "19.09", R"("0.340")"),
                               approach(R"("2023 WX")", "2460267.5", "x", "x", R"("0")"),
                           })}});
    ASSERT_EQ(fakeWebRequests().size(), 1u);
    EXPECT_EQ(fakeWebRequests()[0], (FakeRequest{L"ssd-api.jpl.nasa.gov", kApproachesPath}));

    const Instrument& list = readings.at(kAsteroids);
    EXPECT_EQ(list.layout, kList);
    EXPECT_EQ(list.source, L"JPL / CAD");
    ASSERT_EQ(list.entries.size(), 3u);
    const ReadingEntry& first = list.entries[0];
    EXPECT_EQ(first.title, L"2023 VA4");
    EXPECT_EQ(first.subtitle, L"0.77 LD");
    const Seconds1601 firstTime = 1700049530 + kUnixEpoch1601;  // 2023-11-15 00:00 TDB, less 69.184 s
    EXPECT_EQ(first.time, firstTime);
    EXPECT_EQ(list.eventTime, firstTime);
    expectRows(first, {{L"EST. DIA", L"141", L"m"},  // no diameter: from H = 22
                       {L"SPEED", L"12.3", L"km/s"},
                       {L"", L"", L"", firstTime, true},
                       {L"DISTANCE", L"0.77 LD", L""}});

    EXPECT_EQ(list.entries[1].title, L"99942 Apophis");
    EXPECT_EQ(list.entries[1].rows[0].label, L"DIAMETER");
    EXPECT_EQ(list.entries[1].rows[0].value, L"340");
    const ReadingEntry& unknown = list.entries[2];  // no distance, magnitude or diameter
    EXPECT_EQ(unknown.subtitle, L"");
    ASSERT_EQ(unknown.rows.size(), 2u);
    EXPECT_EQ(unknown.rows[0].label, L"SPEED");
}

TEST(AsteroidApproaches, BrokenAnswersGiveNothing) {
    for (const std::string& body : {std::string(), std::string(R"({"signature":{"version":"1.5"},"count":"0"})"),
                                    std::string(R"({"error":"invalid parameter"})"), approaches({}).substr(0, 100),
                                    approaches({"null", "[]", R"(["2023 VA4"])", R"({"des":"x"})"})}) {
        EXPECT_TRUE(fetchServed(fetchAsteroidApproaches, ServiceRole::CloseApproach, {{kApproachesPath, body}}).empty())
            << body;
    }
}

// ---- re-entries ----

std::string reentry(const char* name, const char* state, long long epochAgo,
                    const char* middle = R"("2023-11-16 09:00")") {
    std::string epoch = isoAgo(epochAgo).substr(0, 19);
    epoch[10] = ' ';
    return formatBody(R"({"name":"%s","norad":"45678","state":"%s","epoch":"%s",)"
                      R"("when":{"early":"2023-11-16 02:00","middle":%s,"late":"2023-11-16 16:00"}})",
                      name, state, epoch.c_str(), middle);
}

TEST(Reentries, FallingObjectsWithARecentEpoch) {
    const Instrument list = readReentries(
        parseJson(
            R"({"satellites":)" +
            jsonArray({reentry("STARLINK-1234", "falling", 86400), reentry("CZ-3B R/B", "decayed", 3600),
                       reentry("COSMOS 2499", "falling", 31 * 86400), reentry("SL-4 R/B", "falling", 3600, "null"),
                       reentry("TIANZHOU 5", "falling", 30 * 86400), R"({"name":"x","state":"falling"})", "7"}) +
            "}"),
        kNow);
    EXPECT_EQ(list.layout, kList);
    EXPECT_EQ(list.source, L"SIS / EST.");
    ASSERT_EQ(list.entries.size(), 2u);
    const ReadingEntry& first = list.entries[0];
    EXPECT_EQ(first.title, L"STARLINK-1234");
    EXPECT_EQ(first.subtitle, L"2023-11-16 09:00");
    expectRows(first, {{L"EARLY", L"2023-11-16 02:00", L""},
                       {L"LATE", L"2023-11-16 16:00", L""},
                       {L"NORAD", L"45678", L""},
                       {L"EPOCH", L"", L"", kNow - 86400, true}});
    EXPECT_EQ(list.entries[1].title, L"TIANZHOU 5");

    for (const char* body : {"", "[]", R"({"satellites":{}})", R"({"satellites":[null]})"})
        EXPECT_TRUE(readReentries(parseJson(body), kNow).isEmpty()) << body;
}

TEST(Reentries, WithoutAConfiguredServiceNothingIsAsked) {
    ASSERT_EQ(std::wstring(serviceHost(ServiceRole::Reentries)), L"");
    EXPECT_TRUE(fetchServed(fetchReentries, ServiceRole::Reentries, {}).empty());
    EXPECT_TRUE(fakeWebRequests().empty());
}

// ---- Voyager ----

std::wstring horizonsPath(int probe) {
    return L"/api/horizons.api?format=json&COMMAND=%27-3" + std::to_wstring(probe) +
           L"%27&CENTER=%27500%40399%27&MAKE_EPHEM=YES&EPHEM_TYPE=OBSERVER&QUANTITIES=%2720,21%27&OBJ_DATA=NO"
           L"&TLIST=2460263.425926";
}

// The ephemeris answer: a JSON object whose result text holds the table between its marks.
std::string horizons(const std::string& table, const char* end = "$$EOE") {
    std::string result =
        "API VERSION: 1.2\nAPI SOURCE: NASA/JPL Horizons API\n\n*******************************************\n"
        " Date__(UT)__HR:MN:SC.fff             delta      deldot     1-way_down_LT\n"
        "***************************************************************************\n$$SOE\n" +
        table + "\n" + end + "\n***************************************************************************\n";
    std::string escaped;
    for (char c : result) escaped += c == '\n' ? std::string("\\n") : std::string(1, c);
    return R"({"signature":{"source":"NASA/JPL Horizons API","version":"1.2"},"result":")" + escaped + "\"}";
}

InstrumentMap runVoyager(const std::string& first, const std::string& second) {
    return fetchServed(fetchVoyagerRange, ServiceRole::Ephemeris,
                       {{horizonsPath(1), first}, {horizonsPath(2), second}});
}

TEST(Voyager, RangeLightTimeAndRadialSpeedOfBothProbes) {
    const InstrumentMap readings =
        runVoyager(horizons(" 2023-Nov-14 22:13:20.000     161.94217406621  16.9903131  1346.81289"),
                   horizons(" 2023-Nov-14 22:13:20.000     135.63024818312  14.2851774  1128.02337"));
    const std::vector<FakeRequest> expected = {{L"ssd.jpl.nasa.gov", horizonsPath(1)},
                                               {L"ssd.jpl.nasa.gov", horizonsPath(2)}};
    EXPECT_EQ(fakeWebRequests(), expected);

    const Instrument& voyager = readings.at(kVoyager);
    EXPECT_EQ(voyager.layout, kList);
    EXPECT_EQ(voyager.source, L"JPL / HORIZONS");
    ASSERT_EQ(voyager.entries.size(), 2u);
    const ReadingEntry& first = voyager.entries[0];
    EXPECT_EQ(first.title, L"Voyager 1");
    EXPECT_EQ(first.subtitle, L"161.94 AU");
    expectRows(first, {{L"EARTH", L"24.23", L"Gkm"},
                       {L"LIGHT TIME", L"22.45", L"h"},
                       {L"RADIAL", L"17.0", L"km/s"},
                       {L"", L"", L"", kNow, true}});
    EXPECT_EQ(voyager.entries[1].title, L"Voyager 2");
    EXPECT_EQ(voyager.entries[1].subtitle, L"135.63 AU");
}

TEST(Voyager, ImplausibleOrIncompleteAnswersAreRejected) {
    const std::string good = horizons(" 2023-Nov-14 22:13:20.000     135.63024818312  14.2851774  1128.02337");
    for (const std::string& bad : {
             horizons(" 2023-Nov-14 22:13:20.000     1.0  14.2851774  8.3"),  // a wrong target near the Earth
             horizons(" 2023-Nov-14 22:13:20.000     1000.0  14.28  8316.7"),
             horizons(" 2023-Nov-14 22:13:20.000     135.63  14.28  0"),
             horizons(" 2023-Nov-14 22:13:20.000     135.63  14.28"),
             horizons(" 2023-Nov-14 22:13:20.000     135.63  n.a.  1128.0"),
             horizons(" 2023-Nov-14 22:13:20.000     135.63024818312  14.2851774  1128.02337", "$$EOF"),
             horizons(" 2023-Nov-14 22:13:20.000     135.63  14.28  1128.0" + std::string(2000, ' ')),  // oversized
             std::string(R"({"error":"Cannot interpret date. Type \"?!\" for further help."})"),
             std::string(R"({"result":42})"),
             good.substr(0, good.size() - 30),
             std::string(),
         }) {
        const InstrumentMap readings = runVoyager(bad, good);
        ASSERT_EQ(readings.at(kVoyager).entries.size(), 1u) << bad;
        EXPECT_EQ(readings.at(kVoyager).entries[0].title, L"Voyager 2") << bad;
    }
    EXPECT_TRUE(runVoyager("", "").empty());
}

}  // namespace
}  // namespace hud
