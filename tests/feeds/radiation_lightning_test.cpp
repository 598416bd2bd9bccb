#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "feeds/feed_json.h"
#include "feeds/hazard_feeds.h"
#include "feeds/hazard_parsers.h"
#include "feeds/service_hosts.h"
#include "tests/feeds/fake_web.h"
#include "tests/feeds/hazard_test_support.h"

namespace hud {
namespace {

using namespace test;

constexpr double kDegreesPerMile = 0.0144733;

// ---- gamma radiation ----

const Place kBerlin = placeAt(52.52, 13.405);
const std::wstring kRadiationPath =
    L"/ogc/opendata/ows?service=WFS&version=1.0.0&request=GetFeature&typeName=opendata:odlinfo_odl_1h_latest"
    L"&outputFormat=application/json";

// One station in the shape of the radiation office's WFS GeoJSON answer.
std::string station(const char* name, double latitude, double longitude, long long secondsAgo, int status = 1,
                    const char* value = "0.0781") {
    return formatBody(
        R"({"type":"Feature","id":"odlinfo_odl_1h_latest.fid-1","geometry":{"type":"Point","coordinates":[%.4f,%.4f]},)"
        R"("geometry_name":"geom","properties":{"id":"DEZ2799","kenn":"110000006","plz":"10178","name":"%s",)"
        R"("site_status":%d,"site_status_text":"in Betrieb","height_above_sea":35,"start_measure":"%s",)"
        R"("end_measure":"%s","value":%s,"value_cosmic":0.0412,"value_terrestrial":0.037,"unit":"µSv/h",)"
        R"("validated":1,"nuclide":"Gamma-ODL-Brutto","duration":"1h"}})",
        longitude, latitude, name, status, isoAgo(secondsAgo + 3600).c_str(), isoAgo(secondsAgo).c_str(), value);
}

std::string stations(const std::vector<std::string>& features) {
    return R"({"type":"FeatureCollection","features":)" + jsonArray(features) +
           R"(,"totalFeatures":1700,"numberMatched":1700,"numberReturned":1700,"timeStamp":"2023-11-14T22:10:00Z",)"
           R"("crs":{"type":"name","properties":{"name":"urn:ogc:def:crs:EPSG::4326"}}})";
}

InstrumentMap runRadiation(const std::string& body, const Place& place = kBerlin) {
    fakeWebReset();
    fakeWebServe(serviceHost(ServiceRole::Radiation), kRadiationPath, body);
    InstrumentMap readings;
    fetchRadiation(readings, &fakeFetch, place, kNow);
    return readings;
}

TEST(Radiation, RecordedAnswerGivesTheNearestWorkingStations) {
    const InstrumentMap readings = runRadiation(stations({
        station("Berlin-Mitte", 52.52, 13.40, 4000),
        station("Potsdam", 52.40, 13.06, 4000, 2),  // out of service
        station("Cottbus", 51.76, 14.33, 14401),
        station("Hamburg", 53.55, 9.99, 14400),  // beyond 125 miles
        station("Frankfurt (Oder)", 52.34, 14.55, 100, 1, "null"),
    }));
    ASSERT_EQ(fakeWebRequests().size(), 1u);
    EXPECT_EQ(fakeWebRequests()[0], (FakeRequest{L"www.imis.bfs.de", kRadiationPath}));
    const Instrument& reading = readings.at(kRadiation);
    ASSERT_EQ(reading.entries.size(), 2u);
    const ReadingEntry& first = reading.entries[0];
    EXPECT_EQ(first.title, L"Berlin-Mitte");
    EXPECT_DOUBLE_EQ(first.latitude, 52.52);
    EXPECT_DOUBLE_EQ(first.longitude, 13.40);
    EXPECT_EQ(first.time, kNow - 4000);
    EXPECT_EQ(first.eventTime, kNow - 4000);
    ASSERT_EQ(first.rows.size(), 2u);
    EXPECT_EQ(first.rows[0].label, L"GAMMA");
    EXPECT_EQ(first.rows[0].value, L"0.078");
    EXPECT_EQ(first.rows[0].unit, L"\u00B5Sv/h");
    EXPECT_EQ(first.rows[1].label, L"COSMIC");
    EXPECT_EQ(first.rows[1].value, L"0.041");
    EXPECT_EQ(first.rows[1].unit, L"\u00B5Sv/h");
    EXPECT_EQ(reading.entries[1].title, L"Frankfurt (Oder)");
    ASSERT_EQ(reading.entries[1].rows.size(), 1u);  // no gamma value
    EXPECT_EQ(reading.entries[1].rows[0].label, L"COSMIC");
}

TEST(Radiation, AskedOnlyInsideTheNetworkArea) {
    struct Case {
        double latitude, longitude;
        bool asks;
    } cases[] = {{46, 3, true},      {56, 17, true},    {45.99, 10, false},
                 {50, 17.01, false}, {50, 2.99, false}, {34, -118, false}};
    for (const Case& c : cases) {
        runRadiation("", placeAt(c.latitude, c.longitude));
        EXPECT_EQ(fakeWebRequests().size(), c.asks ? 1u : 0u) << c.latitude << " " << c.longitude;
    }
}

TEST(Radiation, BrokenAnswersGiveNothing) {
    const std::string good = stations({station("Berlin-Mitte", 52.52, 13.40, 4000)});
    for (
        const std::string& body :
        {std::string(), good.substr(0, good.size() - 200), std::string("<ServiceExceptionReport/>"), std::string("[]"),
         std::string(
             R"({"features":[{"geometry":null,"properties":{"name":"x","site_status":1,"end_measure":"2023-11-14T22:00:00Z"}}]})"),
         std::string(
             R"({"features":[{"geometry":{"coordinates":[13.4,52.5]},"properties":{"name":"x","site_status":"1","end_measure":7}}]})")})
        EXPECT_TRUE(runRadiation(body).empty()) << body;
}

// ---- lightning ----

// Flashes in the shape of the lightning service's answer: [ms, latitude, longitude, joules].
picojson::value flashes(const std::vector<std::string>& items) {
    return parseJson(R"({"source":"GOES-East GLM","minutes":30,"flashes":)" + jsonArray(items) + "}");
}

std::string flash(double latitude, double longitude, long long secondsAgo, const char* joules = "2.5e-14") {
    return formatBody("[%lld,%.6f,%.6f,%s]", (kNowUnix - secondsAgo) * 1000, latitude, longitude, joules);
}

const Place kMiami = placeAt(25.76, -80.19);

TEST(Lightning, RecentFlashesNearestFirstAndACloseOneAlerts) {
    Instrument reading;
    addLightningFlashes(
        reading,
        flashes({flash(25.76 + 9.99 * kDegreesPerMile, -80.19, 120), flash(25.9, -80.3, 1800), flash(25.8, -80.2, 1801),
                 flash(27.0, -80.19, 60), R"("x")", "[1]", flash(25.9, -80.0, 60, "null")}),
        kMiami, kNow);
    ASSERT_EQ(reading.entries.size(), 3u);  // the stale one and the one beyond 75 miles fall out
    const ReadingEntry& first = reading.entries[0];
    EXPECT_EQ(first.title, L"GOES / GLM");
    EXPECT_EQ(first.time, kNow - 120);
    EXPECT_EQ(first.eventTime, kNow - 120);
    ASSERT_EQ(first.rows.size(), 2u);
    EXPECT_EQ(first.rows[0].label, L"ENERGY");
    EXPECT_EQ(first.rows[0].value, L"25.0");
    EXPECT_EQ(first.rows[0].unit, L"fJ");
    EXPECT_EQ(first.rows[1].label, L"");
    EXPECT_EQ(first.rows[1].time, kNow - 120);
    EXPECT_FALSE(first.rows[1].showDate);
    EXPECT_EQ(reading.entries[2].rows.size(), 1u);  // no energy: only the time row
    EXPECT_TRUE(reading.alert);
    EXPECT_EQ(reading.alertText, L"GOES / GLM");
    EXPECT_EQ(reading.alertUntil, kNow - 120 + 1800);
}

TEST(Lightning, DistantFlashesDoNotAlertAndTheListIsCapped) {
    Instrument distant;
    addLightningFlashes(distant, flashes({flash(25.76 + 10.05 * kDegreesPerMile, -80.19, 60)}), kMiami, kNow);
    ASSERT_EQ(distant.entries.size(), 1u);
    EXPECT_FALSE(distant.alert);
    EXPECT_EQ(distant.alertUntil, 0u);

    std::vector<std::string> many;
    for (int i = 0; i < 300; ++i) many.push_back(flash(25.3 + i * 0.003, -80.0, i * 5));
    Instrument capped;
    addLightningFlashes(capped, flashes(many), kMiami, kNow);
    EXPECT_EQ(capped.entries.size(), 32u);

    Instrument broken;
    for (const char* body : {"", "[]", R"({"flashes":{}})", R"({"flashes":[[1,2]]})"})
        addLightningFlashes(broken, parseJson(body), kMiami, kNow);
    EXPECT_TRUE(broken.isEmpty());
}

TEST(Lightning, WithoutAConfiguredServiceNothingIsAsked) {
    ASSERT_EQ(std::wstring(serviceHost(ServiceRole::Lightning)), L"");
    fakeWebReset();
    InstrumentMap readings;
    fetchLightning(readings, &fakeFetch, kMiami, kNow);
    EXPECT_TRUE(fakeWebRequests().empty());
    EXPECT_TRUE(readings.empty());
}

}  // namespace
}  // namespace hud
