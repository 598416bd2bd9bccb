#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/config.h"
#include "feeds/infrastructure_feeds.h"
#include "feeds/service_hosts.h"
#include "feeds/web_readings.h"
#include "tests/feeds/fake_web.h"
#include "tests/feeds/hazard_test_support.h"

namespace hud {
namespace {

using namespace test;

constexpr wchar_t kLosAngelesBox[] = L"-119.6983,32.8500,-116.8017,35.2500";
constexpr wchar_t kReservoirBox[] = L"-120.6639,32.0500,-115.8361,36.0500";

std::wstring layerQuery(const std::wstring& layer, const wchar_t* box) {
    return L"/" + std::wstring(infrastructureOrganisation()) +
           L"/arcgis/rest/services/Infrastructure_HVRA_Source_Data_" + layer +
           L"/FeatureServer/0/query?where=1%3D1&geometry=" + box +
           L"&geometryType=esriGeometryEnvelope&inSR=4326&outSR=4326&outFields=*&resultRecordCount=1000&f=json";
}

std::wstring reservoirQuery() {
    return L"/" + std::wstring(reservoirOrganisation()) +
           L"/ArcGIS/rest/services/CDEC_Reservoir_Levels_Daily_Updated_Points/FeatureServer/0/query?where=1%3D1"
           L"&geometry=" +
           kReservoirBox +
           L"&geometryType=esriGeometryEnvelope&inSR=4326&outSR=4326&outFields=*&resultRecordCount=1000&f=json";
}

void serveLayers() {
    const std::wstring host = serviceHost(ServiceRole::InfrastructureLayers);
    fakeWebServeFile(host, layerQuery(L"CellularTowers", kLosAngelesBox), "arcgis_cell_towers.json");
    fakeWebServeFile(host, layerQuery(L"FM_TransTowers", kLosAngelesBox), "arcgis_fm_towers.json");
    fakeWebServeFile(host, layerQuery(L"AM_Transmission_Towers", kLosAngelesBox), "arcgis_am_towers.json");
    fakeWebServeFile(serviceHost(ServiceRole::ReservoirLayers), reservoirQuery(), "arcgis_reservoirs.json");
}

const ReadingRow* findRow(const std::vector<ReadingRow>& rows, const wchar_t* label) {
    for (const ReadingRow& row : rows)
        if (row.label == label) return &row;
    return nullptr;
}

std::wstring rowText(const std::vector<ReadingRow>& rows, const wchar_t* label) {
    const ReadingRow* row = findRow(rows, label);
    return row ? row->value + L" " + row->unit : L"(none)";
}

TEST(InfrastructureFeeds, FeatureLayersAskOnlyInsideTheirRegion) {
    struct Case {
        double latitude, longitude;
        bool asks;
    };
    for (const Case& c : {Case{16, -100, false}, Case{16.01, -100, true}, Case{73, -100, false}, Case{72.9, -100, true},
                          Case{40, -60, false}, Case{40, -60.01, true}, Case{51.5, -0.1, false}}) {
        fakeWebReset();
        InstrumentMap readings;
        fetchInfrastructure(readings, kCellTowers, &fakeFetch, placeAt(c.latitude, c.longitude));
        EXPECT_EQ(fakeWebRequests().size(), c.asks ? 1u : 0u) << c.latitude << ", " << c.longitude;
    }
}

TEST(InfrastructureFeeds, CellTowersWithLicenseeHeightAndStructure) {
    fakeWebReset();
    serveLayers();
    InstrumentMap readings;
    fetchInfrastructure(readings, kCellTowers, &fakeFetch, placeAt(34.05, -118.25));
    ASSERT_EQ(fakeWebRequests().size(), 1u);
    EXPECT_EQ(fakeWebRequests()[0].host, serviceHost(ServiceRole::InfrastructureLayers));
    const Instrument& towers = readings.at(kCellTowers);
    EXPECT_EQ(towers.layout, kNearbyScope);
    // Nearest first; the tower 140 miles away and the one without a callsign are left out.
    ASSERT_EQ(towers.entries.size(), 2u);
    const ReadingEntry& nearest = towers.entries[0];
    EXPECT_EQ(nearest.title, L"KNKA226");
    EXPECT_EQ(nearest.subtitle, L"Los Angeles SMSA Limited Partnership");
    EXPECT_EQ(rowText(nearest.rows, L"LICENSEE"), L"Los Angeles SMSA Limited Partnership ");
    EXPECT_EQ(rowText(nearest.rows, L"HEIGHT"), L"45.7 m");
    EXPECT_EQ(rowText(nearest.rows, L"STRUCTURE"), L"BLDG ");
    EXPECT_LT(nearest.distance, 2);
    // A tower without a height shows no height row.
    EXPECT_EQ(towers.entries[1].title, L"KNKA388");
    EXPECT_EQ(findRow(towers.entries[1].rows, L"HEIGHT"), nullptr);
}

TEST(InfrastructureFeeds, BroadcastTransmittersFromBothLayers) {
    fakeWebReset();
    serveLayers();
    InstrumentMap readings;
    fetchInfrastructure(readings, kAmFmRadio, &fakeFetch, placeAt(34.05, -118.25));
    ASSERT_EQ(fakeWebRequests().size(), 2u);
    EXPECT_NE(fakeWebRequests()[0].path.find(L"_FM_TransTowers/"), std::wstring::npos);
    EXPECT_NE(fakeWebRequests()[1].path.find(L"_AM_Transmission_Towers/"), std::wstring::npos);
    const Instrument& broadcast = readings.at(kAmFmRadio);
    // The FM station under a construction permit is skipped.
    ASSERT_EQ(broadcast.entries.size(), 2u);
    const ReadingEntry& am = broadcast.entries[0];
    EXPECT_EQ(am.title, L"KIIS");
    EXPECT_EQ(am.subtitle, L"LOS ANGELES");
    EXPECT_EQ(rowText(am.rows, L"FREQUENCY"), L"1010 kHz");
    EXPECT_EQ(rowText(am.rows, L"SERVICE"), L"AM ");
    EXPECT_EQ(rowText(am.rows, L"CLASS"), L"B ");
    EXPECT_EQ(broadcast.entries[1].title, L"KUSC");
    EXPECT_EQ(rowText(broadcast.entries[1].rows, L"FREQUENCY"), L"91.5 MHz");
}

TEST(InfrastructureFeeds, ReservoirLevels) {
    fakeWebReset();
    serveLayers();
    InstrumentMap readings;
    fetchInfrastructure(readings, kReservoirs, &fakeFetch, placeAt(34.05, -118.25));
    ASSERT_EQ(fakeWebRequests().size(), 1u);
    EXPECT_EQ(fakeWebRequests()[0].host, serviceHost(ServiceRole::ReservoirLayers));
    const Instrument& reservoirs = readings.at(kReservoirs);
    // The reservoir without a storage value is skipped; storage 0 is listed.
    ASSERT_EQ(reservoirs.entries.size(), 2u);
    const ReadingEntry* pyramid = nullptr;
    const ReadingEntry* castaic = nullptr;
    for (const ReadingEntry& entry : reservoirs.entries) (entry.title == L"PYRAMID" ? pyramid : castaic) = &entry;
    ASSERT_TRUE(pyramid && castaic);
    EXPECT_EQ(castaic->title, L"CASTAIC");
    EXPECT_EQ(pyramid->subtitle, L"PYM  20231113");
    EXPECT_EQ(rowText(pyramid->rows, L"STORAGE"), L"165.4 kaf");
    EXPECT_EQ(rowText(pyramid->rows, L"CAPACITY"), L"97 %");
    EXPECT_EQ(rowText(pyramid->rows, L"AVG RATIO"), L"110 %");
    EXPECT_EQ(rowText(castaic->rows, L"STORAGE"), L"0.0 kaf");
    EXPECT_EQ(findRow(castaic->rows, L"AVG RATIO"), nullptr);
}

constexpr char kCentroids[] =
    "32.0\t53.0\tIR\tIran\n35.0\t38.0\tSY\tSyria\n21.5\t-80.0\tCU\tCuba\n"
    "bad line\n21.6\t-79.9\tCU\tCuba\n";

TEST(InfrastructureFeeds, InternetOutagesByCountry) {
    const Instrument outages = internetOutagesReading(readFixture("ioda_outages.json"), kCentroids);
    EXPECT_EQ(outages.layout, kWorldMap);
    EXPECT_EQ(outages.source, L"IODA / 24H");
    // A region, a code without a centroid and a negative duration are skipped; the service's order stays.
    ASSERT_EQ(outages.entries.size(), 2u);
    const ReadingEntry& iran = outages.entries[0];
    EXPECT_EQ(iran.title, L"Iran");
    EXPECT_EQ(iran.subtitle, L"ping-slash24");
    EXPECT_EQ(iran.latitude, 32);
    EXPECT_EQ(iran.longitude, 53);
    EXPECT_EQ(iran.time, 1699950000 + kUnixEpoch1601);
    ASSERT_EQ(iran.rows.size(), 3u);
    EXPECT_EQ(iran.rows[0].label, L"START");
    EXPECT_EQ(iran.rows[0].time, iran.time);
    EXPECT_TRUE(iran.rows[0].showDate);
    EXPECT_EQ(rowText(iran.rows, L"DURATION"), L"90 min");
    EXPECT_EQ(rowText(iran.rows, L"SIGNAL"), L"ping-slash24 ");
    // A code listed twice takes its last centroid.
    EXPECT_EQ(outages.entries[1].title, L"Cuba");
    EXPECT_DOUBLE_EQ(outages.entries[1].latitude, 21.6);
    EXPECT_EQ(rowText(outages.entries[1].rows, L"DURATION"), L"30 min");

    EXPECT_TRUE(internetOutagesReading("", kCentroids).entries.empty());
    EXPECT_TRUE(internetOutagesReading(R"({"data":{"location":"country/IR"}})", kCentroids).entries.empty());
}

void serveGrid(const char* demand) {
    const std::wstring host = serviceHost(ServiceRole::GridOutlook);
    fakeWebServeFile(host, L"/outlook/current/fuelsource.csv", "caiso_fuelsource.csv");
    fakeWebServeFile(host, L"/outlook/current/demand.csv", demand);
    fakeWebServeFile(host, L"/outlook/current/stats.txt", "caiso_stats.txt");
}

TEST(InfrastructureFeeds, GridLoadMixCapacityAndForecast) {
    fakeWebReset();
    serveGrid("caiso_demand.csv");
    InstrumentMap readings;
    fetchGridReadings(readings, &fakeFetch);

    const Instrument& load = readings.at(kGridLoad);
    EXPECT_EQ(load.layout, kValueHistory);
    EXPECT_EQ(load.value, L"21380");
    EXPECT_EQ(load.unit, L"MW");
    EXPECT_EQ(load.source, L"CAISO / 00:05 PT");
    EXPECT_EQ(load.caption, L"LOAD");
    EXPECT_EQ(load.series, (std::vector<double>{21412, 21380}));
    // The last usable fuel line (00:10) fills the rows; the one with a non-numeric solar cell is skipped,
    // and the negative battery and import cells never count.
    EXPECT_EQ(rowText(load.rows, L"GENERATION"), L"16520 MW");
    EXPECT_EQ(rowText(load.rows, L"SOLAR"), L"0 MW");
    EXPECT_EQ(rowText(load.rows, L"WIND"), L"2200 MW");
    EXPECT_EQ(rowText(load.rows, L"NUCLEAR"), L"2250 MW");

    const Instrument& renewables = readings.at(kRenewables);
    ASSERT_EQ(renewables.series.size(), 2u);
    EXPECT_NEAR(renewables.series[0], 100.0 * 3550 / 16315, 1e-9);
    EXPECT_EQ(renewables.value, L"22.1");
    EXPECT_EQ(renewables.unit, L"%");
    EXPECT_EQ(renewables.source, L"CAISO / 00:10 PT");
    EXPECT_EQ(renewables.caption, L"GEN");
    EXPECT_EQ(renewables.rows.size(), 4u);

    const Instrument& mix = readings.at(kGenerationMixReading);
    EXPECT_EQ(mix.layout, kGenerationMix);
    EXPECT_EQ(mix.series, (std::vector<double>{0, 2200, 2250, 9100, 1700, 1270}));
    EXPECT_EQ(mix.value, L"16520");
    EXPECT_EQ(mix.caption, L"16.52 GW");
    EXPECT_EQ(rowText(mix.rows, L"GAS"), L"9100 MW");
    EXPECT_EQ(rowText(mix.rows, L"HYDRO"), L"1700 MW");

    const Instrument& capacity = readings.at(kGridCapacity);
    EXPECT_EQ(capacity.value, L"75.0");
    EXPECT_EQ(capacity.unit, L"%");
    EXPECT_EQ(capacity.source, L"CAISO / 4H");
    EXPECT_EQ(rowText(capacity.rows, L"AVAILABLE"), L"7120 MW");

    const Instrument& forecast = readings.at(kGridForecast);
    EXPECT_EQ(forecast.value, L"21600");
    EXPECT_EQ(forecast.source, L"CAISO / PEAK");
    EXPECT_EQ(forecast.caption, L"00:15 PT");
    EXPECT_EQ(rowText(forecast.rows, L"LOAD"), L"21380 MW");
    EXPECT_EQ(rowText(forecast.rows, L"FORECAST"), L"21450 MW");
    EXPECT_EQ(rowText(forecast.rows, L"TIME"), L"00:15 PT");
}

TEST(InfrastructureFeeds, DemandEndingInActualsGivesNoForecast) {
    fakeWebReset();
    serveGrid("caiso_demand_actuals.csv");
    InstrumentMap readings;
    fetchGridReadings(readings, &fakeFetch);
    EXPECT_EQ(readings.at(kGridLoad).value, L"21380");
    EXPECT_EQ(readings.count(kGridForecast), 0u);
}

// Through the dispatcher: every infrastructure reading from its fixture; the gates are silent.
TEST(InfrastructureFeeds, DispatcherProducesEveryReading) {
    setCountryCentroidsForTesting(kCentroids);
    fakeWebReset();
    serveLayers();
    serveGrid("caiso_demand.csv");
    fakeWebServeFile(serviceHost(ServiceRole::InternetOutage),
                     L"/v2/outages/events?entityType=country&from=1699913600&until=1700000000&limit=25",
                     "ioda_outages.json");
    Config config;
    config.place = placeAt(34.05, -118.25);
    config.instruments.set();
    EXPECT_EQ(fetchWebReading(kAmFmRadio, config, kNow, &fakeFetch).at(kAmFmRadio).entries.size(), 2u);
    EXPECT_EQ(fetchWebReading(kCellTowers, config, kNow, &fakeFetch).at(kCellTowers).entries.size(), 2u);
    EXPECT_EQ(fetchWebReading(kReservoirs, config, kNow, &fakeFetch).at(kReservoirs).entries.size(), 2u);
    EXPECT_EQ(fetchWebReading(kInternetOutages, config, kNow, &fakeFetch).at(kInternetOutages).entries.size(), 2u);
    const InstrumentMap grid = fetchWebReading(kGridLoad, config, kNow, &fakeFetch);
    for (Metric id : {kGridLoad, kRenewables, kGenerationMixReading, kGridCapacity, kGridForecast})
        EXPECT_EQ(grid.count(id), 1u) << id;
    setCountryCentroidsForTesting(nullptr);

    // The compiled-in centroids place the same events.
    const Instrument compiled = fetchWebReading(kInternetOutages, config, kNow, &fakeFetch).at(kInternetOutages);
    ASSERT_EQ(compiled.entries.size(), 2u);
    EXPECT_EQ(compiled.entries[0].title, L"Iran");
    EXPECT_NEAR(compiled.entries[0].latitude, 32, 1);
    EXPECT_NEAR(compiled.entries[1].longitude, -80, 1);

    // Reservoirs only between 30 and 44 north, 127 and 112 west (bounds excluded).
    fakeWebReset();
    config.place = placeAt(30, -118.25);
    EXPECT_TRUE(fetchWebReading(kReservoirs, config, kNow, &fakeFetch).empty());
    EXPECT_TRUE(fakeWebRequests().empty());
    // Nothing served: no reading, and no half-made ones.
    for (FetchGroup group : {kAmFmRadio, kCellTowers, kInternetOutages, kGridLoad}) {
        fakeWebReset();
        EXPECT_TRUE(fetchWebReading(group, config, kNow, &fakeFetch).empty()) << group;
    }
}

}  // namespace
}  // namespace hud
