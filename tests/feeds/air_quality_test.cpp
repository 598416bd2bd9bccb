#include <gtest/gtest.h>

#include <string>

#include "feeds/feed_json.h"
#include "feeds/hazard_feeds.h"
#include "feeds/hazard_parsers.h"
#include "feeds/service_hosts.h"
#include "tests/feeds/fake_web.h"
#include "tests/feeds/hazard_test_support.h"

namespace hud {
namespace {

using namespace test;

const Place kLosAngeles = placeAt(34.05, -118.25);
const std::wstring kPath =
    L"/v1/air-quality?latitude=34.0500&longitude=-118.2500"
    L"&current=us_aqi,pm2_5,pm10,ozone,carbon_monoxide,aerosol_optical_depth&timeformat=unixtime";

// An answer in the shape of the air-quality model service.
std::string answer(const std::string& aqi, long long secondsAgo = 1200,
                   const char* pollutants = R"("pm2_5":12.34,"pm10":20.06,"ozone":61.26,"carbon_monoxide":250.4)") {
    return formatBody(
        R"({"latitude":34.0,"longitude":-118.2,"generationtime_ms":0.12,"utc_offset_seconds":0,"timezone":"GMT",)"
        R"("timezone_abbreviation":"GMT","elevation":89.0,"current_units":{"time":"unixtime","interval":"seconds",)"
        R"("us_aqi":"USAQI","pm2_5":"μg/m³"},"current":{"time":%lld,"interval":3600,"us_aqi":%s,%s,)"
        R"("aerosol_optical_depth":0.15}})",
        kNowUnix - secondsAgo, aqi.c_str(), pollutants);
}

InstrumentMap run(const std::string& body, const Place& place = kLosAngeles) {
    fakeWebReset();
    fakeWebServe(serviceHost(ServiceRole::AirQuality), kPath, body);
    InstrumentMap readings;
    fetchAirQuality(readings, &fakeFetch, place, kNow);
    return readings;
}

TEST(AirQuality, RecordedAnswerGivesIndexAndPollutants) {
    const InstrumentMap readings = run(answer("52"));
    ASSERT_GE(fakeWebRequests().size(), 1u);
    EXPECT_EQ(fakeWebRequests()[0], (FakeRequest{L"air-quality-api.open-meteo.com", kPath}));
    EXPECT_EQ(fakeWebRequests().size(), 1u);  // the smoke-plume role has no host: nothing is sent

    const Instrument& reading = readings.at(kAirQuality);
    EXPECT_EQ(reading.index, 52);
    EXPECT_EQ(reading.value, L"52");
    EXPECT_EQ(reading.unit, L"US AQI");
    EXPECT_EQ(reading.source, L"CAMS / Open-Meteo");
    EXPECT_EQ(reading.dataTime, kNow - 1200);
    EXPECT_FALSE(reading.alert);
    const wchar_t* labels[] = {L"PM2.5", L"PM10", L"OZONE", L"CO"};
    const wchar_t* values[] = {L"12.3", L"20.1", L"61.3", L"250"};
    ASSERT_EQ(reading.rows.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(reading.rows[i].label, labels[i]);
        EXPECT_EQ(reading.rows[i].value, values[i]);
        EXPECT_EQ(reading.rows[i].unit, L"\u00B5g/m\u00B3");
    }
}

TEST(AirQuality, IndexRoundsHalfAwayAndAlertsAbove150) {
    struct Case {
        const char* aqi;
        long long secondsAgo;
        int index;  // -1 = no reading
        bool alert;
    } cases[] = {
        {"150.4", 60, 150, false},  {"150.5", 60, 151, true}, {"0", 60, 0, false},      {"9999", 60, 9999, true},
        {"10000", 60, -1, false},   {"-1", 60, -1, false},    {"null", 60, -1, false},  {"\"87\"", 60, 87, false},
        {"\"bad\"", 60, -1, false}, {"40", 10800, 40, false}, {"40", 10801, -1, false}, {"40", -301, -1, false},
    };
    for (const Case& c : cases) {
        const InstrumentMap readings = run(answer(c.aqi, c.secondsAgo));
        ASSERT_EQ(readings.count(kAirQuality), c.index < 0 ? 0u : 1u) << c.aqi << " " << c.secondsAgo;
        if (c.index < 0) continue;
        EXPECT_EQ(readings.at(kAirQuality).index, c.index) << c.aqi;
        EXPECT_EQ(readings.at(kAirQuality).value, std::to_wstring(c.index)) << c.aqi;
        EXPECT_EQ(readings.at(kAirQuality).alert, c.alert) << c.aqi;
    }
}

TEST(AirQuality, MissingPollutantsDropTheirRowsAndBrokenAnswersGiveNothing) {
    const InstrumentMap partial = run(answer("30", 60, R"("pm2_5":null,"pm10":"x","ozone":40.0)"));
    ASSERT_EQ(partial.at(kAirQuality).rows.size(), 1u);
    EXPECT_EQ(partial.at(kAirQuality).rows[0].label, L"OZONE");

    const std::string good = answer("52");
    for (const std::string& body : {std::string(), good.substr(0, good.size() - 30), std::string("[]"),
                                    std::string(R"({"current":[52]})"), std::string(R"({"error":true,"reason":"x"})")})
        EXPECT_TRUE(run(body).empty()) << body;
}

// A plume analysis in the shape of the smoke service's GeoJSON.
picojson::value plumes(const char* date, const char* features) {
    return parseJson(formatBody(R"({"type":"FeatureCollection","date":"%s","features":[%s]})", date, features));
}

const char* kSquareAroundLosAngeles =
    R"({"type":"Feature","properties":{"density":"Heavy"},"geometry":{"type":"Polygon",)"
    R"("coordinates":[[[-119,33],[-117,33],[-117,35],[-119,35],[-119,33]]]}})";
const char* kMultiAroundLosAngeles =
    R"({"type":"Feature","properties":{"density":"Light"},"geometry":{"type":"MultiPolygon",)"
    R"("coordinates":[[[[10,10],[11,10],[11,11],[10,10]]],[[[-120,33],[-117,33],[-117,36],[-120,33.5]]]]}})";
const char* kElsewhere = R"({"type":"Feature","properties":{"density":"Medium"},"geometry":{"type":"Polygon",)"
                         R"("coordinates":[[[-100,40],[-99,40],[-99,41],[-100,40]]]}})";

TEST(AirQuality, SmokePlumeOverThePlaceNamesTheAnalysisDateAndDensity) {
    struct Case {
        const char* date;
        std::string features;
        bool found;
        const wchar_t* source;
        const wchar_t* caption;
    } cases[] = {
        {"2023-11-14", std::string(kElsewhere) + "," + kSquareAroundLosAngeles + "," + kMultiAroundLosAngeles, true,
         L"HMS 11-14", L"SMOKE Heavy"},
        {"2023-11-13", std::string(kElsewhere) + "," + kMultiAroundLosAngeles, true, L"HMS 11-13", L"SMOKE Light"},
        {"2023-11-12", kSquareAroundLosAngeles, false, L"", L""},  // more than two days old
        {"", kSquareAroundLosAngeles, false, L"", L""},
        {"2023-11-14", kElsewhere, false, L"", L""},
        {"2023-11-14", R"({"geometry":{"type":"Polygon","coordinates":"x"}},7)", false, L"", L""},
    };
    for (const Case& c : cases) {
        Instrument reading;
        EXPECT_EQ(applySmokePlume(reading, plumes(c.date, c.features.c_str()), kLosAngeles, kNow), c.found) << c.date;
        EXPECT_EQ(reading.source, c.source);
        EXPECT_EQ(reading.caption, c.caption);
    }
}

}  // namespace
}  // namespace hud
