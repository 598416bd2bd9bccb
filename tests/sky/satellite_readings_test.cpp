// The satellite readings of the ISS-visibility group built from a hand-made catalogue: the count above the
// horizon against propagation done here, the ISS and amateur pass lists against the pass
// search, Starlink trains, old elements and the empty result.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "sky/orbit.h"
#include "sky/satellite_passes.h"
#include "tests/sky/orbit_fixture.h"

namespace hud {
namespace {

const Seconds1601 kNow = test::kElementEpoch + 600;

OrbitElements so50() {
    return test::makeElements({L"SAUDISAT 1C (SO-50)", L"2002-058C", 27607, 14.75, 0.0078, 64.56, 10, 80, 40});
}
OrbitElements ao91() {
    return test::makeElements({L"FOX-1B (AO-91)", L"2017-073E", 43017, 14.87, 0.02, 97.6, 250, 120, 200});
}
OrbitElements tiangong() {
    return test::makeElements({L"CSS (TIANHE)", L"2021-035A", 48274, 15.60, 0.0005, 41.47, 254, 22, 338});
}

// A launch group in one plane, members a twentieth of a degree apart; `scatter` puts each
// member in its own plane.
std::vector<OrbitElements> launchGroup(const std::wstring& launch, int count, int32_t firstId, double raan,
                                       double scatter = 0) {
    std::vector<OrbitElements> out;
    for (int k = 0; k < count; ++k) {
        const std::wstring piece(1, static_cast<wchar_t>(L'A' + k));
        out.push_back(test::makeElements({L"STARLINK-" + std::to_wstring(firstId + k), launch + piece, firstId + k,
                                          15.60, 0.0001, 43.0, raan + scatter * k, 90, 10 + 0.05 * k}));
    }
    return out;
}

std::vector<OrbitElements> fullCatalogue() {
    std::vector<OrbitElements> all = test::constellation(400, L"SAT", 100000);
    const std::vector<OrbitElements> oldStarlink =
        test::constellation(300, L"STARLINK", 1000, 5);  // 15.05..15.10 rev/day
    all.insert(all.end(), oldStarlink.begin(), oldStarlink.end());
    for (const OrbitElements& e : {test::issElements(), so50(), ao91(), tiangong()}) all.push_back(e);
    const std::vector<OrbitElements> train = launchGroup(L"2024-100", 4, 31001, 200);
    all.insert(all.end(), train.begin(), train.end());
    all.push_back(test::issElements());  // listed twice: one object
    return all;
}

std::map<Metric, Instrument> gridOf(const std::vector<OrbitElements>& elements, Seconds1601 now = kNow) {
    OrbitCatalog catalog(nullptr);
    EXPECT_GT(parseGpCatalog(catalog, test::gpCsv(elements)), 0u);
    std::map<Metric, Instrument> result;
    buildSatelliteGrid(catalog, test::kTokyo, now, result);
    return result;
}

void expectPassList(const Instrument& list) {
    EXPECT_EQ(list.layout, kList);
    for (size_t k = 1; k < list.entries.size(); ++k) EXPECT_LE(list.entries[k - 1].time, list.entries[k].time);
    if (list.entries.empty()) {
        EXPECT_EQ(list.eventTime, 0u);
        EXPECT_TRUE(list.source.empty());
        EXPECT_FALSE(list.zoneCaption);
    } else {
        EXPECT_EQ(list.eventTime, list.entries.front().time);
        EXPECT_EQ(list.source, L"NEXT PASS");
        EXPECT_TRUE(list.zoneCaption);
    }
}

TEST(SatelliteReadings, CountAboveTheHorizon) {
    const std::vector<OrbitElements> elements = fullCatalogue();
    ObserverSite site;
    observerSite(site, test::kTokyo, kNow);
    unsigned above = 0, starlink = 0;
    for (size_t i = 0; i + 1 < elements.size(); ++i) {  // the second ISS record is the same object
        double r[3];
        SkyEntry seen;
        ASSERT_TRUE(propagateElements(elements[i], kNow, r) && lookAngles(site, r, seen));
        if (seen.elevationDeg > 0) {
            ++above;
            starlink += elements[i].name.rfind(L"STARLINK", 0) == 0;
        }
    }
    ASSERT_GT(starlink, 0u);
    ASSERT_GT(above, starlink);

    const std::map<Metric, Instrument> result = gridOf(elements);
    ASSERT_EQ(result.count(kAboveHorizon), 1u);
    const Instrument& count = result.at(kAboveHorizon);
    EXPECT_EQ(count.value, std::to_wstring(above));
    EXPECT_EQ(count.source, L"HORIZON");
    EXPECT_EQ(count.dataTime, kNow);
    EXPECT_EQ(count.layout, kLayoutNone);
    ASSERT_EQ(count.rows.size(), 3u);
    EXPECT_EQ(count.rows[0].label, L"PROPAGATED");
    EXPECT_EQ(count.rows[0].value, std::to_wstring(elements.size() - 1));
    EXPECT_EQ(count.rows[1].label, L"STARLINK");
    EXPECT_EQ(count.rows[1].value, std::to_wstring(starlink));
    EXPECT_EQ(count.rows[2].label, L"OTHER");
    EXPECT_EQ(count.rows[2].value, std::to_wstring(above - starlink));
}

TEST(SatelliteReadings, PassListsFollowThePassSearch) {
    const std::map<Metric, Instrument> result = gridOf(fullCatalogue());

    // ISS: the next visible pass within 144 h, then each following one within 36 h of the
    // last one's end plus 20 minutes, at most three.
    const Instrument& iss = result.at(kIssVisibility);
    expectPassList(iss);
    const OrbitElements issElements = test::issElements();
    std::vector<uint64_t> expected;
    SatellitePass pass;
    findNextPass(pass, test::kTokyo, issElements, kNow, 144, true);
    for (int n = 0; n < 3 && pass.start; ++n) {
        expected.push_back(pass.start);
        findNextPass(pass, test::kTokyo, issElements, pass.end + 1200, 36, true);
    }
    ASSERT_FALSE(expected.empty());
    ASSERT_EQ(iss.entries.size(), expected.size());
    for (size_t k = 0; k < expected.size(); ++k) {
        EXPECT_EQ(iss.entries[k].title, L"ISS / VISIBLE");
        EXPECT_EQ(iss.entries[k].time, expected[k]);
        EXPECT_EQ(iss.entries[k].rows.size(), 3u);
    }

    // Amateur satellites: one entry each, with the radio rows in place of azimuth and duration.
    const Instrument& amateur = result.at(kAmateurPasses);
    expectPassList(amateur);
    ASSERT_EQ(amateur.entries.size(), 3u);
    std::map<std::wstring, const ReadingEntry*> byTitle;
    for (const ReadingEntry& entry : amateur.entries) byTitle[entry.title] = &entry;
    const struct {
        const wchar_t* label;
        OrbitElements elements;
        const wchar_t *up, *down;
    } radios[] = {
        {L"SO-50", so50(), L"145.850", L"436.795"},
        {L"AO-91", ao91(), L"435.250", L"145.960"},
        {L"ISS / FM", issElements, L"145.990", L"437.800"},
    };
    for (const auto& radio : radios) {
        ASSERT_EQ(byTitle.count(radio.label), 1u) << radio.label;
        const ReadingEntry& entry = *byTitle[radio.label];
        SatellitePass next;
        findNextPass(next, test::kTokyo, radio.elements, kNow, 24, false);
        EXPECT_EQ(entry.time, next.start) << radio.label;
        ASSERT_EQ(entry.rows.size(), 3u);
        EXPECT_EQ(entry.rows[0].label, L"MAX ELEV");
        EXPECT_EQ(entry.rows[1].label, L"UP / MHz");
        EXPECT_EQ(entry.rows[1].value, radio.up);
        EXPECT_EQ(entry.rows[2].label, L"DOWN / MHz");
        EXPECT_EQ(entry.rows[2].value, radio.down);
    }

    // The four-member launch group rises together.
    const Instrument& trains = result.at(kStarlinkTrains);
    expectPassList(trains);
    ASSERT_EQ(trains.entries.size(), 1u);
    const ReadingEntry& train = trains.entries[0];
    EXPECT_EQ(train.title, L"2024-100");
    SatellitePass first;
    findNextPass(first, test::kTokyo, launchGroup(L"2024-100", 1, 31001, 200)[0], kNow, 24, false);
    ASSERT_GT(first.start, kNow);
    EXPECT_EQ(train.time, first.start);
    ASSERT_EQ(train.rows.size(), 3u);
    EXPECT_EQ(train.rows[0].label, L"MAX ELEV");
    EXPECT_EQ(train.rows[1].label, L"AZIMUTH");
    EXPECT_EQ(train.rows[2].label, L"GROUP");
    EXPECT_EQ(train.rows[2].value, L"4");
    EXPECT_EQ(train.rows[2].unit, L"SAT");
}

TEST(SatelliteReadings, TrainsNeedFourCrossingMembersInTheFirstFourGroups) {
    std::vector<OrbitElements> base = test::constellation(50, L"SAT", 100000);

    // One member in another plane: three cross, no entry.
    std::vector<OrbitElements> strayMember = base;
    std::vector<OrbitElements> group = launchGroup(L"2024-100", 4, 31001, 200);
    group[3].raan += 60;
    strayMember.insert(strayMember.end(), group.begin(), group.end());
    const std::map<Metric, Instrument> stray = gridOf(strayMember);
    expectPassList(stray.at(kStarlinkTrains));
    EXPECT_TRUE(stray.at(kStarlinkTrains).entries.empty());

    // Four scattered groups come first by launch key; the train after them is not looked at.
    std::vector<OrbitElements> fiveGroups = base;
    for (int g = 0; g < 4; ++g) {
        const std::vector<OrbitElements> scattered =
            launchGroup(L"2024-09" + std::to_wstring(g), 4, 32001 + 10 * g, 30.0 * g, 70);
        fiveGroups.insert(fiveGroups.end(), scattered.begin(), scattered.end());
    }
    const std::vector<OrbitElements> train = launchGroup(L"2024-100", 4, 31001, 200);
    fiveGroups.insert(fiveGroups.end(), train.begin(), train.end());
    EXPECT_TRUE(gridOf(fiveGroups).at(kStarlinkTrains).entries.empty());

    // Slow Starlink orbits (15.48 rev/day or less) or a short launch designator make no group.
    std::vector<OrbitElements> slow = base;
    for (OrbitElements e : launchGroup(L"2024-100", 4, 31001, 200)) {
        e.meanMotion = 15.48;
        slow.push_back(e);
    }
    EXPECT_TRUE(gridOf(slow).at(kStarlinkTrains).entries.empty());
    std::vector<OrbitElements> shortId = base;
    for (OrbitElements e : launchGroup(L"2024-100", 4, 31001, 200)) {
        e.objectId = L"2024-10";
        shortId.push_back(e);
    }
    EXPECT_TRUE(gridOf(shortId).at(kStarlinkTrains).entries.empty());
}

TEST(SatelliteReadings, OldIssElementsAndNothingPropagated) {
    std::vector<OrbitElements> elements = {so50(), ao91(), tiangong(),
                                           test::issElements(static_cast<double>(kNow - 8 * 86400))};
    const std::map<Metric, Instrument> result = gridOf(elements);
    expectPassList(result.at(kIssVisibility));
    EXPECT_TRUE(result.at(kIssVisibility).entries.empty());
    const Instrument& amateur = result.at(kAmateurPasses);
    ASSERT_EQ(amateur.entries.size(), 2u);
    for (const ReadingEntry& entry : amateur.entries) EXPECT_NE(entry.title, L"ISS / FM");
    EXPECT_EQ(result.at(kAboveHorizon).rows[0].value, L"3");
    EXPECT_TRUE(result.at(kStarlinkTrains).entries.empty());

    OrbitCatalog catalog(nullptr);
    ASSERT_EQ(parseGpCatalog(catalog, test::gpCsv(elements)), 4u);
    std::map<Metric, Instrument> none;
    none[kMoonReading].value = L"kept";
    buildSatelliteGrid(catalog, test::kTokyo, kNow + 8 * 86400, none);
    EXPECT_EQ(none.size(), 1u);
    EXPECT_EQ(none[kMoonReading].value, L"kept");
}

TEST(SatelliteReadings, AmateurPassInProgressShowsTheNextOne) {
    const OrbitElements e = so50();
    ObserverSite site;
    uint64_t now = kNow;
    for (;; now += 30) {
        ASSERT_LT(now, kNow + 86400);
        observerSite(site, test::kTokyo, now);
        double r[3];
        SkyEntry seen;
        if (propagateElements(e, now, r) && lookAngles(site, r, seen) && seen.elevationDeg >= 10) break;
    }
    SatellitePass current, following;
    findNextPass(current, test::kTokyo, e, now, 24, false);
    ASSERT_EQ(current.start, now);
    findNextPass(following, test::kTokyo, e, current.end + 1200, 24, false);
    ASSERT_NE(following.start, 0u);

    const std::map<Metric, Instrument> result = gridOf({e}, now);
    ASSERT_EQ(result.at(kAmateurPasses).entries.size(), 1u);
    EXPECT_EQ(result.at(kAmateurPasses).entries[0].time, following.start);
    EXPECT_EQ(result.at(kAmateurPasses).entries[0].title, L"SO-50");
}

}  // namespace
}  // namespace hud
