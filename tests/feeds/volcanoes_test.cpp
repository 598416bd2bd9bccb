/*
 * Runs fetchVolcanoes against a fake web and checks the volcano reading it produces. The helper
 * volcano writes one JSON object, jsonArray joins several into a body, and run serves that body
 * and returns the resulting map. The fake web is shared state, so run resets it before each fetch
 * and the requests seen afterwards belong to that fetch alone.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "feeds/hazard_feeds.h"
#include "feeds/service_hosts.h"
#include "tests/feeds/fake_web.h"
#include "tests/feeds/hazard_test_support.h"

namespace hud {
namespace {

using namespace test;

const std::wstring kPath = L"/vsc/api/volcanoApi/elevated";

// One volcano in the shape of the observatory service's elevated list.
std::string volcano(const char* name, double latitude, double longitude, const char* level = "ADVISORY",
                    const char* colour = "YELLOW", const char* obs = "avo") {
    // The arguments follow the order of the placeholders, not of the parameters: obs is the last
    // parameter but fills the first placeholder.
    return formatBody(
        R"({"obs":"%s","region":"Alaska","vName":"%s","vnum":"311120","lat":%.4f,"long":%.4f,"alertLevel":"%s",)"
        R"("colorCode":"%s","alertDate":"2023-11-01 10:00:00","noticeSynopsis":"s","pubDate":"2023-11-14 08:00:00",)"
        R"("vUrl":"https://example.invalid/v","vImage":"https://example.invalid/i.jpg"})",
        obs, name, latitude, longitude, level, colour);
}

InstrumentMap run(const std::string& body, const Place& place) {
    fakeWebReset();
    fakeWebServe(serviceHost(ServiceRole::Volcanoes), kPath, body);
    InstrumentMap readings;
    fetchVolcanoes(readings, &fakeFetch, place);
    return readings;
}

// Great Sitkin comes first in the body and has the higher level, yet Kilauea must lead because it
// is closer to the place at 21.3, -157.8. Broken has latitude 91, outside the valid range, and is
// dropped.
TEST(Volcanoes, ElevatedVolcanoesNearestFirstOnTheWorldMap) {
    const InstrumentMap readings =
        run(jsonArray({volcano("Great Sitkin", 52.0765, -176.1109, "WATCH", "ORANGE"),
                       volcano("Kilauea", 19.421, -155.287, "ADVISORY", "YELLOW", "hvo"), volcano("Broken", 91, 0)}),
            placeAt(21.3, -157.8));
    ASSERT_EQ(fakeWebRequests().size(), 1u);
    // The host is spelled out here, while run takes it from serviceHost, so a change in the host
    // table shows up as a failure.
    EXPECT_EQ(fakeWebRequests()[0], (FakeRequest{L"volcanoes.usgs.gov", kPath}));
    const Instrument& reading = readings.at(kVolcanoes);
    EXPECT_EQ(reading.layout, kWorldMap);
    ASSERT_EQ(reading.entries.size(), 2u);
    const ReadingEntry& first = reading.entries[0];
    EXPECT_EQ(first.title, L"Kilauea");
    EXPECT_EQ(first.subtitle, L"ADVISORY");
    EXPECT_DOUBLE_EQ(first.latitude, 19.421);
    EXPECT_DOUBLE_EQ(first.longitude, -155.287);
    ASSERT_EQ(first.rows.size(), 3u);
    EXPECT_EQ(first.rows[0].label, L"AVIATION");
    EXPECT_EQ(first.rows[0].value, L"YELLOW");
    EXPECT_EQ(first.rows[1].label, L"OBS");
    EXPECT_EQ(first.rows[1].value, L"hvo");
    EXPECT_EQ(first.rows[2].label, L"LEVEL");
    EXPECT_EQ(first.rows[2].value, L"ADVISORY");
    EXPECT_EQ(reading.entries[1].title, L"Great Sitkin");
}

TEST(Volcanoes, KeepsTheTwentyFourNearestWorldwide) {
    std::vector<std::string> list;
    // Coordinates stay valid over the whole loop: latitude runs from -60 to 57 and longitude from
    // 100 down to -173. The volcanoes are thus spread widely and 16 of the 40 must be cut.
    for (int i = 0; i < 40; ++i) list.push_back(volcano(formatBody("V%d", i).c_str(), -60 + i * 3, 100 - i * 7));
    const InstrumentMap readings = run(jsonArray(list), placeAt(51.5, -0.1));
    const Instrument& reading = readings.at(kVolcanoes);
    ASSERT_EQ(reading.entries.size(), 24u);
    EXPECT_EQ(reading.layout, kWorldMap);
    // Starts at 1 because each step compares an entry with the one before it. Equal distances are
    // allowed.
    for (size_t i = 1; i < reading.entries.size(); ++i)
        EXPECT_LE(reading.entries[i - 1].distance, reading.entries[i].distance);
}

// The bodies are, in turn, empty, an empty list, a list cut five characters short, a bare object
// where a list is expected, and a list whose items are no objects or lack a place or a name.
TEST(Volcanoes, EmptyOrBrokenListsGiveNoEntries) {
    const std::string good = jsonArray({volcano("Kilauea", 19.421, -155.287)});
    for (const std::string& body : {std::string(), std::string("[]"), good.substr(0, good.size() - 5),
                                    std::string(R"({"vName":"Kilauea","lat":19.4,"long":-155.3})"),
                                    std::string(R"([1,"x",{"vName":"NoPlace"},{"vName":"","lat":1,"long":1}])")}) {
        const InstrumentMap readings = run(body, placeAt(21.3, -157.8));
        // Both outcomes are accepted: no reading at all, or a reading without entries. In the
        // second case the layout must still be the world map.
        EXPECT_TRUE(readings.count(kVolcanoes) == 0 || readings.at(kVolcanoes).entries.empty()) << body;
        if (readings.count(kVolcanoes)) {
            EXPECT_EQ(readings.at(kVolcanoes).layout, kWorldMap);
        }
    }
}

}  // namespace
}  // namespace hud
