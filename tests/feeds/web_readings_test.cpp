#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/clock.h"
#include "core/config.h"
#include "core/fetch_function.h"
#include "feeds/service_hosts.h"
#include "feeds/web_client.h"
#include "feeds/web_readings.h"
#include "tests/feeds/fake_web.h"
#include "tests/support/test_paths.h"

namespace hud {
namespace {

using test::fakeFetch;
using test::FakeRequest;
using test::fakeWebRequests;
using test::fakeWebServe;
using test::fakeWebServeFile;
using test::readFixture;

constexpr Seconds1601 kUnixEpoch = 11644473600ull;

Config configAt(double latitude, double longitude) {
    Config config;
    config.place = Place{L"Here", latitude, longitude, L""};
    config.instruments.set();
    return config;
}

Config losAngeles() { return configAt(34.0522, -118.2437); }

std::wstring host(ServiceRole role) { return serviceHost(role); }

const std::wstring kForecastPath =
    L"/v1/forecast?latitude=34.0522&longitude=-118.2437"
    L"&hourly=snow_depth,snowfall,pressure_msl,shortwave_radiation&past_days=1&forecast_days=3&timeformat=unixtime";

class WebReadings : public testing::Test {
protected:
    void SetUp() override { test::fakeWebReset(); }
    void TearDown() override { setUserSourcesForTesting(nullptr, nullptr); }
};

TEST_F(WebReadings, EachInlineGroupAsksExactlyItsDocumentedPath) {
    struct Case {
        FetchGroup group;
        FakeRequest request;
    } cases[] = {
        {kDeepSpaceNetwork, {host(ServiceRole::DeepSpaceNetwork), L"/dsn/data/dsn.xml"}},
        {kWorldFlights, {host(ServiceRole::WorldFlightCount), L"/live"}},
        {kSubseaCables, {host(ServiceRole::SubseaCables), L"/api/v3/cable/cable-geo.json"}},
        {kPassengerTrains, {host(ServiceRole::PassengerTrains), L"/v3/trains"}},
        {kHighwayTraffic, {host(ServiceRole::HighwayIncidents), L"/sa_xml/sa.xml"}},
        {kSnowpack, {host(ServiceRole::WeatherModel), kForecastPath}},
    };
    for (const Case& c : cases) {
        test::fakeWebReset();
        const InstrumentMap readings = fetchWebReading(c.group, losAngeles(), 13350000000, &fakeFetch);
        EXPECT_TRUE(readings.empty()) << c.group;  // nothing was served
        ASSERT_EQ(fakeWebRequests().size(), 1u) << c.group;
        EXPECT_EQ(fakeWebRequests()[0], c.request) << c.group;
    }
    EXPECT_EQ(host(ServiceRole::DeepSpaceNetwork), L"eyes.nasa.gov");
    EXPECT_EQ(host(ServiceRole::WeatherModel), L"api.open-meteo.com");
}

TEST_F(WebReadings, RegionGatesSendNothingOutsideTheirArea) {
    struct Case {
        FetchGroup group;
        double latitude, longitude;
        bool asks;
    } cases[] = {
        {kPassengerTrains, 22, -100, true},          {kPassengerTrains, 21.99, -100, false},
        {kPassengerTrains, 56, -133, true},          {kPassengerTrains, 40, -59.9, false},
        {kHighwayTraffic, 31, -127, true},           {kHighwayTraffic, 44.01, -120, false},
        {kHighwayTraffic, 35, -111.9, false},        {kPassengerTrains, 35.6895, 139.6917, false},
        {kHighwayTraffic, 35.6895, 139.6917, false},
    };
    for (const Case& c : cases) {
        test::fakeWebReset();
        fetchWebReading(c.group, configAt(c.latitude, c.longitude), 13350000000, &fakeFetch);
        EXPECT_EQ(fakeWebRequests().size(), c.asks ? 1u : 0u) << c.group << " at " << c.latitude << "," << c.longitude;
    }
}

TEST_F(WebReadings, WorldFlightsReadTheCountsAfterTheSentence) {
    fakeWebServeFile(host(ServiceRole::WorldFlightCount), L"/live", "flights_live.html");
    const InstrumentMap readings = fetchWebReading(kWorldFlights, losAngeles(), 13350000000, &fakeFetch);
    ASSERT_EQ(readings.count(kWorldFlights), 1u);
    const Instrument& flights = readings.at(kWorldFlights);
    EXPECT_EQ(flights.value, L"9876");
    EXPECT_EQ(flights.unit, L"ADS-B");
    EXPECT_EQ(flights.source, serviceHost(ServiceRole::WorldFlightCount));
    EXPECT_EQ(flights.layout, 0);
    ASSERT_EQ(flights.rows.size(), 2u);
    EXPECT_EQ(flights.rows[0].label, L"GROUND");
    EXPECT_EQ(flights.rows[0].value, L"543");
    EXPECT_EQ(flights.rows[1].label, L"AIRBORNE");
    EXPECT_EQ(flights.rows[1].value, L"9333");
    EXPECT_TRUE(flights.rows[0].unit.empty() && flights.rows[1].unit.empty());

    const std::string sentence = "<dt>aircraft tracked and aircraft on the ground right now</dt>";
    const std::string refused[] = {
        sentence + "<dd>500 \xC2\xB7 600</dd>",    // more on the ground than tracked
        sentence + "<dd>1000001 \xC2\xB7 5</dd>",  // beyond any real count
        sentence + "<dd>9876 - 543</dd>",          // no middle dot
        sentence + "<dd>many \xC2\xB7 5</dd>",     // no number
        sentence + "<dd>99999999999999999999 \xC2\xB7 5</dd>",
        "<dd>9876 \xC2\xB7 543</dd>" + sentence,  // the counts must follow the sentence
        sentence + "<dd>9876 \xC2\xB7",
        "",
    };
    for (const std::string& body : refused) {
        test::fakeWebReset();
        fakeWebServe(host(ServiceRole::WorldFlightCount), L"/live", body);
        EXPECT_TRUE(fetchWebReading(kWorldFlights, losAngeles(), 13350000000, &fakeFetch).empty()) << body;
    }
    fakeWebServe(host(ServiceRole::WorldFlightCount), L"/live", sentence + "<dd>1000000 \xC2\xB7 1000000</dd>");
    EXPECT_EQ(fetchWebReading(kWorldFlights, losAngeles(), 13350000000, &fakeFetch).at(kWorldFlights).rows[1].value,
              L"0");
}

TEST_F(WebReadings, SubseaCablesListNearestLandingsAndDrawThinnedLines) {
    fakeWebServeFile(host(ServiceRole::SubseaCables), L"/api/v3/cable/cable-geo.json", "subsea_cables.json");
    const InstrumentMap readings = fetchWebReading(kSubseaCables, losAngeles(), 13350000000, &fakeFetch);
    ASSERT_EQ(readings.count(kSubseaCables), 1u);
    const Instrument& cables = readings.at(kSubseaCables);
    EXPECT_EQ(cables.layout, kWorldMap);
    EXPECT_EQ(cables.source, L"TeleGeography");
    ASSERT_EQ(cables.entries.size(), 3u);
    EXPECT_EQ(cables.entries[0].title, L"Short Hop");
    EXPECT_EQ(cables.entries[1].title, L"Pacific Light Cable");
    EXPECT_DOUBLE_EQ(cables.entries[1].latitude, 33.90);
    EXPECT_DOUBLE_EQ(cables.entries[1].longitude, -118.40);
    EXPECT_EQ(cables.entries[2].title, L"Broken Points");
    EXPECT_DOUBLE_EQ(cables.entries[2].longitude, -70.0);

    // Pacific Light: 6 of its 7 points survive thinning, then its second line; Short Hop
    // keeps a single point (no line); the broken line keeps its two valid points; the
    // unnamed cable draws but is not listed.
    ASSERT_EQ(cables.polylines.size(), 4u);
    const std::vector<MapPoint> first = {{-1184, 339}, {-1199, 335}, {-1250, 320},
                                         {-1400, 280}, {-1600, 240}, {-1799, 210}};
    EXPECT_EQ(cables.polylines[0], first);
    EXPECT_EQ(cables.polylines[1].size(), 3u);
    EXPECT_EQ(cables.polylines[2], (std::vector<MapPoint>{{-700, 400}, {-600, 450}}));
    EXPECT_EQ(cables.polylines[3], (std::vector<MapPoint>{{-1180, 330}, {-1100, 300}}));
}

TEST_F(WebReadings, WorldFlightCountsMayBeWrittenInGroups) {
    fakeWebServe(host(ServiceRole::WorldFlightCount), L"/live",
                 "<dt title=\"aircraft tracked and aircraft on the ground right now\">Aircraft</dt>"
                 "<dd>9,512 \xC2\xB7 1,043</dd>");
    const InstrumentMap readings = fetchWebReading(kWorldFlights, losAngeles(), 13350000000, &fakeFetch);
    ASSERT_EQ(readings.count(kWorldFlights), 1u);
    EXPECT_EQ(readings.at(kWorldFlights).value, L"9512");
    EXPECT_EQ(readings.at(kWorldFlights).rows[0].value, L"1043");
}

TEST_F(WebReadings, TrainNumbersWrittenAsNumbersKeepTheirNumber) {
    const Seconds1601 now = parseIsoUtc(L"2024-03-05T20:00:00Z");
    fakeWebServe(
        host(ServiceRole::PassengerTrains), L"/v3/trains",
        R"({"657":[{"routeName":"Keystone","trainNum":657,"trainState":"Active","lat":34.06,"lon":-118.24,)"
        R"("velocity":1e300,"heading":"E","destName":"Harrisburg","updatedAt":"2024-03-05T14:59:50.123-05:00"}]})");
    const InstrumentMap readings = fetchWebReading(kPassengerTrains, losAngeles(), now, &fakeFetch);
    ASSERT_EQ(readings.count(kPassengerTrains), 1u);
    ASSERT_EQ(readings.at(kPassengerTrains).entries.size(), 1u);
    const ReadingEntry& keystone = readings.at(kPassengerTrains).entries[0];
    EXPECT_EQ(keystone.title, L"657 Keystone");
    EXPECT_EQ(keystone.time, now - 10);             // fraction and offset together
    EXPECT_EQ(keystone.rows[0].label, L"HEADING");  // no speed beyond any train's
}

TEST_F(WebReadings, PassengerTrainsListFreshActiveTrainsNearby) {
    const Seconds1601 now = parseIsoUtc(L"2024-03-05T20:00:00Z");
    fakeWebServeFile(host(ServiceRole::PassengerTrains), L"/v3/trains", "amtraker_trains.json");
    const InstrumentMap readings = fetchWebReading(kPassengerTrains, losAngeles(), now, &fakeFetch);
    ASSERT_EQ(readings.count(kPassengerTrains), 1u);
    const Instrument& trains = readings.at(kPassengerTrains);
    EXPECT_EQ(trains.layout, kNearbyScope);
    ASSERT_EQ(trains.entries.size(), 2u);  // not predeparture, lower-case, 1801 s old, far or unplaced

    const ReadingEntry& zephyr = trains.entries[0];
    EXPECT_EQ(zephyr.title, L"5 California Zephyr");
    EXPECT_EQ(zephyr.subtitle, L"Emeryville");
    EXPECT_EQ(zephyr.time, now - 300);
    ASSERT_EQ(zephyr.rows.size(), 4u);
    EXPECT_EQ(zephyr.rows[0].label, L"SPEED");
    EXPECT_EQ(zephyr.rows[0].value, L"59");
    EXPECT_EQ(zephyr.rows[0].unit, L"mph");
    EXPECT_EQ(zephyr.rows[1].value, L"E");
    EXPECT_EQ(zephyr.rows[2].label, L"TO");
    EXPECT_EQ(zephyr.rows[2].value, L"Emeryville");
    EXPECT_EQ(zephyr.rows[3].label, L"");
    EXPECT_EQ(zephyr.rows[3].time, now - 300);
    EXPECT_FALSE(zephyr.rows[3].showDate);

    const ReadingEntry& surfliner = trains.entries[1];
    EXPECT_EQ(surfliner.title, L"784 Pacific Surfliner");
    EXPECT_EQ(surfliner.time, now - 1800);  // exactly the limit
    EXPECT_EQ(surfliner.rows[0].value, L"31");
    EXPECT_DOUBLE_EQ(surfliner.latitude, 33.9);
}

TEST_F(WebReadings, HighwayIncidentTextsHaveTheirXmlReferencesResolved) {
    fakeWebServe(host(ServiceRole::HighwayIncidents), L"/sa_xml/sa.xml",
                 "<Log ID=\"1\"><LogTime>\"Mar 5 2024 11:58AM\"</LogTime>"
                 "<LogType>\"1125-Traffic Hazard &amp; Debris\"</LogType>"
                 "<Location>\"I5 N &#38; &#x26; Exit &lt;12&gt; &quot;A&quot; O&apos;Neil\"</Location>"
                 "<Area>\"San Diego &unknown; &amp\"</Area><LATLON>\"34052235:118243683\"</LATLON></Log>");
    const InstrumentMap readings = fetchWebReading(kHighwayTraffic, losAngeles(), 13350000000, &fakeFetch);
    ASSERT_EQ(readings.count(kHighwayTraffic), 1u);
    ASSERT_EQ(readings.at(kHighwayTraffic).entries.size(), 1u);
    const ReadingEntry& hazard = readings.at(kHighwayTraffic).entries[0];
    EXPECT_EQ(hazard.title, L"1125-Traffic Hazard & Debris");
    EXPECT_EQ(hazard.subtitle, L"I5 N & & Exit <12> \"A\" O'Neil");
    EXPECT_EQ(hazard.rows[0].value, L"San Diego &unknown; &amp");
}

TEST_F(WebReadings, HighwayIncidentsCutTheFeedIntoLogRecords) {
    fakeWebServeFile(host(ServiceRole::HighwayIncidents), L"/sa_xml/sa.xml", "chp_incidents.xml");
    const InstrumentMap readings = fetchWebReading(kHighwayTraffic, losAngeles(), 13350000000, &fakeFetch);
    ASSERT_EQ(readings.count(kHighwayTraffic), 1u);
    const Instrument& incidents = readings.at(kHighwayTraffic);
    ASSERT_EQ(incidents.entries.size(), 3u);
    const ReadingEntry& crash = incidents.entries[0];
    EXPECT_EQ(crash.title, L"1183-Trfc Collision-Unkn Inj");
    EXPECT_EQ(crash.subtitle, L"I10 W / Alameda St");
    EXPECT_DOUBLE_EQ(crash.latitude, 34.052235);
    EXPECT_DOUBLE_EQ(crash.longitude, -118.243683);
    ASSERT_EQ(crash.rows.size(), 3u);
    EXPECT_EQ(crash.rows[0].label, L"AREA");
    EXPECT_EQ(crash.rows[0].value, L"Central LA");
    EXPECT_EQ(crash.rows[1].label, L"ROAD");
    EXPECT_EQ(crash.rows[1].value, L"I10 W / Alameda St");
    EXPECT_EQ(crash.rows[2].label, L"PT");
    EXPECT_EQ(crash.rows[2].value, L"Mar 5 2024 11:58AM");
    EXPECT_EQ(incidents.entries[1].title, L"1125-Traffic Hazard");
    EXPECT_EQ(incidents.entries[2].title, L"1182-Trfc Collision-No Inj");
    EXPECT_DOUBLE_EQ(incidents.entries[2].longitude, -118.27);  // a signed longitude stays west
}

TEST_F(WebReadings, WeatherModelGivesPressureSnowpackAndSolarPotential) {
    const Seconds1601 now = 1709670600ull + kUnixEpoch;  // 2024-03-05 20:30 UTC
    fakeWebServeFile(host(ServiceRole::WeatherModel), kForecastPath, "open_meteo_hourly.json");
    const InstrumentMap readings = fetchWebReading(kSnowpack, losAngeles(), now, &fakeFetch);
    ASSERT_EQ(readings.size(), 3u);

    const Instrument& pressure = readings.at(kAirPressure);
    EXPECT_EQ(pressure.layout, kValueHistory);
    EXPECT_EQ(pressure.value, L"1004.4");
    EXPECT_EQ(pressure.unit, L"hPa");
    EXPECT_EQ(pressure.source, L"Open-Meteo");
    EXPECT_EQ(pressure.caption, L"24H");
    EXPECT_EQ(pressure.series.size(), 24u);
    EXPECT_EQ(pressure.dataTime, now - 1800);
    ASSERT_EQ(pressure.rows.size(), 3u);
    EXPECT_EQ(pressure.rows[0].label, L"Δ 24H");
    EXPECT_EQ(pressure.rows[0].value, L"2.3");
    EXPECT_EQ(pressure.rows[0].unit, L"hPa");
    EXPECT_EQ(pressure.rows[1].value, L"1002.1");
    EXPECT_EQ(pressure.rows[2].value, L"1004.4");

    const Instrument& snow = readings.at(kSnowpack);
    EXPECT_EQ(snow.value, L"12.3");
    EXPECT_EQ(snow.unit, L"cm");
    EXPECT_EQ(snow.series.size(), 23u);  // one hour has no depth
    ASSERT_EQ(snow.rows.size(), 1u);
    EXPECT_EQ(snow.rows[0].label, L"SNOW / 24H");
    EXPECT_EQ(snow.rows[0].value, L"2.3");

    const Instrument& solar = readings.at(kSolarPotential);
    EXPECT_EQ(solar.layout, kValueHistory);
    EXPECT_EQ(solar.value, L"5.32");
    EXPECT_EQ(solar.unit, L"kWh");
    EXPECT_EQ(solar.source, L"1 kWp / EST");
    EXPECT_EQ(solar.series.size(), 24u);
    ASSERT_EQ(solar.rows.size(), 4u);
    EXPECT_EQ(solar.rows[0].value, L"1.0");
    EXPECT_EQ(solar.rows[1].label, L"PEAK");
    EXPECT_EQ(solar.rows[1].value, L"1000");  // 0.8 x 1300 W is capped at the array's kilowatt
    EXPECT_EQ(solar.rows[2].value, L"5.32");
    EXPECT_EQ(solar.rows[3].value, L"20");
}

TEST_F(WebReadings, SolarPotentialNeedsTwentyFourUnbrokenHours) {
    const Seconds1601 now = 1709670600ull + kUnixEpoch;
    const std::string whole = readFixture("open_meteo_hourly.json");
    ASSERT_FALSE(whole.empty());
    // A radiation of -1 in the window, and a missing hour, each end the walk early.
    std::string negative = whole;
    const std::string window = "1000.0,1300.0,1000.0";
    ASSERT_NE(negative.find(window), std::string::npos);
    negative.replace(negative.find(window), window.size(), "1000.0,-1,1000.0");
    std::string gap = whole;
    const std::string hour = std::to_string(1709668800 + 3 * 3600) + ",";  // 23:00, inside the window
    ASSERT_NE(gap.find(hour), std::string::npos);
    gap.erase(gap.find(hour), hour.size());
    for (const std::string& body : {negative, gap}) {
        test::fakeWebReset();
        fakeWebServe(host(ServiceRole::WeatherModel), kForecastPath, body);
        const InstrumentMap readings = fetchWebReading(kSnowpack, losAngeles(), now, &fakeFetch);
        EXPECT_EQ(readings.count(kSolarPotential), 0u);
        EXPECT_EQ(readings.count(kAirPressure), 1u);
    }
}

TEST_F(WebReadings, HostileBodiesGiveNoReadingAndNeverThrow) {
    const std::string junk(5 * 1024 * 1024, '\xFF');
    std::string nested(200000, '[');
    const std::vector<std::string> bodies = {
        "",
        "null",
        "[]",
        "\"text\"",
        "{\"features\":{\"0\":1},\"hourly\":[],\"1\":{\"trainState\":\"Active\"}}",
        "{\"hourly\":{\"time\":\"x\",\"pressure_msl\":{}}}",
        "{\"hourly\":{\"time\":[1e999,\"1709667000\"],\"pressure_msl\":[\"1e999\"]}}",
        "{\"features\":[{\"geometry\":{\"coordinates\":[[[1e999,1]]]}}]}",
        "<Log></Log></Log><LATLON>\"1:2\"</Log>",
        nested,
        junk,
    };
    const FetchGroup groups[] = {kDeepSpaceNetwork, kWorldFlights,   kSubseaCables,
                                 kPassengerTrains,  kHighwayTraffic, kSnowpack};
    for (const std::string& body : bodies) {
        for (FetchGroup group : groups) {
            test::fakeWebReset();
            fakeWebServe(host(ServiceRole::DeepSpaceNetwork), L"/dsn/data/dsn.xml", body);
            fakeWebServe(host(ServiceRole::WorldFlightCount), L"/live", body);
            fakeWebServe(host(ServiceRole::SubseaCables), L"/api/v3/cable/cable-geo.json", body);
            fakeWebServe(host(ServiceRole::PassengerTrains), L"/v3/trains", body);
            fakeWebServe(host(ServiceRole::HighwayIncidents), L"/sa_xml/sa.xml", body);
            fakeWebServe(host(ServiceRole::WeatherModel), kForecastPath, body);
            InstrumentMap readings;
            EXPECT_NO_THROW(readings = fetchWebReading(group, losAngeles(), 13350000000, &fakeFetch));
            EXPECT_TRUE(readings.empty()) << "group " << group << " body " << body.substr(0, 60);
        }
    }
    // Truncated copies of every fixture.
    const struct {
        FetchGroup group;
        ServiceRole role;
        std::wstring path;
        const char* fixture;
    } fixtures[] = {
        {kWorldFlights, ServiceRole::WorldFlightCount, L"/live", "flights_live.html"},
        {kSubseaCables, ServiceRole::SubseaCables, L"/api/v3/cable/cable-geo.json", "subsea_cables.json"},
        {kPassengerTrains, ServiceRole::PassengerTrains, L"/v3/trains", "amtraker_trains.json"},
        {kHighwayTraffic, ServiceRole::HighwayIncidents, L"/sa_xml/sa.xml", "chp_incidents.xml"},
        {kSnowpack, ServiceRole::WeatherModel, kForecastPath, "open_meteo_hourly.json"},
    };
    for (const auto& f : fixtures) {
        const std::string whole = readFixture(f.fixture);
        for (size_t cut : {size_t(1), whole.size() / 3, whole.size() / 2, whole.size() - 2}) {
            test::fakeWebReset();
            fakeWebServe(host(f.role), f.path, whole.substr(0, cut));
            EXPECT_NO_THROW(fetchWebReading(f.group, losAngeles(), 1709670600ull + kUnixEpoch, &fakeFetch))
                << f.fixture << " cut at " << cut;
        }
    }
}

TEST_F(WebReadings, GroupsWithoutAProducerOrHostGiveNothingAndSendNothing) {
    const FetchGroup noProducer[] = {kCpuLoad,       kNoMetric,  kHamRepeaters,    kIssVisibility,       kMoonReading,
                                     kSpaceStations, kGpuMemory, kWeatherStations, kTwentyFourHourClock, kEventHistory,
                                     kMetricLimit,   9999};
    for (FetchGroup group : noProducer) {
        test::fakeWebReset();
        EXPECT_TRUE(fetchWebReading(group, losAngeles(), 13350000000, &fakeFetch).empty()) << group;
        EXPECT_TRUE(fakeWebRequests().empty()) << group;
    }
    // The reservoirs group only runs inside its region (strict bounds).
    test::fakeWebReset();
    EXPECT_TRUE(fetchWebReading(kReservoirs, configAt(30, -120), 13350000000, &fakeFetch).empty());
    EXPECT_TRUE(fakeWebRequests().empty());
}

// A stand-in for the user-source reader: a reading for files named in `hits`.
struct SourceCall {
    std::wstring path;
    Metric metric;
};
std::vector<SourceCall> sourceCalls;
std::vector<std::wstring> sourceHits;

void fakeSourceReader(InstrumentMap& result, const std::wstring& path, Metric metric, const Config&, uint64_t) {
    sourceCalls.push_back({path, metric});
    for (const std::wstring& hit : sourceHits) {
        if (path.size() >= hit.size() && path.compare(path.size() - hit.size(), hit.size(), hit) == 0) {
            result[metric].value = L"from " + hit;
            result[metric].source = L"CSV";
        }
    }
    result[9999];  // an unrelated empty reading the file reader might leave
}

TEST_F(WebReadings, AUserFileThatYieldsTheReadingReplacesTheWebSource) {
    static const std::wstring folder = test::dataPathWide("feeds/sources/");
    setUserSourcesForTesting(folder.c_str(), &fakeSourceReader);
    sourceCalls.clear();
    sourceHits = {L"aircraft.csv"};
    fakeWebServeFile(host(ServiceRole::WorldFlightCount), L"/live", "flights_live.html");

    InstrumentMap readings = fetchWebReading(kWorldFlights, losAngeles(), 13350000000, &fakeFetch);
    ASSERT_EQ(sourceCalls.size(), 1u);
    EXPECT_EQ(sourceCalls[0].path, folder + L"aircraft.csv");
    EXPECT_EQ(sourceCalls[0].metric, kWorldFlights);
    EXPECT_EQ(readings.at(kWorldFlights).value, L"from aircraft.csv");
    EXPECT_TRUE(fakeWebRequests().empty());

    sourceHits.clear();  // the file holds nothing usable: the web source runs
    readings = fetchWebReading(kWorldFlights, losAngeles(), 13350000000, &fakeFetch);
    EXPECT_EQ(readings.at(kWorldFlights).value, L"9876");
    EXPECT_EQ(readings.count(9999), 0u);
    EXPECT_EQ(fakeWebRequests().size(), 1u);

    // Groups without an override file never read one.
    sourceCalls.clear();
    fetchWebReading(kSubseaCables, losAngeles(), 13350000000, &fakeFetch);
    EXPECT_TRUE(sourceCalls.empty());
    const std::pair<FetchGroup, const wchar_t*> overrides[] = {
        {kAprsTraffic, L"aprs.csv"},    {kAmFmRadio, L"broadcast.csv"},   {kCellTowers, L"towers.csv"},
        {kRadiation, L"radiation.csv"}, {kWorldFlights, L"aircraft.csv"}, {kReentries, L"reentry.csv"}};
    for (const auto& [group, file] : overrides) {
        sourceCalls.clear();
        fetchWebReading(group, losAngeles(), 13350000000, &fakeFetch);
        ASSERT_EQ(sourceCalls.size(), 1u) << group;
        EXPECT_EQ(sourceCalls[0].path, folder + file);
        EXPECT_EQ(sourceCalls[0].metric, group);
    }
}

TEST_F(WebReadings, PacketTrafficNeedsItsReadingOnAndDefersToTheUsersFile) {
    static const std::wstring folder = test::dataPathWide("feeds/sources/");
    setUserSourcesForTesting(folder.c_str(), &fakeSourceReader);
    sourceHits = {L"aprs.csv"};
    sourceCalls.clear();
    Config off = losAngeles();
    off.instruments.reset(kAprsTraffic);
    EXPECT_TRUE(fetchWebReading(kAprsTraffic, off, 13350000000, &fakeFetch).empty());
    EXPECT_TRUE(sourceCalls.empty());

    const InstrumentMap fromFile = fetchWebReading(kAprsTraffic, losAngeles(), 13350000000, &fakeFetch);
    EXPECT_EQ(fromFile.at(kAprsTraffic).value, L"from aprs.csv");

    // The file exists but yields nothing: with the real network the file stays the source,
    // so nothing is produced and nothing is sent.
    sourceHits.clear();
    EXPECT_TRUE(fetchWebReading(kAprsTraffic, losAngeles(), 13350000000, &defaultFetch).empty());
}

}  // namespace
}  // namespace hud
