#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "feeds/hazard_feeds.h"
#include "feeds/service_hosts.h"
#include "tests/feeds/fake_web.h"
#include "tests/feeds/hazard_test_support.h"

namespace hud {
namespace {

using namespace test;

const std::wstring kPath = L"/earthquakes/feed/v1.0/summary/all_day.geojson";
const Place kLosAngeles = placeAt(34.05, -118.25);

// One feature in the shape of the summary feed.
std::string quake(double magnitude, double latitude, double longitude, long long secondsAgo,
                  const char* where = "5 km NE of Somewhere, CA", const char* type = "earthquake") {
    return formatBody(
        R"({"type":"Feature","properties":{"mag":%.2f,"place":"%s","time":%lld,"updated":%lld,"tz":null,)"
        R"("url":"https://example.invalid/ev","status":"automatic","tsunami":0,"sig":10,"net":"ci","code":"1",)"
        R"("type":"%s","title":"M x"},"geometry":{"type":"Point","coordinates":[%.4f,%.4f,8.26]},"id":"ci1"})",
        magnitude, where, (kNowUnix - secondsAgo) * 1000, (kNowUnix - secondsAgo) * 1000 + 500, type, longitude,
        latitude);
}

std::string feed(const std::vector<std::string>& features) {
    return R"({"type":"FeatureCollection","metadata":{"generated":1700000000000,"title":"USGS All Earthquakes, Past Day","status":200,"count":)" +
           std::to_string(features.size()) + R"(},"features":[)" + joined(features) +
           "],\"bbox\":[-179,-60,0,179,70,600]}";
}

InstrumentMap run(const std::string& body, const Place& place = kLosAngeles) {
    fakeWebReset();
    fakeWebServe(serviceHost(ServiceRole::Earthquakes), kPath, body);
    InstrumentMap readings;
    fetchEarthquakes(readings, &fakeFetch, place, kNow);
    return readings;
}

TEST(Earthquakes, RecordedFeedGivesNearbyListAndWorldCount) {
    const InstrumentMap readings = run(feed({
        quake(2.34, 34.10, -118.20, 600),
        quake(1.2, 34.0, -118.3, 300, "quarry", "quarry blast"),
        quake(6.1, -20.0, -70.0, 4000, "offshore Chile"),
        quake(3.0, 34.0, -118.3, 90000),
    }));
    ASSERT_EQ(fakeWebRequests().size(), 1u);
    EXPECT_EQ(fakeWebRequests()[0], (FakeRequest{L"earthquake.usgs.gov", kPath}));

    ASSERT_EQ(readings.count(kEarthquakes), 1u);
    const Instrument& nearby = readings.at(kEarthquakes);
    EXPECT_EQ(nearby.layout, kNearbyScope);
    ASSERT_EQ(nearby.entries.size(), 1u);  // Chile lies beyond 250 miles
    const ReadingEntry& entry = nearby.entries[0];
    EXPECT_EQ(entry.title, L"M2.3  5 km NE of Somewhere, CA");
    EXPECT_DOUBLE_EQ(entry.latitude, 34.10);
    EXPECT_DOUBLE_EQ(entry.longitude, -118.20);
    EXPECT_DOUBLE_EQ(entry.value, 2.34);
    EXPECT_EQ(entry.time, kNow - 600);
    EXPECT_EQ(entry.eventTime, kNow - 600);
    ASSERT_EQ(entry.rows.size(), 2u);
    EXPECT_EQ(entry.rows[0].label, L"MAGNITUDE");
    EXPECT_EQ(entry.rows[0].value, L"2.3");
    EXPECT_EQ(entry.rows[0].unit, L"");
    EXPECT_EQ(entry.rows[1].label, L"DEPTH");
    EXPECT_EQ(entry.rows[1].value, L"8.3");
    EXPECT_EQ(entry.rows[1].unit, L"km");
    EXPECT_FALSE(nearby.alert);

    const Instrument& world = readings.at(kQuakeCount);
    EXPECT_EQ(world.layout, kValueHistory);
    EXPECT_EQ(world.value, L"2");
    EXPECT_EQ(world.unit, L"/ 24 h");
    EXPECT_EQ(world.source, L"USGS");
    EXPECT_EQ(world.caption, L"WORLD");
    ASSERT_EQ(world.series.size(), 24u);
    EXPECT_EQ(world.series[23], 1);  // ten minutes ago
    EXPECT_EQ(world.series[22], 1);  // 4000 s ago
    ASSERT_EQ(world.rows.size(), 3u);
    EXPECT_EQ(world.rows[0].label, L"M 4.5+");
    EXPECT_EQ(world.rows[0].value, L"1");
    EXPECT_EQ(world.rows[1].label, L"MAXIMUM");
    EXPECT_EQ(world.rows[1].value, L"6.1");
    EXPECT_EQ(world.rows[1].unit, L"M");
    EXPECT_EQ(world.rows[2].label, L"PAST HOUR");
    EXPECT_EQ(world.rows[2].value, L"1");
}

TEST(Earthquakes, HourlyCountersCoverExactlyTheLastDay) {
    struct Case {
        long long secondsAgo;
        int counter;  // -1 = not counted
    } cases[] = {{86400, 0}, {86401, -1}, {-300, 23}, {-301, -1}, {3599, 23}, {3600, 22}, {82800, 0}, {82799, 1}};
    for (const Case& c : cases) {
        const InstrumentMap readings = run(feed({quake(1.0, 0, 0, c.secondsAgo)}));
        const Instrument& world = readings.at(kQuakeCount);
        ASSERT_EQ(world.series.size(), 24u);
        EXPECT_EQ(world.value, c.counter < 0 ? L"0" : L"1") << c.secondsAgo;
        for (int k = 0; k < 24; ++k) EXPECT_EQ(world.series[k], k == c.counter ? 1 : 0) << c.secondsAgo << " " << k;
    }
}

TEST(Earthquakes, EmptyDayShowsZeroWithoutMaximum) {
    const InstrumentMap readings = run(feed({}));
    EXPECT_EQ(readings.count(kEarthquakes), 0u);
    const Instrument& world = readings.at(kQuakeCount);
    EXPECT_EQ(world.value, L"0");
    ASSERT_EQ(world.rows.size(), 2u);
    EXPECT_EQ(world.rows[0].label, L"M 4.5+");
    EXPECT_EQ(world.rows[0].value, L"0");
    EXPECT_EQ(world.rows[1].label, L"PAST HOUR");
    EXPECT_EQ(world.rows[1].value, L"0");
    EXPECT_EQ(world.series, std::vector<double>(24, 0.0));
}

TEST(Earthquakes, FirstOfEqualStrongQuakesIsTheAlertAndAStrongerOneReplacesIt) {
    {
        const InstrumentMap readings = run(feed({
            quake(5.0, 34.5, -118.0, 300, "first"),
            quake(5.0, 34.2, -118.2, 200, "second"),
        }));
        const Instrument& nearby = readings.at(kEarthquakes);
        EXPECT_TRUE(nearby.alert);
        EXPECT_EQ(nearby.alertText, L"M5.0  first");
        EXPECT_EQ(nearby.alertUntil, kNow - 300 + 900);
        ASSERT_EQ(nearby.entries.size(), 2u);
        EXPECT_EQ(nearby.entries[0].title, L"M5.0  first");  // moved ahead of the closer one
    }
    {
        const InstrumentMap readings = run(feed({
            quake(5.0, 34.5, -118.0, 300, "first"),
            quake(5.1, 34.6, -118.0, 200, "stronger"),
        }));
        EXPECT_EQ(readings.at(kEarthquakes).alertText, L"M5.1  stronger");
    }
}

TEST(Earthquakes, AlertNeedsStrengthNearnessAndRecency) {
    struct Case {
        double magnitude, latitude;
        long long secondsAgo;
        bool alerts;
    } cases[] = {
        {4.5, 34.5, 900, true}, {4.49, 34.5, 60, false}, {6.0, 34.5, 901, false},
        {6.0, 35.49, 60, true}, {6.0, 35.55, 60, false},  // about 99 and 103 miles north
    };
    for (const Case& c : cases) {
        const InstrumentMap readings = run(feed({quake(c.magnitude, c.latitude, -118.25, c.secondsAgo)}));
        ASSERT_EQ(readings.count(kEarthquakes), 1u);
        EXPECT_EQ(readings.at(kEarthquakes).alert, c.alerts) << c.magnitude << " " << c.latitude << " " << c.secondsAgo;
        EXPECT_EQ(readings.at(kEarthquakes).alertUntil != 0, c.alerts);
    }
}

TEST(Earthquakes, FarAlertCandidateJoinsTheFullListAsATwentyFirstEntryInFront) {
    std::vector<std::string> features;
    for (int i = 0; i < 25; ++i) features.push_back(quake(1.5, 34.05 + i * 0.01, -118.25, 1000 + i));
    features.push_back(quake(5.5, 35.2, -118.25, 120, "far strong"));  // about 80 miles
    const InstrumentMap readings = run(feed(features));
    const Instrument& nearby = readings.at(kEarthquakes);
    ASSERT_EQ(nearby.entries.size(), 21u);
    EXPECT_EQ(nearby.entries[0].title, L"M5.5  far strong");
    EXPECT_EQ(nearby.entries[1].title, L"M1.5  5 km NE of Somewhere, CA");
    EXPECT_NEAR(nearby.entries[1].distance, 0, 0.01);
    EXPECT_EQ(nearby.alertText, L"M5.5  far strong");
    EXPECT_EQ(readings.at(kQuakeCount).value, L"26");
}

TEST(Earthquakes, BrokenBodiesProduceNothingAndBadRecordsAreSkipped) {
    const std::string good = feed({quake(3.0, 34.1, -118.2, 60)});
    for (const std::string& body : {std::string(), std::string("<html>502</html>"), good.substr(0, good.size() / 2),
                                    std::string(R"({"features":{}})"), std::string(R"([1,2,3])"),
                                    std::string(R"({"type":"FeatureCollection"})")}) {
        EXPECT_TRUE(run(body).empty()) << body;
    }
    const InstrumentMap readings = run(feed({
        R"({"properties":{"mag":"strong","time":1699999000000,"type":"earthquake","place":"x"},"geometry":{"coordinates":[0,0,1]}})",
        R"({"properties":{"mag":null,"time":1699999000000,"type":"earthquake"}})",
        R"({"properties":{"mag":2,"time":"yesterday","type":"earthquake"}})",
        R"({"properties":{"mag":2,"time":1699999000000,"type":"earthquake","place":"nowhere"},"geometry":{"coordinates":"x"}})",
        R"("not a feature")",
    }));
    EXPECT_EQ(readings.count(kEarthquakes), 0u);      // the positionless one cannot be placed
    EXPECT_EQ(readings.at(kQuakeCount).value, L"1");  // but it still counts
}

TEST(Earthquakes, ImplausibleValuesDropOnlyTheirQuakeAndAByteOrderMarkIsSkipped) {
    std::string outOfRange = quake(1e300, 34.0, -118.3, 600, "too strong");
    std::string tooDeep = quake(3.1, 34.0, -118.3, 600, "too deep");
    tooDeep.replace(tooDeep.find(",8.26]"), 6, ",900]");
    std::string beyondDouble = quake(3.2, 34.0, -118.3, 600, "beyond double");
    beyondDouble.replace(beyondDouble.find("\"mag\":3.20"), 10, "\"mag\":1e400");
    const InstrumentMap readings = run(
        "\xEF\xBB\xBF" + feed({quake(2.5, 34.1, -118.2, 600, "real \\uD800 one"), outOfRange, tooDeep, beyondDouble}));
    ASSERT_EQ(readings.count(kEarthquakes), 1u);
    ASSERT_EQ(readings.at(kEarthquakes).entries.size(), 1u);
    EXPECT_EQ(readings.at(kEarthquakes).entries[0].title, L"M2.5  real \uFFFD one");
    EXPECT_FALSE(readings.at(kEarthquakes).alert);
}

TEST(Earthquakes, LargeFeedKeepsTheTwentyNearest) {
    std::vector<std::string> features;
    for (int i = 0; i < 4000; ++i)
        features.push_back(quake(2.0 + (i % 20) * 0.1, 33.0 + (i % 200) * 0.01, -118.0, i * 20));
    const InstrumentMap readings = run(feed(features));
    EXPECT_EQ(readings.at(kEarthquakes).entries.size(), 20u);
    EXPECT_EQ(readings.at(kQuakeCount).value, L"4000");
    double total = 0;
    for (double v : readings.at(kQuakeCount).series) total += v;
    EXPECT_EQ(total, 4000);
}

}  // namespace
}  // namespace hud
