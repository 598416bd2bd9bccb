#include <gtest/gtest.h>

#include <string>

#include "feeds/service_hosts.h"
#include "feeds/web_readings.h"
#include "tests/feeds/fake_web.h"
#include "tests/feeds/weather_test_support.h"

namespace hud {
namespace {

using namespace test;

std::wstring host(ServiceRole role) { return serviceHost(role); }

// Recorded answers of every weather, ocean, aviation and space service, served at their paths.
void serveRecordedAnswers() {
    fakeWebReset();
    fakeWebServeFile(host(ServiceRole::OceanBuoys), L"/data/latest_obs/latest_obs.txt", "ndbc_latest_obs.txt");
    fakeWebServeFile(host(ServiceRole::OceanBuoys), L"/data/realtime2/41025.spec", "ndbc_41025.spec");
    const std::wstring bbox = L"bbox=40.9601,-72.9535,43.7601,-69.1643&format=json";
    fakeWebServeFile(host(ServiceRole::AviationWeather), L"/api/data/metar?" + bbox, "awc_metar.json");
    fakeWebServeFile(host(ServiceRole::AviationWeather), L"/api/data/stationinfo?" + bbox, "awc_stationinfo.json");
    fakeWebServeFile(host(ServiceRole::RadarFrames), L"/public/weather-maps.json", "rainviewer_weather_maps.json");
    for (const wchar_t* frame : {L"1699998000", L"1699998600", L"1699999200", L"1699999800"})
        fakeWebServeFile(host(ServiceRole::RadarTiles),
                         std::wstring(L"/v2/radar/") + frame + L"/256/7/42.3601/-71.0589/2/1_1.png", "radar_tile.png");
    const std::wstring tides =
        L"/api/prod/datagetter?product=predictions&begin_date=20231114%2022:00&range=48&datum=MLLW&station=8443970"
        L"&time_zone=gmt&units=english&interval=";
    fakeWebServeFile(host(ServiceRole::Tides), tides + L"hilo&format=json", "noaa_tides_hilo.json");
    fakeWebServeFile(host(ServiceRole::Tides), tides + L"h&format=json", "noaa_tides_hourly.json");
    fakeWebServeFile(host(ServiceRole::SolarData), L"/solarxml.php", "hamqsl_solar.xml");
    const struct {
        const wchar_t* path;
        const char* fixture;
    } products[] = {
        {L"/products/noaa-planetary-k-index.json", "swpc_k_index.json"},
        {L"/json/rtsw/rtsw_wind_1m.json", "swpc_rtsw_wind_1m.json"},
        {L"/json/rtsw/rtsw_mag_1m.json", "swpc_rtsw_mag_1m.json"},
        {L"/json/f107_cm_flux.json", "swpc_f107_cm_flux.json"},
        {L"/products/noaa-scales.json", "swpc_noaa_scales.json"},
        {L"/json/goes/primary/xrays-6-hour.json", "swpc_xrays_6_hour.json"},
    };
    for (const auto& product : products)
        fakeWebServeFile(host(ServiceRole::SpaceWeather), product.path, product.fixture);
    fakeWebServeFile(host(ServiceRole::CloseApproach), L"/cad.api?dist-max=0.1&diameter=true&limit=10", "jpl_cad.json");
    for (int probe = 1; probe <= 2; ++probe)
        fakeWebServeFile(host(ServiceRole::Ephemeris),
                         L"/api/horizons.api?format=json&COMMAND=%27-3" + std::to_wstring(probe) +
                             L"%27&CENTER=%27500%40399%27&MAKE_EPHEM=YES&EPHEM_TYPE=OBSERVER&QUANTITIES=%2720,21%27"
                             L"&OBJ_DATA=NO&TLIST=2460263.425926",
                         "jpl_horizons_voyager" + std::to_string(probe) + ".json");
}

TEST(WeatherSpaceDispatch, RecordedAnswersGiveEveryReading) {
    serveRecordedAnswers();
    const Config boston = configAt(42.3601, -71.0589);
    const Config hatteras = configAt(35.0, -75.5);
    struct Case {
        FetchGroup group;
        const Config& config;
        Metric reading;
        size_t requests;
    } cases[] = {
        {kHfPropagation, boston, kHfPropagation, 1},
        {kSolarActivity, boston, kSolarActivity, 6},
        {kWeatherRadar, boston, kWeatherRadar, 5},
        {kOceanBuoys, hatteras, kOceanBuoys, 2},
        {kTides, boston, kTides, 2},
        {kAsteroids, boston, kAsteroids, 1},
        {kVoyager, boston, kVoyager, 2},
        {kAirportWeather, boston, kAirportWeather, 2},
        {kAirportWeather, boston, kWeatherStations, 2},
    };
    for (const Case& c : cases) {
        const size_t before = fakeWebRequests().size();
        const InstrumentMap readings = fetchWebReading(c.group, c.config, kNow, &fakeFetch);
        EXPECT_EQ(fakeWebRequests().size() - before, c.requests) << c.group;
        ASSERT_EQ(readings.count(c.reading), 1u) << c.reading;
        EXPECT_FALSE(readings.at(c.reading).isEmpty()) << c.reading;
    }

    const InstrumentMap space = fetchWebReading(kSolarActivity, boston, kNow, &fakeFetch);
    const Instrument& solar = space.at(kSolarActivity);
    EXPECT_EQ(solar.value, L"B8.6");
    EXPECT_EQ(solar.caption, L"150 SFU");
    EXPECT_EQ(solar.source, L"G1 R0 S0 ");
    ASSERT_EQ(solar.rows.size(), 4u);
    EXPECT_EQ(solar.rows[0].value, L"2.67");
    EXPECT_EQ(solar.rows[1].value, L"412");  // the active spacecraft's newest minute
    EXPECT_EQ(solar.rows[3].value, L"-2.3");

    const InstrumentMap radar = fetchWebReading(kWeatherRadar, boston, kNow, &fakeFetch);
    EXPECT_EQ(radar.at(kWeatherRadar).radarFrames.size(), 4u);
    EXPECT_EQ(radar.at(kWeatherRadar).radarFrames[3][0], 0xFF00C800u);

    const InstrumentMap buoys = fetchWebReading(kOceanBuoys, hatteras, kNow, &fakeFetch);
    EXPECT_EQ(buoys.at(kOceanBuoys).entries.at(0).title, L"NDBC 41025");
    EXPECT_EQ(buoys.at(kOceanBuoys).entries.at(0).rows.at(1).label, L"SWELL");

    const InstrumentMap tides = fetchWebReading(kTides, boston, kNow, &fakeFetch);
    EXPECT_EQ(tides.at(kTides).source, L"Boston");
    EXPECT_EQ(tides.at(kTides).entries.size(), 2u);
    EXPECT_EQ(tides.at(kTides).series.size(), 3u);

    const InstrumentMap approaches = fetchWebReading(kAsteroids, boston, kNow, &fakeFetch);
    EXPECT_EQ(approaches.at(kAsteroids).entries.at(1).rows.at(0).value, L"180");
}

TEST(WeatherSpaceDispatch, UnreachableServicesLeaveNoReadings) {
    fakeWebReset();
    const Config boston = configAt(42.3601, -71.0589);
    for (FetchGroup group : {kHfPropagation, kSolarActivity, kWeatherRadar, kOceanBuoys, kTides, kAsteroids, kReentries,
                             kVoyager, kAirportWeather}) {
        const size_t before = fakeWebRequests().size();
        EXPECT_TRUE(fetchWebReading(group, boston, kNow, &fakeFetch).empty()) << group;
        // Re-entries have no configured service and ask nothing.
        EXPECT_EQ(fakeWebRequests().size() == before, group == kReentries) << group;
    }
}

}  // namespace
}  // namespace hud
