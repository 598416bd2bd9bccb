#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/clock.h"
#include "core/config.h"
#include "core/text.h"
#include "feeds/feed_json.h"
#include "core/flight_area.h"
#include "feeds/flight_restrictions.h"
#include "feeds/notam_detail.h"
#include "feeds/restriction_list.h"
#include "feeds/service_hosts.h"
#include "feeds/web_readings.h"
#include "tests/feeds/fake_web.h"
#include "tests/feeds/hazard_test_support.h"

namespace hud {
namespace {

using namespace test;

constexpr wchar_t kListPath[] =
    L"/geoserver/TFR/ows?service=WFS&version=1.1.0&request=GetFeature&typeName=TFR:V_TFR_LOC"
    L"&outputFormat=application/json&srsname=EPSG:4326";

const Place kCape = placeAt(28.4, -80.6);

// A square outline of `half` degrees around a point, as GeoJSON polygon coordinates.
std::string square(double latitude, double longitude, double half = 0.1) {
    return formatBody("[[[%.4f,%.4f],[%.4f,%.4f],[%.4f,%.4f],[%.4f,%.4f],[%.4f,%.4f]]]", longitude - half,
                      latitude - half, longitude + half, latitude - half, longitude + half, latitude + half,
                      longitude - half, latitude + half, longitude - half, latitude - half);
}

std::string feature(const std::string& key, const std::string& title, const std::string& state,
                    const std::string& coordinates, const std::string& modified = "202311131800",
                    const std::string& type = "Polygon") {
    return formatBody(
        "{\"type\":\"Feature\",\"id\":\"V_TFR_LOC.fid-1\",\"geometry\":{\"type\":\"%s\","
        "\"coordinates\":%s},\"geometry_name\":\"GEOMETRY\",\"properties\":{\"GID\":331,"
        "\"NOTAM_KEY\":\"%s\",\"TITLE\":\"%s\",\"CNS_LOCATION_ID\":\"ZJX\",\"STATE\":\"%s\","
        "\"LEGAL\":\"SPACE OPERATIONS\",\"LAST_MODIFICATION_DATETIME\":\"%s\"}}",
        type.c_str(), coordinates.c_str(), key.c_str(), title.c_str(), state.c_str(), modified.c_str());
}

std::string featureCollection(const std::vector<std::string>& features) {
    return "{\"type\":\"FeatureCollection\",\"features\":" + jsonArray(features) +
           ",\"totalFeatures\":" + std::to_string(features.size()) +
           ",\"numberMatched\":" + std::to_string(features.size()) +
           ",\"numberReturned\":" + std::to_string(features.size()) +
           ",\"timeStamp\":\"2023-11-14T22:13:20.123Z\",\"crs\":{\"type\":\"name\",\"properties\":"
           "{\"name\":\"urn:ogc:def:crs:EPSG::4326\"}}}";
}

std::string scheduleGroup(const std::string& effective, const std::string& expire, const std::string& extra = "") {
    return "<ScheduleGroup><dateEffective>" + effective + "</dateEffective><dateExpire>" + expire + "</dateExpire>" +
           extra + "</ScheduleGroup>";
}

std::string dailyGroup(const std::string& effective, const std::string& expire, const std::string& startTime,
                       const std::string& endTime) {
    return scheduleGroup(effective, expire,
                         "<isTimeSeparate>TRUE</isTimeSeparate><startTime>" + startTime + "</startTime><endTime>" +
                             endTime + "</endTime>");
}

std::string area(const std::string& groups, const std::string& lower = "0", const std::string& upper = "180",
                 const std::string& upperUnit = "FL", const std::string& extra = "") {
    return "<aseTFRArea><codeId>A</codeId><codeDistVerUpper>ALT</codeDistVerUpper><valDistVerUpper>" + upper +
           "</valDistVerUpper><uomDistVerUpper>" + upperUnit +
           "</uomDistVerUpper><codeDistVerLower>HEI</codeDistVerLower><valDistVerLower>" + lower +
           "</valDistVerLower><uomDistVerLower>FT</uomDistVerLower>" + extra + groups + "</aseTFRArea>";
}

std::string notamDocument(const std::string& sequence, const std::string& areas,
                          const std::string& effective = "2023-11-14T12:00:00",
                          const std::string& expire = "2023-11-17T00:00:00", const std::string& dailyOper = "false") {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<XNOTAM-Update version=\"0.1\" origin=\"USNS\"><Group><Add><Not>"
           "<NotUid><txtLocalName>x</txtLocalName><dateIndexYear>2024</dateIndexYear><noSeqNo>" +
           sequence + "</noSeqNo></NotUid><dateEffective>" + effective + "</dateEffective><dateExpire>" + expire +
           "</dateExpire><codeDailyOper>" + dailyOper +
           "</codeDailyOper><TfrNot><codeType>91.143</codeType>"
           "<TFRAreaGroup>" +
           areas + "</TFRAreaGroup></TfrNot></Not></Add></Group></XNOTAM-Update>\n";
}

// The default detail: one window from the NOTAM's start to its end, surface to FL180.
std::string simpleDetail(const std::string& sequence) {
    return notamDocument(sequence, area(scheduleGroup("2023-11-14T00:00:00", "2023-11-18T00:00:00")));
}

Seconds1601 at(int day, int hour, int minute = 0) { return utcSeconds(2023, 11, day, hour, minute); }

TEST(FlightRestrictions, KeysAndTitlesFromTheList) {
    const std::string ring = square(28.5, -80.6);
    std::vector<RestrictionRecord> records;
    ASSERT_TRUE(parseRestrictionList(featureCollection({
                                         feature("4/1234-1-FDC-F", "  SPACE OPERATIONS, CAPE", "FL", ring),
                                         feature("4/1234-2-FDC-F", "ignored second title", "XX", square(28.6, -80.6)),
                                         feature("12/345-1-FDC-F", "two-digit year", "FL", ring),
                                         feature("A/1234-1-FDC-F", "letter", "FL", ring),
                                         feature("4/123-1-FDC-F", "three digits", "FL", ring),
                                         feature("5/0001-1", "", "TX", ring),
                                         feature("5/0002-1", "  ", "", ring),
                                         feature("5/0003-1", "ORLANDO, FL", "FL", ring),
                                         feature("5/0004-1", "FL", "FL", ring),
                                         feature("5/0005-1", "DISNEY", "FLORIDA", ring),
                                     }),
                                     kCape, records));
    std::vector<std::wstring> keys, titles;
    for (const RestrictionRecord& record : records) {
        keys.push_back(record.notamId);
        titles.push_back(record.title);
    }
    EXPECT_EQ(keys, (std::vector<std::wstring>{L"4/1234", L"5/0001", L"5/0002", L"5/0003", L"5/0004", L"5/0005"}));
    EXPECT_EQ(titles,
              (std::vector<std::wstring>{L"SPACE OPERATIONS, FL", L"TX", L"5/0002", L"ORLANDO, FL", L"FL", L"DISNEY"}));
    // Features of one key share a record and add their outlines.
    EXPECT_EQ(records[0].rings.size(), 2u);
    EXPECT_EQ(records[0].legal, L"SPACE OPERATIONS");
    EXPECT_EQ(records[0].lastModified, L"202311131800");

    for (const char* body : {"", "[]", R"({"type":"Feature","features":[]})", R"({"type":"FeatureCollection"})"})
        EXPECT_FALSE(parseRestrictionList(body, kCape, records)) << body;
}

TEST(FlightRestrictions, NotamKeysAreCheckedBeforeTheyFormAPath) {
    EXPECT_EQ(notamDetailPath(L"4/1234"), L"/download/detail_4_1234.xml");
    for (const wchar_t* key : {L"", L"4/123", L"4/12345", L"A/1234", L"4\\1234", L"4/12.4", L"4/../x", L"./1234"})
        EXPECT_EQ(notamDetailPath(key), L"") << key;
}

std::string ringOf(int points, double latitude = 28.5, double badLatitude = 0) {
    std::vector<std::string> list;
    for (int i = 0; i < points; ++i) {
        const double angle = 2 * 3.14159265358979 * i / points;
        const double lat = i == 1 && badLatitude != 0 ? badLatitude : latitude + 0.1 * std::sin(angle);
        list.push_back(formatBody("[%.6f,%.6f]", -80.6 + 0.1 * std::cos(angle), lat));
    }
    return "[" + jsonArray(list) + "]";
}

TEST(FlightRestrictions, ProjectRingKeepsOnlyUsableOutlines) {
    struct Case {
        const char* what;
        std::string coordinates;
        size_t rings;
    };
    const Case cases[] = {
        {"3 points", ringOf(3), 0},
        {"4 points", ringOf(4), 1},
        {"12000 points", ringOf(12000), 1},
        {"12001 points", ringOf(12001), 0},
        {"a point at latitude 95", ringOf(8, 28.5, 95), 0},
        {"a point of one number", "[[[-80.6,28.5],[-80.5],[-80.5,28.6],[-80.6,28.6],[-80.6,28.5]]]", 0},
        {"a text coordinate", "[[[-80.6,28.5],[-80.5,\"28.5\"],[-80.5,28.6],[-80.6,28.6],[-80.6,28.5]]]", 0},
        {"no width", "[[[-80.6,28.5],[-80.6,28.6],[-80.6,28.7],[-80.6,28.5]]]", 0},
        {"not an array", "{\"x\":1}", 0},
    };
    for (const Case& c : cases) {
        RestrictionRecord record;
        projectRing(record, parseJson(c.coordinates), kCape);
        EXPECT_EQ(record.rings.size(), c.rings) << c.what;
    }

    // The nearest outline's centre gives distance and bearing; only the outer boundary counts.
    RestrictionRecord record;
    projectRing(record,
                parseJson("[" + square(29.4, -80.6).substr(1, square(29.4, -80.6).size() - 2) + "," +
                          square(28.4, -80.6, 0.01).substr(1, square(28.4, -80.6, 0.01).size() - 2) + "]"),
                kCape);
    ASSERT_EQ(record.rings.size(), 1u);
    EXPECT_EQ(record.rings[0].size(), 5u);
    EXPECT_NEAR(record.distance, 69.1, 0.5);
    EXPECT_TRUE(record.bearing < 0.5 || record.bearing > 359.5) << record.bearing;
    projectRing(record, parseJson(square(28.4, -80.0)), kCape);
    EXPECT_EQ(record.rings.size(), 2u);
    EXPECT_NEAR(record.distance, 36.5, 0.5);
    EXPECT_NEAR(record.bearing, 90, 0.5);
    const AreaPoint& east = record.rings[1][1];  // south-east corner
    EXPECT_GT(east.x, 30);
    EXPECT_LT(east.y, 0);
}

TEST(FlightRestrictions, DailyScheduleCrossesMidnightWithinTheValidity) {
    RestrictionDetail detail;
    ASSERT_TRUE(parseNotamDetail(readFixture("tfr_detail_4_1234.xml"), L"4/1234", detail));
    const std::vector<std::pair<Seconds1601, Seconds1601>> expected = {
        {at(14, 12), at(15, 2)}, {at(15, 10), at(16, 2)}, {at(16, 10), at(17, 0)}};
    ASSERT_EQ(detail.windows.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(detail.windows[i].start, expected[i].first) << i;
        EXPECT_EQ(detail.windows[i].end, expected[i].second) << i;
    }
    EXPECT_EQ(detail.altitudeText, L"SFC\u2013FL180");
    // The sequence number must be the key's: 01234 is 4/1234, not 4/1235.
    EXPECT_FALSE(parseNotamDetail(readFixture("tfr_detail_4_1234.xml"), L"4/1235", detail));
}

TEST(FlightRestrictions, ScheduleGroupsMergeAndVary) {
    RestrictionDetail detail;
    // Windows 01:00-05:00 and 05:00-09:00 touch and merge; a separate one stays.
    const std::string groups = scheduleGroup("2023-11-15T05:00:00", "2023-11-15T09:00:00") +
                               scheduleGroup("2023-11-15T01:00:00", "2023-11-15T05:00:00") +
                               scheduleGroup("2023-11-15T12:00:00", "2023-11-15T13:00:00");
    ASSERT_TRUE(parseNotamDetail(notamDocument("1234", area(groups)), L"4/1234", detail));
    ASSERT_EQ(detail.windows.size(), 2u);
    EXPECT_EQ(detail.windows[0].start, at(15, 1));
    EXPECT_EQ(detail.windows[0].end, at(15, 9));
    EXPECT_EQ(detail.windows[1].start, at(15, 12));

    // Areas with different altitude bands: VARIES.
    const std::string two = area(scheduleGroup("2023-11-15T01:00:00", "2023-11-15T05:00:00")) +
                            area(scheduleGroup("2023-11-15T06:00:00", "2023-11-15T07:00:00"), "500", "3000", "FT");
    ASSERT_TRUE(parseNotamDetail(notamDocument("1234", two), L"4/1234", detail));
    EXPECT_EQ(detail.altitudeText, L"VARIES");

    const std::string fourHours = area(scheduleGroup("2023-11-15T01:00:00", "2023-11-15T05:00:00"));
    // Daily operation without times in a scheduled area gives no window.
    ASSERT_TRUE(parseNotamDetail(notamDocument("1234", fourHours, "2023-11-14T12:00:00", "2023-11-17T00:00:00", "true"),
                                 L"4/1234", detail));
    EXPECT_TRUE(detail.windows.empty());

    // Valid for more than 90 days: no window at all.
    ASSERT_TRUE(parseNotamDetail(notamDocument("1234", fourHours, "2023-11-14T12:00:00", "2024-02-13T12:00:01"),
                                 L"4/1234", detail));
    EXPECT_TRUE(detail.windows.empty());
    ASSERT_TRUE(parseNotamDetail(notamDocument("1234", fourHours, "2023-11-14T12:00:00", "2024-02-12T12:00:00"),
                                 L"4/1234", detail));
    EXPECT_EQ(detail.windows.size(), 1u);
}

TEST(FlightRestrictions, UnusableDetailDocumentsFail) {
    const std::string good = simpleDetail("1234");
    RestrictionDetail detail;
    ASSERT_TRUE(parseNotamDetail(good, L"4/1234", detail));
    std::string wrongRoot = good;
    wrongRoot.replace(wrongRoot.find("<XNOTAM-Update"), 14, "<XNOTAM-Delete");
    wrongRoot.replace(wrongRoot.find("</XNOTAM-Update>"), 16, "</XNOTAM-Delete>");
    std::string deep = good, deepEnough = good;
    std::string open, close;
    for (int i = 0; i < 27; ++i) {
        open += "<d>";
        close += "</d>";
    }
    // The root holds Group/Add/Not at depths 1 to 3; 28 more levels reach depth 31, 29 reach 32.
    deepEnough.insert(deepEnough.find("</Not>"), open + "<e>x</e>" + close);
    deep.insert(deep.find("</Not>"), open + "<e><f>x</f></e>" + close);
    EXPECT_TRUE(parseNotamDetail(deepEnough, L"4/1234", detail));
    std::string longSequence = notamDocument(std::string(61, '0') + "1234", area(""));
    // Daily groups of 89 windows each: 22 give 1958 windows, 25 more than 2048.
    std::string manyWindows;
    for (int i = 0; i < 25; ++i) {
        if (i == 22) {
            ASSERT_TRUE(
                parseNotamDetail(notamDocument("1234", area(manyWindows), "2023-11-01T00:00:00", "2024-01-29T00:00:00"),
                                 L"4/1234", detail));
            EXPECT_EQ(detail.windows.size(), 22u * 89);
        }
        const int hour = i % 24;
        manyWindows += dailyGroup("2023-11-01T00:00:00", "2024-01-29T00:00:00",
                                  formatBody("2023-11-01T%02d:00:00", hour), formatBody("2023-11-01T%02d:30:00", hour));
    }
    const std::string tooManyWindows =
        notamDocument("1234", area(manyWindows), "2023-11-01T00:00:00", "2024-01-29T00:00:00");
    const std::string doctype =
        std::string("<!DOCTYPE XNOTAM-Update [<!ENTITY e \"x\">]>") + good.substr(good.find("<XNOTAM"));
    for (const std::string& body :
         {wrongRoot, deep, longSequence, tooManyWindows, notamDocument("", area("")), notamDocument("12x4", area("")),
          good.substr(0, good.size() / 2), std::string(), doctype})
        EXPECT_FALSE(parseNotamDetail(body, L"4/1234", detail)) << body.substr(0, 120);
    EXPECT_FALSE(parseNotamDetail(good, L"4/123", detail));
}

TEST(FlightRestrictions, AltitudeTexts) {
    struct Case {
        const wchar_t* value;
        const wchar_t* unit;
        const wchar_t* code;
        const wchar_t* expected;
    };
    for (const Case& c : {Case{L"0", L"FT", L"HEI", L"SFC"}, Case{L"180", L"FL", L"ALT", L"FL180"},
                          Case{L"500", L"FT", L"HEI", L"500 AGL"}, Case{L"3000", L"FT", L"ALT", L"3000 FT"},
                          Case{L"3000", L"M", L"ALT", L""}, Case{L"1234567", L"FT", L"ALT", L""},
                          Case{L"12a", L"FT", L"ALT", L""}, Case{L"", L"FT", L"ALT", L""}}) {
        const NotamValues values = {
            {L"valDistVerLower", c.value}, {L"uomDistVerLower", c.unit}, {L"codeDistVerLower", c.code}};
        EXPECT_EQ(notamAltitudeText(values, L"Lower"), c.expected) << c.value << " " << c.unit;
    }
    EXPECT_EQ(parseNotamTime(L"2023-11-14T12:00:00"), at(14, 12));
    EXPECT_EQ(parseNotamTime(L"2023-11-14T12:00:00Z"), at(14, 12));
    EXPECT_EQ(parseNotamTime(L"2023-11-14 12:00"), 0u);
}

ReadingEntry restrictionEntry(std::vector<TimeWindow> windows, float farthestMiles) {
    ReadingEntry entry;
    entry.area = std::make_shared<FlightArea>();
    entry.area->windows = std::move(windows);
    entry.area->rings = {{{0, 0}, {farthestMiles * 0.6f, farthestMiles * 0.8f}, {1, 0}}};
    return entry;
}

TEST(FlightRestrictions, PruneDropsEndedAreasAndSetsTheRange) {
    Instrument reading;
    reading.entries = {restrictionEntry({{kNow - 100, kNow + 50}, {kNow + 200, kNow + 900}}, 260),
                       restrictionEntry({{kNow - 100, kNow}}, 1000), ReadingEntry{},
                       restrictionEntry({{kNow + 10, kNow + 400}}, 120)};
    EXPECT_DOUBLE_EQ(pruneRestrictions(reading, kNow), 500);
    ASSERT_EQ(reading.entries.size(), 2u);
    EXPECT_EQ(reading.eventTime, kNow + 400);
    EXPECT_EQ(reading.mapScale, 500);
    EXPECT_EQ(reading.entries[0].area->currentWindow(kNow)->end, kNow + 50);
    EXPECT_DOUBLE_EQ(pruneRestrictions(reading, kNow + 900), 250);
    EXPECT_TRUE(reading.entries.empty());
    EXPECT_EQ(reading.eventTime, 0u);

    reading.entries = {restrictionEntry({{kNow, kNow + 5}}, 120)};
    EXPECT_DOUBLE_EQ(pruneRestrictions(reading, kNow), 250);
}

std::string keyText(int i) { return formatBody("4/%04d", 1000 + i); }

std::wstring detailPathOf(int i) { return formatWide(L"/download/detail_4_%04d.xml", 1000 + i); }

// `count` restrictions, the i-th about 7 i miles north of the place.
void serveRestrictions(int count, bool details, const std::string& modified = "202311131800") {
    std::vector<std::string> features;
    for (int i = 0; i < count; ++i) {
        features.push_back(
            feature(keyText(i) + "-1-FDC-F", "SPACE OPERATIONS", "FL", square(28.5 + 0.1 * i, -80.6), modified));
        if (details)
            fakeWebServe(serviceHost(ServiceRole::FlightRestrictions), detailPathOf(i),
                         simpleDetail(std::to_string(1000 + i)));
    }
    fakeWebServe(serviceHost(ServiceRole::FlightRestrictions), kListPath, featureCollection(features));
}

size_t detailRequests() {
    size_t count = 0;
    for (const FakeRequest& request : fakeWebRequests()) count += request.path.rfind(L"/download/", 0) == 0;
    return count;
}

TEST(FlightRestrictions, NearestAreasWithTheirSchedulesThroughTheDispatcher) {
    fakeWebReset();
    serveRestrictions(3, true);
    fakeWebServe(serviceHost(ServiceRole::FlightRestrictions), detailPathOf(1), readFixture("tfr_detail_4_1234.xml"));
    Config config;
    config.place = kCape;
    const InstrumentMap readings = fetchWebReading(kFlightRestrictions, config, kNow, &fakeFetch);
    const Instrument& reading = readings.at(kFlightRestrictions);
    EXPECT_EQ(reading.layout, kNearbyScope);
    // The middle restriction's document belongs to another NOTAM: it is left out.
    ASSERT_EQ(reading.entries.size(), 2u);
    EXPECT_EQ(reading.entries[0].title, L"SPACE OPERATIONS, FL");
    EXPECT_EQ(reading.entries[0].subtitle, L"SPACE OPERATIONS");
    EXPECT_LT(reading.entries[0].distance, reading.entries[1].distance);
    const FlightArea& nearest = *reading.entries[0].area;
    EXPECT_EQ(nearest.notamId, L"4/1000");
    EXPECT_EQ(nearest.altitudeText, L"SFC\u2013FL180");
    ASSERT_EQ(nearest.windows.size(), 1u);
    EXPECT_EQ(nearest.windows[0].start, at(14, 12));
    EXPECT_EQ(nearest.windows[0].end, at(17, 0));
    EXPECT_EQ(nearest.rings.size(), 1u);
    EXPECT_EQ(reading.entries[1].area->notamId, L"4/1002");
    EXPECT_EQ(reading.eventTime, at(17, 0));
    EXPECT_EQ(reading.mapScale, 250);
    EXPECT_EQ(detailRequests(), 3u);

    // An invalid place asks nothing.
    fakeWebReset();
    config.place.name.clear();
    EXPECT_TRUE(fetchWebReading(kFlightRestrictions, config, kNow, &fakeFetch).empty());
    EXPECT_TRUE(fakeWebRequests().empty());
}

TEST(FlightRestrictions, DownloadAndFailureLimits) {
    // 30 restrictions with good details: 24 downloads, the 10 nearest listed.
    fakeWebReset();
    serveRestrictions(30, true);
    Instrument reading = fetchFlightRestrictions(kCape, kNow, &fakeFetch);
    EXPECT_EQ(reading.entries.size(), 10u);
    EXPECT_EQ(detailRequests(), 24u);

    // Every detail failing: three attempts, then "Feed unavailable".
    fakeWebReset();
    serveRestrictions(6, false);
    reading = fetchFlightRestrictions(kCape, kNow, &fakeFetch);
    EXPECT_EQ(reading.value, L"Feed unavailable");
    EXPECT_TRUE(reading.failed);
    EXPECT_EQ(detailRequests(), 3u);

    // Some listed despite a failed detail: the list stands.
    fakeWebReset();
    serveRestrictions(2, true);
    fakeWebServe(serviceHost(ServiceRole::FlightRestrictions), detailPathOf(0), "<html>busy</html>");
    reading = fetchFlightRestrictions(kCape, kNow, &fakeFetch);
    ASSERT_EQ(reading.entries.size(), 1u);
    EXPECT_FALSE(reading.failed);

    // All restrictions ended: a reading without entries, not a failure.
    fakeWebReset();
    serveRestrictions(2, true);
    reading = fetchFlightRestrictions(kCape, at(17, 0), &fakeFetch);
    EXPECT_TRUE(reading.entries.empty());
    EXPECT_FALSE(reading.failed);

    // The list unreachable or not a feature collection.
    for (const char* body : {"", "<html>maintenance</html>", R"({"type":"FeatureCollection","features":{}})"}) {
        fakeWebReset();
        fakeWebServe(serviceHost(ServiceRole::FlightRestrictions), kListPath, body);
        EXPECT_EQ(fetchFlightRestrictions(kCape, kNow, &fakeFetch).value, L"Feed unavailable") << body;
    }
}

TEST(FlightRestrictions, DetailCacheFollowsTheListsModificationTimes) {
    // An empty list empties the cache first.
    fakeWebReset();
    serveRestrictions(0, true);
    fetchFlightRestrictionsWith(kCape, kNow, &fakeFetch, true);

    fakeWebReset();
    serveRestrictions(2, true);
    EXPECT_EQ(fetchFlightRestrictionsWith(kCape, kNow, &fakeFetch, true).entries.size(), 2u);
    EXPECT_EQ(detailRequests(), 2u);
    fakeWebReset();
    serveRestrictions(2, true);
    EXPECT_EQ(fetchFlightRestrictionsWith(kCape, kNow, &fakeFetch, true).entries.size(), 2u);
    EXPECT_EQ(detailRequests(), 0u);
    // A changed modification time fetches again.
    fakeWebReset();
    serveRestrictions(2, true, "202311141000");
    fetchFlightRestrictionsWith(kCape, kNow, &fakeFetch, true);
    EXPECT_EQ(detailRequests(), 2u);
    // A restriction no longer listed drops out of the cache.
    fakeWebReset();
    serveRestrictions(1, true, "202311141000");
    fetchFlightRestrictionsWith(kCape, kNow, &fakeFetch, true);
    EXPECT_EQ(detailRequests(), 0u);
    fakeWebReset();
    serveRestrictions(2, true, "202311141000");
    fetchFlightRestrictionsWith(kCape, kNow, &fakeFetch, true);
    EXPECT_EQ(detailRequests(), 1u);
    // Without the cache nothing is read from it; a missing modification text is never matched.
    fakeWebReset();
    serveRestrictions(2, true, "202311141000");
    fetchFlightRestrictionsWith(kCape, kNow, &fakeFetch, false);
    EXPECT_EQ(detailRequests(), 2u);
    for (int call = 0; call < 2; ++call) {
        fakeWebReset();
        serveRestrictions(2, true, "");
        fetchFlightRestrictionsWith(kCape, kNow, &fakeFetch, true);
        EXPECT_EQ(detailRequests(), 2u) << call;
    }
}

}  // namespace
}  // namespace hud
