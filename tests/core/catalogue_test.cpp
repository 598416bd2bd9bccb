#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/config.h"
#include "core/metric.h"

namespace hud {

TEST(Catalogue, IdsAreContiguousAndGroupsAreRows) {
    std::set<std::wstring> names;
    for (size_t i = 0; i < kCatalogueSize; ++i) {
        const MetricInfo& info = kMetricCatalogue[i];
        EXPECT_EQ(info.id, kFirstCatalogueMetric + i);
        EXPECT_TRUE(names.insert(info.name).second) << "duplicate name at " << info.id;
        const MetricInfo* group = findGroupInfo(info.group);
        ASSERT_NE(group, nullptr) << "group " << info.group << " of " << info.id << " is not a row";
        EXPECT_EQ(group->group, info.group);
        EXPECT_LT(info.category, 10u);
        EXPECT_GT(info.refreshSeconds, 0u);
    }
    for (Metric m = 0; m < kBuiltinCount; ++m) EXPECT_TRUE(names.insert(kBuiltinNames[m]).second);
    EXPECT_EQ(findGroupInfo(kWeatherStations), nullptr);
    EXPECT_EQ(findMetricInfo(kWeatherStations)->group, kAirportWeather);
    EXPECT_EQ(findMetricInfo(kAmateurPasses)->group, kIssVisibility);  // the group column, not the smallest id
    EXPECT_EQ(findMetricInfo(kNoMetric), nullptr);
    EXPECT_EQ(findMetricInfo(kMetricLimit), nullptr);
}

TEST(Catalogue, LocalSourcesAreExactlyTheListedGroups) {
    std::set<FetchGroup> local;
    for (const MetricInfo& info : kMetricCatalogue)
        if (isLocalSource(info.group)) local.insert(info.group);
    EXPECT_EQ(local, (std::set<FetchGroup>{kGpuMemory, kDriveHealth, kNetworkLatency, kTopProcesses, kAudioSpectrum,
                                           kLocalInference, kUpsTelemetry}));
}

TEST(Catalogue, ConfiguredSourceLabels) {
    EXPECT_EQ(catalogueSourceLabel(*findMetricInfo(kNetworkLatency)).rfind(L"ICMP \u2022 ", 0), 0u);
    EXPECT_GT(catalogueSourceLabel(*findMetricInfo(kNetworkLatency)).size(), 7u);
    EXPECT_FALSE(catalogueSourceLabel(*findMetricInfo(kWorldFlights)).empty());
    EXPECT_EQ(catalogueSourceLabel(*findMetricInfo(kEarthquakes)), L"USGS \u2022 24H");
}

TEST(ReadingModes, MembershipAndDefaults) {
    EXPECT_TRUE(metricInMode(kModeAuto, kCpuLoad));
    EXPECT_FALSE(metricInMode(kModeAuto, kNoMetric));
    EXPECT_FALSE(metricInMode(kModeAuto, 106));
    EXPECT_TRUE(metricInMode(kModeNetwork, kDownload));
    EXPECT_TRUE(metricInMode(kModeTraffic, kMarineTraffic));
    EXPECT_TRUE(metricInMode(kModeSpace, kSatelliteGrid));
    EXPECT_TRUE(metricInMode(kModeSystem, kBattery));
    EXPECT_TRUE(metricInMode(kModeEnergy, kGpuPower));     // category 7
    EXPECT_TRUE(metricInMode(kModeHardware, kGpuMemory));  // category 3
    EXPECT_FALSE(metricInMode(kModeHardware, kGpuPower));
    InstrumentSet defaults = defaultEnabledMetrics();
    EXPECT_EQ(defaults.count(), 83u - 9u);
    EXPECT_FALSE(defaults.test(kAprsTraffic));
    EXPECT_TRUE(defaults.test(kEarthquakes));
    Config config;
    EXPECT_FALSE(config.isEnabled(kBattery));
    EXPECT_TRUE(config.isEnabled(kCpuLoad));
    config.selectMode(kModeSpace);
    EXPECT_TRUE(config.isEnabled(kSatelliteGrid));
    EXPECT_FALSE(config.isEnabled(kCpuLoad));
    EXPECT_TRUE(config.launches);
    EXPECT_FALSE(config.graph);
}

}  // namespace hud
