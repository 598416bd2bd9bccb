#include <gtest/gtest.h>

#include <string>

#include "core/config.h"
#include "feeds/service_hosts.h"
#include "feeds/web_readings.h"
#include "tests/feeds/fake_web.h"
#include "tests/feeds/hazard_test_support.h"

namespace hud {
namespace {

using namespace test;

Config configAt(double latitude, double longitude) {
    Config config;
    config.place = placeAt(latitude, longitude);
    config.instruments.set();
    return config;
}

// With every service down, only the wildfire incidents say so; the rest leave no reading.
TEST(HazardDispatch, UnreachableServicesLeaveOnlyTheIncidentFailure) {
    const Config config = configAt(34.05, -118.25);
    for (FetchGroup group :
         {kEarthquakes, kFireHotspots, kActiveFires, kLightning, kAirQuality, kVolcanoes, kWeatherAlerts}) {
        fakeWebReset();
        const InstrumentMap readings = fetchWebReading(group, config, kNow, &fakeFetch);
        if (group == kActiveFires) {
            ASSERT_EQ(readings.size(), 1u);
            EXPECT_EQ(readings.at(kActiveFires).value, L"Feed unavailable");
            EXPECT_TRUE(readings.at(kActiveFires).failed);
        } else {
            EXPECT_TRUE(readings.empty()) << group;
        }
        // Roles without a host send nothing.
        EXPECT_EQ(fakeWebRequests().size(), group == kLightning ? 0u : 1u) << group;
    }
    fakeWebReset();
    EXPECT_TRUE(fetchWebReading(kRadiation, configAt(52.52, 13.405), kNow, &fakeFetch).empty());
}

TEST(HazardDispatch, EarthquakeGroupAlsoGivesTheWorldCount) {
    fakeWebReset();
    fakeWebServe(serviceHost(ServiceRole::Earthquakes), L"/earthquakes/feed/v1.0/summary/all_day.geojson",
                 R"({"type":"FeatureCollection","features":[]})");
    const InstrumentMap readings = fetchWebReading(kEarthquakes, configAt(34.05, -118.25), kNow, &fakeFetch);
    ASSERT_EQ(readings.size(), 1u);
    EXPECT_EQ(readings.at(kQuakeCount).value, L"0");
}

}  // namespace
}  // namespace hud
