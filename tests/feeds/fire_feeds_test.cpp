#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "feeds/hazard_feeds.h"
#include "feeds/service_hosts.h"
#include "tests/feeds/fake_web.h"
#include "tests/feeds/hazard_test_support.h"

namespace hud {
namespace {

using namespace test;

const Place kLosAngeles = placeAt(34.05, -118.25);
constexpr double kDegreesPerMile = 0.0144733;

// ---- satellite hotspots ----

const std::wstring kRegionalPath =
    L"/data/active_fire/noaa-20-viirs-c2/csv/J1_VIIRS_C2_USA_contiguous_and_Hawaii_24h.csv";
const char* kHeader =
    "latitude,longitude,bright_ti4,scan,track,acq_date,acq_time,satellite,confidence,version,bright_ti5,frp,daynight\n";

// One detection line in the shape of the fire-detection service's 24-hour file.
std::string hotspot(double latitude, double longitude, long long secondsAgo, const char* frp = "5.43") {
    const std::string iso = isoAgo(secondsAgo);
    return formatBody("%.5f,%.5f,330.52,0.39,0.36,%s,%s%s,N20,n,2.0NRT,290.14,%s,N\n", latitude, longitude,
                      iso.substr(0, 10).c_str(), iso.substr(11, 2).c_str(), iso.substr(14, 2).c_str(), frp);
}

InstrumentMap runHotspots(const std::string& body, const Place& place = kLosAngeles) {
    fakeWebReset();
    fakeWebServe(serviceHost(ServiceRole::FireHotspots), kRegionalPath, body);
    InstrumentMap readings;
    fetchFireHotspots(readings, &fakeFetch, place, kNow);
    return readings;
}

TEST(FireHotspots, RegionChoosesTheFile) {
    struct Case {
        double latitude, longitude;
        const wchar_t* region;
    } cases[] = {{47, -100, L"USA_contiguous_and_Hawaii"},
                 {49, -100, L"Global"},
                 {26, -125, L"USA_contiguous_and_Hawaii"},
                 {48, -67, L"USA_contiguous_and_Hawaii"},
                 {40, -66.9, L"Global"},
                 {21.3, -157.8, L"Global"},
                 {-33.9, 151.2, L"Global"}};
    for (const Case& c : cases) {
        fakeWebReset();
        InstrumentMap readings;
        fetchFireHotspots(readings, &fakeFetch, placeAt(c.latitude, c.longitude), kNow);
        ASSERT_EQ(fakeWebRequests().size(), 1u);
        EXPECT_EQ(fakeWebRequests()[0],
                  (FakeRequest{
                      L"firms.modaps.eosdis.nasa.gov",
                      std::wstring(L"/data/active_fire/noaa-20-viirs-c2/csv/J1_VIIRS_C2_") + c.region + L"_24h.csv"}))
            << c.latitude;
        EXPECT_EQ(readings.count(kFireHotspots), 1u);  // created even when the answer is empty
        EXPECT_TRUE(readings.at(kFireHotspots).isEmpty());
    }
}

TEST(FireHotspots, RecordedFileGivesNearbyDetectionsAndAnAlertForACloseFreshOne) {
    std::string body = kHeader;
    body += hotspot(34.10, -118.30, 7200);
    body += hotspot(35.00, -119.00, 600);
    std::string shortTime = hotspot(34.06, -118.25, 600);
    shortTime.replace(shortTime.find(",N20") - 4, 1, "");  // "2003" becomes "003"
    body += shortTime;
    body += hotspot(34.05 + 4.1, -118.25, 600);  // 4.1 degrees north
    body += hotspot(34.07, -118.26, 86401);
    body += hotspot(34.07, -118.26, 600, std::string(200, '9').c_str());  // a line over 240 bytes
    body += "garbage\n\n,,,\n";
    std::string last = hotspot(33.90, -118.10, 3600);
    last.pop_back();  // the last line lacks its newline
    last.insert(last.size() - 2, "\r");
    body += last;

    const InstrumentMap readings = runHotspots(body);
    const Instrument& reading = readings.at(kFireHotspots);
    ASSERT_EQ(reading.entries.size(), 3u);
    const ReadingEntry& first = reading.entries[0];
    EXPECT_EQ(first.title, L"VIIRS / N20");
    EXPECT_DOUBLE_EQ(first.latitude, 34.10);
    EXPECT_EQ(first.time, kNow - 7200 - (kNowUnix - 7200) % 60);  // HHMM drops the seconds
    EXPECT_EQ(first.eventTime, first.time);
    EXPECT_TRUE(first.showDate);
    ASSERT_EQ(first.rows.size(), 4u);
    const wchar_t* labels[] = {L"RADIATIVE", L"CONFIDENCE", L"LAT", L"LON"};
    const wchar_t* values[] = {L"5.43", L"n", L"34.100", L"-118.300"};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(first.rows[i].label, labels[i]);
        EXPECT_EQ(first.rows[i].value, values[i]);
        EXPECT_EQ(first.rows[i].unit, i == 0 ? L"MW" : L"");
    }
    EXPECT_EQ(reading.entries[2].rows[0].value, L"5.43");  // the carriage return is dropped
    EXPECT_EQ(reading.alertUntil, first.time + 10800);
    EXPECT_EQ(reading.alertText, L"VIIRS N20");
    EXPECT_FALSE(reading.alert);
}

TEST(FireHotspots, AlertNeedsACloseAndRecentFirstDetection) {
    struct Case {
        double milesNorth;
        long long secondsAgo;
        bool alerts;
    } cases[] = {{14.9, 10700, true}, {15.1, 600, false}, {2, 10900, false}};
    for (const Case& c : cases) {
        const InstrumentMap readings =
            runHotspots(std::string(kHeader) + hotspot(34.05 + c.milesNorth * kDegreesPerMile, -118.25, c.secondsAgo));
        ASSERT_EQ(readings.at(kFireHotspots).entries.size(), 1u);
        EXPECT_EQ(readings.at(kFireHotspots).alertUntil != 0, c.alerts) << c.milesNorth << " " << c.secondsAgo;
    }
}

TEST(FireHotspots, LargeFileKeepsTheTenNearest) {
    std::string body = kHeader;
    for (int i = 0; i < 20000; ++i) body += hotspot(32.5 + (i % 300) * 0.01, -118.0 - (i % 7) * 0.1, 60 + i);
    const InstrumentMap readings = runHotspots(body);
    EXPECT_EQ(readings.at(kFireHotspots).entries.size(), 10u);
}

// ---- wildfire incidents ----

std::wstring incidentPath() {
    return L"/" + std::wstring(wildfireOrganisation()) +
           L"/arcgis/rest/services/WFIGS_Incident_Locations_Current/FeatureServer/0/query?f=json"
           L"&where=IncidentTypeCategory%3D%27WF%27%20AND%20FireOutDateTime%20IS%20NULL%20AND%20ControlDateTime%20IS%20NULL"
           L"%20AND%20ContainmentDateTime%20IS%20NULL"
           L"&outFields=IncidentName,IncidentTypeCategory,IncidentSize,PercentContained,POOState,ModifiedOnDateTime_dt,"
           L"FireDiscoveryDateTime&returnGeometry=true&outSR=4326";
}

struct Incident {
    const char* name = "Bridge";
    std::string size = "54000.4";
    std::string contained = "12";
    double milesNorth = 5;
    long long updatedAgo = 3600;
    const char* category = "WF";
    const char* state = "US-CA";
};

// One feature in the shape of the incident feature service's JSON answer.
std::string incident(const Incident& i) {
    return formatBody(
        R"({"attributes":{"IncidentName":"%s","IncidentTypeCategory":"%s","IncidentSize":%s,"PercentContained":%s,)"
        R"("POOState":"%s","ModifiedOnDateTime_dt":%lld,"FireDiscoveryDateTime":%lld},)"
        R"("geometry":{"x":-118.25,"y":%.6f}})",
        i.name, i.category, i.size.c_str(), i.contained.c_str(), i.state, (kNowUnix - i.updatedAgo) * 1000,
        (kNowUnix - 5 * 86400) * 1000, 34.05 + i.milesNorth * kDegreesPerMile);
}

std::string incidents(const std::vector<std::string>& features, const char* tail = "") {
    return R"({"objectIdFieldName":"OBJECTID","uniqueIdField":{"name":"OBJECTID","isSystemMaintained":true},)"
           R"("globalIdFieldName":"","geometryType":"esriGeometryPoint","spatialReference":{"wkid":4326,"latestWkid":4326},)"
           R"("fields":[{"name":"IncidentName","type":"esriFieldTypeString","alias":"Incident Name"}],"features":)" +
           jsonArray(features) + tail + "}";
}

InstrumentMap runIncidents(const std::string& body) {
    fakeWebReset();
    fakeWebServe(serviceHost(ServiceRole::WildfireIncidents), incidentPath(), body);
    InstrumentMap readings;
    fetchActiveFires(readings, &fakeFetch, kLosAngeles, kNow);
    return readings;
}

TEST(ActiveFires, RecordedAnswerGivesOpenIncidentsWithTheirRows) {
    Incident distant;
    distant.name = "Far Away";
    distant.milesNorth = 200;
    distant.state = "CA";
    Incident nameless;
    nameless.name = "";
    nameless.milesNorth = 50;
    nameless.state = "US-OR";
    Incident prescribed;
    prescribed.category = "RX";
    Incident stale;
    stale.updatedAgo = 1209601;
    Incident contained;
    contained.contained = "100";
    const InstrumentMap readings = runIncidents(incidents({incident(Incident{}), incident(distant), incident(nameless),
                                                           incident(prescribed), incident(stale), incident(contained)},
                                                          R"(,"exceededTransferLimit":false)"));
    ASSERT_EQ(fakeWebRequests().size(), 1u);
    EXPECT_EQ(fakeWebRequests()[0].host, L"services3.arcgis.com");
    EXPECT_EQ(fakeWebRequests()[0].path, incidentPath());
    EXPECT_EQ(std::wstring(wildfireOrganisation()).size(), 16u);

    const Instrument& reading = readings.at(kActiveFires);
    EXPECT_FALSE(reading.failed);
    ASSERT_EQ(reading.entries.size(), 3u);
    const ReadingEntry& first = reading.entries[0];
    EXPECT_EQ(first.title, L"Bridge");
    EXPECT_EQ(first.subtitle, L"NIFC / CA");
    EXPECT_EQ(first.time, kNow - 3600);
    ASSERT_EQ(first.rows.size(), 4u);
    EXPECT_EQ(first.rows[0].label, L"ACRES");
    EXPECT_EQ(first.rows[0].value, L"54000");
    EXPECT_EQ(first.rows[1].label, L"CONTAINED");
    EXPECT_EQ(first.rows[1].value, L"12%");
    EXPECT_EQ(first.rows[2].label, L"UPDATED");
    EXPECT_EQ(first.rows[2].time, kNow - 3600);
    EXPECT_TRUE(first.rows[2].showDate);
    EXPECT_EQ(first.rows[3].label, L"DISCOVERED");
    EXPECT_EQ(first.rows[3].time, kNow - 5 * 86400);
    EXPECT_TRUE(first.rows[3].showDate);
    EXPECT_EQ(first.alertUntil, kNow - 3600 + 86400);
    EXPECT_EQ(reading.alertText, L"Bridge");
    EXPECT_EQ(reading.alertUntil, kNow - 3600 + 86400);

    EXPECT_EQ(reading.entries[1].title, L"NIFC / OR");
    EXPECT_EQ(reading.entries[1].subtitle, L"NIFC / OR");
    EXPECT_EQ(reading.entries[2].subtitle, L"NIFC");
}

TEST(ActiveFires, AlertNeedsALargeBarelyContainedRecentCloseFire) {
    struct Case {
        std::string size, contained;
        double milesNorth;
        long long updatedAgo;
        bool alerts;
    } cases[] = {
        {"100", "49.9", 24.9, 86399, true}, {"99.5", "0", 1, 60, false},    {"5000", "60", 1, 60, false},
        {"5000", "50", 1, 60, false},       {"5000", "0", 25.1, 60, false}, {"5000", "0", 1, 86400, false},
        {"5000", "null", 1, 60, false},     {"null", "0", 1, 60, false},
    };
    for (const Case& c : cases) {
        Incident i;
        i.size = c.size;
        i.contained = c.contained;
        i.milesNorth = c.milesNorth;
        i.updatedAgo = c.updatedAgo;
        const InstrumentMap readings = runIncidents(incidents({incident(i)}));
        ASSERT_EQ(readings.at(kActiveFires).entries.size(), 1u) << c.size << " " << c.contained;
        EXPECT_EQ(readings.at(kActiveFires).entries[0].alertUntil != 0, c.alerts)
            << c.size << " " << c.contained << " " << c.milesNorth << " " << c.updatedAgo;
        EXPECT_EQ(readings.at(kActiveFires).alertUntil != 0, c.alerts);
    }
}

TEST(ActiveFires, AcresAndContainmentTexts) {
    struct Case {
        std::string size, contained;
        const wchar_t* acres;
        const wchar_t* percent;
    } cases[] = {
        {"null", "null", L"\u2014", L"\u2014"},
        {"-1", "-1", L"\u2014", L"\u2014"},
        {"0", "0", L"0.00", L"0%"},
        {"0.004", "99.4", L"<0.01", L"99%"},
        {"0.5", "3.6", L"0.50", L"4%"},
        {"12.34", "101", L"12.3", L"\u2014"},
        {"150.4", "\"7\"", L"150", L"7%"},
    };
    for (const Case& c : cases) {
        Incident i;
        i.size = c.size;
        i.contained = c.contained;
        const InstrumentMap readings = runIncidents(incidents({incident(i)}));
        const ReadingEntry& entry = readings.at(kActiveFires).entries.at(0);
        ASSERT_GE(entry.rows.size(), 2u);
        EXPECT_EQ(entry.rows[0].value, c.acres) << c.size;
        EXPECT_EQ(entry.rows[1].value, c.percent) << c.contained;
    }
}

TEST(ActiveFires, UnreachableOrTruncatedListIsReportedUnavailable) {
    const std::string good = incidents({incident(Incident{})});
    for (const std::string& body :
         {std::string(), good.substr(0, good.size() / 2), std::string("[]"), std::string(R"({"features":{}})"),
          std::string(R"({"error":{"code":400,"message":"Invalid query","details":[]}})"),
          incidents({incident(Incident{})}, R"(,"exceededTransferLimit":true)")}) {
        const InstrumentMap readings = runIncidents(body);
        ASSERT_EQ(readings.count(kActiveFires), 1u) << body;
        EXPECT_TRUE(readings.at(kActiveFires).failed) << body;
        EXPECT_EQ(readings.at(kActiveFires).value, L"Feed unavailable");
        EXPECT_TRUE(readings.at(kActiveFires).entries.empty());
    }
    // Only the boolean true marks a truncated list.
    const InstrumentMap readings =
        runIncidents(incidents({incident(Incident{})}, R"(,"exceededTransferLimit":"true")"));
    EXPECT_FALSE(readings.at(kActiveFires).failed);
    EXPECT_EQ(readings.at(kActiveFires).entries.size(), 1u);
}

TEST(ActiveFires, NoOpenFireNearbyGivesAnEmptyReading) {
    const InstrumentMap readings = runIncidents(incidents({}));
    EXPECT_TRUE(readings.at(kActiveFires).isEmpty());
    EXPECT_FALSE(readings.at(kActiveFires).failed);
}

}  // namespace
}  // namespace hud
