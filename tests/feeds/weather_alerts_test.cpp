/*
 * Runs fetchWeatherAlerts against a fake web and checks which alerts are listed, in what order,
 * and when the reading itself turns into an alert. The helper alert writes one GeoJSON feature
 * with times relative to the test clock, collection wraps features in the service's envelope, and
 * run serves the body and fetches once. Tests on the service area skip run, because there only the
 * requests made count. The fake web keeps its requests between calls, so it is reset before every
 * fetch whose requests are counted.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/clock.h"
#include "feeds/hazard_feeds.h"
#include "feeds/service_hosts.h"
#include "tests/feeds/fake_web.h"
#include "tests/feeds/hazard_test_support.h"

namespace hud {
namespace {

using namespace test;

const Place kLosAngeles = placeAt(34.05, -118.25);
// The coordinates must carry exactly four decimals, since the request is compared with this text.
const std::wstring kPath = L"/alerts/active?point=34.0500,-118.2500";

// One alert in the shape of the weather service's alert API.
std::string alert(const char* event, const char* severity, long long expiresIn, const char* status = "Actual",
                  const char* messageType = "Alert") {
    // The status, messageType, severity and event arguments follow the placeholders, not the
    // parameter order. isoAgo counts backwards, so the negated expiresIn gives a time ahead of
    // now, and the three other times are an hour old.
    return formatBody(
        R"({"id":"https://api.weather.gov/alerts/urn:oid:2.49.0.1.840.0.1","type":"Feature","geometry":null,)"
        R"("properties":{"@id":"https://api.weather.gov/alerts/urn:oid:2.49.0.1.840.0.1","@type":"wx:Alert",)"
        R"("id":"urn:oid:2.49.0.1.840.0.1","areaDesc":"Los Angeles County","sent":"%s","effective":"%s",)"
        R"("onset":"%s","expires":"%s","ends":null,"status":"%s","messageType":"%s","category":"Met",)"
        R"("severity":"%s","certainty":"Likely","urgency":"Expected","event":"%s",)"
        R"("sender":"w-nws.webmaster@noaa.gov","senderName":"NWS Los Angeles/Oxnard CA","headline":"h",)"
        R"("description":"d","instruction":null,"response":"Execute","parameters":{}}})",
        isoAgo(3600).c_str(), isoAgo(3600).c_str(), isoAgo(3600).c_str(), isoAgo(-expiresIn).c_str(), status,
        messageType, severity, event);
}

std::string collection(const std::vector<std::string>& features) {
    return R"({"@context":["https://geojson.org/geojson-ld/geojson-context.jsonld",{"@version":"1.1"}],)"
           R"("type":"FeatureCollection","features":[)" +
           joined(features) +
           R"(],"title":"Current watches, warnings, and advisories for 34.05 N, 118.25 W","updated":"2023-11-14T22:00:00+00:00"})";
}

InstrumentMap run(const std::string& body, const Place& place = kLosAngeles) {
    fakeWebReset();
    fakeWebServe(serviceHost(ServiceRole::WeatherAlerts), kPath, body);
    InstrumentMap readings;
    fetchWeatherAlerts(readings, &fakeFetch, place, kNow);
    return readings;
}

// Four of the eight alerts survive. Test and Exercise are not Actual, the Heat Advisory expires at
// this very second, and one alert has no event name. The rest go from Extreme to Minor. Severity
// outranks expiry: the Beach Hazards Statement ends in 900 seconds, yet stays behind the Wind
// Advisory with 7200.
TEST(WeatherAlerts, SevereAlertsGoFirstAndInactiveOnesAreSkipped) {
    const InstrumentMap readings = run(collection({
        alert("Wind Advisory", "Moderate", 7200),
        alert("Flash Flood Warning", "Severe", 3600),
        alert("Tornado Warning", "Extreme", 600, "Test"),
        alert("Heat Advisory", "Minor", 0),  // expires now
        alert("Red Flag Warning", "Extreme", 1800),
        alert("Beach Hazards Statement", "Minor", 900),
        alert("", "Severe", 900),
        alert("Practice Warning", "Severe", 900, "Exercise"),
    }));
    ASSERT_EQ(fakeWebRequests().size(), 1u);
    EXPECT_EQ(fakeWebRequests()[0], (FakeRequest{L"api.weather.gov", kPath}));

    const Instrument& reading = readings.at(kWeatherAlerts);
    EXPECT_EQ(reading.layout, kList);
    std::vector<std::wstring> titles;
    for (const ReadingEntry& entry : reading.entries) titles.push_back(entry.title);
    EXPECT_EQ(titles, (std::vector<std::wstring>{L"Red Flag Warning", L"Flash Flood Warning", L"Wind Advisory",
                                                 L"Beach Hazards Statement"}));
    EXPECT_TRUE(reading.alert);
    // The headline text and end time belong to the first entry, here the Extreme one ending in
    // 1800 seconds.
    EXPECT_EQ(reading.alertText, L"Red Flag Warning");
    EXPECT_EQ(reading.alertUntil, kNow + 1800);

    const ReadingEntry& first = reading.entries[0];
    EXPECT_EQ(first.subtitle, L"Extreme");
    EXPECT_EQ(first.time, kNow + 1800);
    EXPECT_EQ(first.latitude, 0);  // the list carries no positions
    ASSERT_EQ(first.rows.size(), 3u);
    EXPECT_EQ(first.rows[0].label, L"ISSUED");
    EXPECT_EQ(first.rows[0].time, kNow - 3600);
    EXPECT_TRUE(first.rows[0].showDate);
    EXPECT_EQ(first.rows[1].label, L"EXPIRES");
    EXPECT_EQ(first.rows[1].time, kNow + 1800);
    EXPECT_TRUE(first.rows[1].showDate);
    EXPECT_EQ(first.rows[2].label, L"OFFICE");
    EXPECT_EQ(first.rows[2].value, L"NWS Los Angeles/Oxnard CA");
}

// Moderate is not severe enough to raise the alert flag, so the entry is listed and the alert text
// stays empty.
TEST(WeatherAlerts, OnlyMinorAlertsGiveAListWithoutAlert) {
    const InstrumentMap readings = run(collection({alert("Dense Fog Advisory", "Moderate", 600)}));
    ASSERT_EQ(readings.at(kWeatherAlerts).entries.size(), 1u);
    EXPECT_FALSE(readings.at(kWeatherAlerts).alert);
    EXPECT_TRUE(readings.at(kWeatherAlerts).alertText.empty());
}

// Only Alert and Update count as messages in force. Cancel, Ack and Error are dropped even when
// Actual, severe and unexpired, so the Tornado Warning cannot take the headline from the Winter
// Storm Warning.
TEST(WeatherAlerts, CancellationsAndNoticesAreNotAlerts) {
    const InstrumentMap readings = run(collection({
        alert("Severe Thunderstorm Warning", "Severe", 1800, "Actual", "Cancel"),
        alert("Tornado Warning", "Extreme", 1800, "Actual", "Ack"),
        alert("Flood Warning", "Severe", 1800, "Actual", "Error"),
        alert("Winter Storm Warning", "Severe", 1800, "Actual", "Update"),
        alert("Wind Advisory", "Moderate", 1800, "Actual", "Alert"),
    }));
    const Instrument& reading = readings.at(kWeatherAlerts);
    ASSERT_EQ(reading.entries.size(), 2u);
    EXPECT_EQ(reading.entries[0].title, L"Winter Storm Warning");
    EXPECT_EQ(reading.entries[1].title, L"Wind Advisory");
    EXPECT_EQ(reading.alertText, L"Winter Storm Warning");

    const InstrumentMap cancelled =
        run(collection({alert("Severe Thunderstorm Warning", "Severe", 1800, "Actual", "Cancel")}));
    // With nothing but a cancellation the reading is still present, since at would throw
    // otherwise, but it is empty and raises no alert.
    EXPECT_TRUE(cancelled.at(kWeatherAlerts).entries.empty());
    EXPECT_FALSE(cancelled.at(kWeatherAlerts).alert);
}

TEST(WeatherAlerts, OffsetTimesAreReadAsUtc) {
    std::string body = collection({alert("Winter Storm Watch", "Severe", 0)});
    const std::string expires = isoAgo(0);
    // The 11 skips the key, colon and opening quote, so only the time is replaced. 17:13:20 at
    // -08:00 is 01:13:20 UTC the next day, three hours after the clock's 22:13:20. Were the offset
    // ignored, the alert would look five hours old and be skipped.
    body.replace(body.find("\"expires\":\"") + 11, expires.size(), "2023-11-14T17:13:20-08:00");  // now + 3 h
    EXPECT_EQ(run(body).at(kWeatherAlerts).alertUntil, kNow + 3 * 3600);
}

TEST(WeatherAlerts, AskedOnlyInsideTheServiceArea) {
    struct Case {
        double latitude, longitude;
        // The edges belong to the area: latitude 16 with longitude -60 asks, while 15.99 or -59.99
        // does not. The other two points are one well inside, in Alaska, and one in London.
        bool asks;
    } cases[] = {{16, -60, true}, {15.99, -100, false}, {40, -59.99, false}, {61.2, -149.9, true}, {51.5, 0, false}};
    for (const Case& c : cases) {
        fakeWebReset();
        InstrumentMap readings;
        fetchWeatherAlerts(readings, &fakeFetch, placeAt(c.latitude, c.longitude), kNow);
        // No answer is served in this loop, because the count of requests alone decides.
        EXPECT_EQ(fakeWebRequests().size(), c.asks ? 1u : 0u) << c.latitude << " " << c.longitude;
    }
    fakeWebReset();
    InstrumentMap readings;
    fetchWeatherAlerts(readings, &fakeFetch, placeAt(61.2, -149.9), kNow);
    EXPECT_EQ(fakeWebRequests().at(0).path, L"/alerts/active?point=61.2000,-149.9000");
}

TEST(WeatherAlerts, BrokenAnswersGiveNoEntries) {
    const std::string good = collection({alert("Wind Advisory", "Severe", 7200)});
    // Cutting 40 characters breaks the JSON after the features list, so a whole severe alert is
    // still in the text and must not be used. The other bodies are empty, an array, an error
    // object without features, and features whose properties or event have the wrong type.
    for (const std::string& body :
         {std::string(), good.substr(0, good.size() - 40), std::string("[1]"),
          std::string(R"({"correlationId":"1","title":"Bad Request","status":400})"),
          std::string(R"({"features":[{"properties":[]},{"properties":{"event":7,"status":"Actual"}}]})")}) {
        const InstrumentMap readings = run(body);
        EXPECT_TRUE(readings.count(kWeatherAlerts) == 0 || readings.at(kWeatherAlerts).isEmpty()) << body;
    }
}

}  // namespace
}  // namespace hud
