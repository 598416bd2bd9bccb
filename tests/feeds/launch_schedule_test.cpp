#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/clock.h"
#include "core/config.h"
#include "core/geo.h"
#include "core/system_time.h"
#include "core/text.h"
#include "feeds/launch_schedule.h"
#include "tests/feeds/fake_web.h"
#include "tests/feeds/fake_web_get.h"

namespace hud {
namespace {

using test::readFixture;

Seconds1601 iso(const wchar_t* text) { return parseIsoUtc(text); }

Config orlando() {
    Config config;
    config.place = Place{L"Orlando", 28.5383, -81.3792, L"FL"};
    config.launchRadius = 500;
    config.useUtc = true;
    config.language = 0;
    config.switchSeconds = 20;
    return config;
}

LaunchPanelState received(uint64_t nowMs) {
    LaunchPanelState state;
    state.apply(parseLaunches(readFixture("launches_upcoming.json")), nowMs);
    return state;
}

Launch launchAt(Seconds1601 time, const wchar_t* status = L"Go", const wchar_t* precision = L"MIN") {
    Launch l;
    l.time = time;
    l.padLatitude = 28.56;
    l.padLongitude = -80.58;
    l.provider = L"SpaceX";
    l.rocket = L"Falcon 9";
    l.mission = L"Mission";
    l.location = L"Cape Canaveral SFS";
    l.status = status;
    l.precision = precision;
    return l;
}

LaunchPanelText build(LaunchPanelState& state, const Config& config, uint64_t nowMs, Seconds1601 now,
                      bool graph = false, bool hold = false, bool media = false, bool clock = false) {
    LaunchPanelRequest request;
    request.nowMs = nowMs;
    request.nowSeconds = now;
    request.graph = graph;
    request.hold = hold;
    request.media = media;
    request.clock = clock;
    return buildLaunchPanel(state, config, request);
}

TEST(LaunchParse, RecordedScheduleKeepsCompleteLaunchesInTimeOrder) {
    const LaunchFeed feed = parseLaunches(readFixture("launches_upcoming.json"));
    ASSERT_TRUE(feed.ok);
    ASSERT_EQ(feed.launches.size(), 5u);
    std::vector<std::wstring> providers;
    for (const Launch& l : feed.launches) providers.push_back(l.provider);
    // 22-character name with an abbreviation; equal times keep the answer order; 16 characters
    // with an empty abbreviation keep the name.
    EXPECT_EQ(providers, (std::vector<std::wstring>{L"ULA", L"SpaceX", L"Rocket Lab Corp.", L"NASA", L"BO"}));

    const Launch& falcon = feed.launches[1];
    EXPECT_EQ(falcon.time, iso(L"2025-03-06T02:15:00Z"));
    EXPECT_EQ(falcon.rocket, L"Falcon 9");
    EXPECT_EQ(falcon.mission, L"Starlink Group 12-3");
    EXPECT_EQ(falcon.location, L"Cape Canaveral SFS");
    EXPECT_EQ(falcon.status, L"Go");
    EXPECT_TRUE(falcon.hasExactTime());
    EXPECT_NEAR(falcon.padLatitude, 28.56194122, 1e-9);

    const Launch& electron = feed.launches[2];  // rocket and mission from the name
    EXPECT_EQ(electron.rocket, L"Electron");
    EXPECT_EQ(electron.mission, L"Nav Sat 4");
    EXPECT_EQ(electron.location, L"Onenui Station");

    EXPECT_EQ(feed.launches[3].location, L"LC-39A");  // pad name when the location has none
    EXPECT_EQ(feed.launches[4].precision, L"DAY");
    EXPECT_FALSE(feed.launches[4].hasExactTime());
}

TEST(LaunchParse, UnreadableAnswersAreNotOk) {
    const std::string recorded = readFixture("launches_upcoming.json");
    struct Case {
        std::string body;
        bool ok;
        size_t count;
    } cases[] = {
        {"", false, 0},
        {recorded.substr(0, recorded.size() - 40), false, 0},
        {R"({"detail":"Request was throttled."})", false, 0},
        {R"({"results":{}})", false, 0},
        {"[1,2]", false, 0},
        {R"({"results":[]})", true, 0},
        {R"({"results":[null,{"net":12},{"net":"2025-03-06T02:15:00Z","pad":"x"}]})", true, 0},
        {R"({"results":[{"name":"Only a name","net":"2025-03-06T02:15:00Z","status":{"abbrev":"Go"},)"
         R"("net_precision":{"abbrev":"MIN"},"pad":{"latitude":"28.5","longitude":-80.6,"name":"Pad"}}]})",
         true, 1},
    };
    for (const Case& c : cases) {
        const LaunchFeed feed = parseLaunches(c.body);
        EXPECT_EQ(feed.ok, c.ok) << c.body;
        EXPECT_EQ(feed.launches.size(), c.count) << c.body;
    }
    const LaunchFeed named = parseLaunches(cases[7].body);
    ASSERT_EQ(named.launches.size(), 1u);
    EXPECT_EQ(named.launches[0].rocket, L"Only a name");
    EXPECT_EQ(named.launches[0].mission, L"");
}

TEST(LaunchFetch, AsksTheUpcomingListSlowly) {
    test::fakeWebGetReset();
    const std::wstring path =
        L"/2.3.0/launches/upcoming/?mode=normal&format=json&limit=100&ordering=net&hide_recent_previous=true";
    test::fakeWebGetServe(path, readFixture("launches_upcoming.json"));
    const LaunchFeed feed = fetchLaunchesFrom(L"launches.example", test::fakeWebGet);
    EXPECT_TRUE(feed.ok);
    EXPECT_EQ(feed.launches.size(), 5u);
    ASSERT_EQ(test::fakeWebGetCalls().size(), 1u);
    EXPECT_EQ(test::fakeWebGetCalls()[0].host, L"launches.example");
    EXPECT_TRUE(test::fakeWebGetCalls()[0].slow);
    EXPECT_FALSE(test::fakeWebGetCalls()[0].hadRetryAfter);

    test::fakeWebGetReset();
    EXPECT_FALSE(fetchLaunchesFrom(L"launches.example", test::fakeWebGet).ok);
    EXPECT_FALSE(fetchLaunchesFrom(L"", test::fakeWebGet).ok);
    EXPECT_EQ(test::fakeWebGetCalls().size(), 1u);
}

TEST(LaunchPanelState, ApplyKeepsTheLastGoodList) {
    LaunchPanelState state = received(1000);
    EXPECT_TRUE(state.ok);
    EXPECT_FALSE(state.failed);
    EXPECT_EQ(state.nextFetchMs, 3601000u);
    state.nextPageSwitchMs = 5;
    state.apply(LaunchFeed{}, 2000);
    EXPECT_TRUE(state.failed);
    EXPECT_EQ(state.launches.size(), 5u);
    EXPECT_EQ(state.fetchedAtMs, 1000u);
    EXPECT_EQ(state.nextFetchMs, 3602000u);
    EXPECT_EQ(state.nextPageSwitchMs, 5u);
}

TEST(LaunchPanel, TextsOfTheShownLaunch) {
    const Config config = orlando();
    LaunchPanelState state = received(1000);
    const Seconds1601 now = iso(L"2025-03-05T12:00:00Z");
    LaunchPanelText text = build(state, config, 2000, now);
    EXPECT_EQ(state.pageKind, StripPage::Launch);
    EXPECT_EQ(state.shownCount, 4u);  // the New Zealand pad is too far
    EXPECT_EQ(state.nextPageSwitchMs, 22000u);

    const Seconds1601 vulcan = iso(L"2025-03-05T20:00:00Z");
    EXPECT_EQ(text.key, formatWide(L"%llu", static_cast<unsigned long long>(vulcan)) + L"ULAUSSF-106Vulcan VC2S");
    EXPECT_EQ(text.title, L"ULA");
    EXPECT_EQ(text.detail, L"Vulcan VC2S  /  USSF-106");
    const double miles = distanceMiles(28.5383, -81.3792, 28.58341025, -80.58303644);
    EXPECT_EQ(text.location, L"Cape Canaveral SFS  ·  " + formatWide(L"%.0f", miles) + L" MI");
    EXPECT_EQ(text.date, L"MAR 05 UTC");
    EXPECT_EQ(text.counter, L"01/04   TBC");
    EXPECT_EQ(text.countdown, L"TENTATIVE");
    EXPECT_FALSE(text.urgent);

    state.index = 2;  // Artemis III, on hold, to the second
    state.nextPageSwitchMs = 100000;
    text = build(state, config, 3000, now);
    EXPECT_EQ(text.title, L"NASA");
    EXPECT_EQ(text.date, L"MAR 07  10:00Z");
    EXPECT_EQ(text.counter, L"03/04   HOLD");
    EXPECT_EQ(text.countdown, L"ON HOLD");

    state.index = 3;
    text = build(state, config, 3000, now);
    EXPECT_EQ(text.date, L"MAR 08 UTC");
    EXPECT_EQ(text.countdown, L"TIME TBD");
}

bool nineHoursAhead(const SYSTEMTIME& utc, SYSTEMTIME& local) {
    local = toSystemTime(fromSystemTime(utc) + 9 * 3600, false);
    return true;
}

TEST(LaunchPanel, ExactTimesShowInLocalTimeUnlessUtcIsChosen) {
    Config config = orlando();
    config.useUtc = false;
    setLocalTimeConverterForTesting(nineHoursAhead);
    LaunchPanelState state = received(1000);
    state.index = 1;
    state.nextPageSwitchMs = 100000;
    const LaunchPanelText falcon = build(state, config, 2000, iso(L"2025-03-05T12:00:00Z"));
    state.index = 0;
    const LaunchPanelText vulcan = build(state, config, 2000, iso(L"2025-03-05T12:00:00Z"));
    setLocalTimeConverterForTesting(nullptr);
    EXPECT_EQ(falcon.date, L"MAR 06  11:15");
    EXPECT_EQ(vulcan.date, L"MAR 05 UTC");
}

TEST(LaunchPanel, ALaunchTenMinutesOutIsPinned) {
    const Config config = orlando();
    const Seconds1601 falcon = iso(L"2025-03-06T02:15:00Z");
    LaunchPanelState state = received(1000);
    state.pageKind = StripPage::Graph;
    state.index = 2;
    state.nextPageSwitchMs = 900000;
    LaunchPanelText text = build(state, config, 2000, falcon - 600, true);
    EXPECT_EQ(state.pageKind, StripPage::Launch);
    EXPECT_EQ(state.index, 0u);  // yesterday's hour-precision launch has gone
    EXPECT_EQ(state.shownCount, 3u);
    EXPECT_TRUE(text.urgent);
    EXPECT_EQ(text.countdown, L"T−00:10:00");
    EXPECT_EQ(text.counter, L"01/03   GO");

    LaunchPanelState later = received(1000);
    later.pageKind = StripPage::Graph;
    later.nextPageSwitchMs = 900000;
    text = build(later, config, 2000, falcon - 601, true);
    EXPECT_EQ(later.pageKind, StripPage::Graph);
    EXPECT_TRUE(text.title.empty());
    later.pageKind = StripPage::Launch;
    text = build(later, config, 2000, falcon - 601, true);
    EXPECT_FALSE(text.urgent);
    EXPECT_EQ(text.countdown, L"T−00:10:01");

    // A stale list is never pinned and reads as cached.
    LaunchPanelState stale = received(1000);
    stale.failed = true;
    text = build(stale, config, 2000, falcon - 300);
    EXPECT_FALSE(text.urgent);
    EXPECT_EQ(text.countdown, L"CACHED");
}

TEST(LaunchPanel, PastLaunchesDropByPrecision) {
    const Config config = orlando();
    LaunchPanelState state;
    state.apply(LaunchFeed{{launchAt(iso(L"2025-03-08T00:00:00Z"), L"TBD", L"DAY"),
                            launchAt(iso(L"2025-03-08T18:00:00Z"), L"Go", L"MIN")},
                           true},
                1000);
    struct Case {
        const wchar_t* now;
        uint64_t count;
    } cases[] = {{L"2025-03-08T17:59:59Z", 2},
                 {L"2025-03-08T18:00:00Z", 1},
                 {L"2025-03-08T23:59:59Z", 1},
                 {L"2025-03-09T00:00:00Z", 0}};
    for (const Case& c : cases) {
        build(state, config, 2000, iso(c.now));
        EXPECT_EQ(state.shownCount, c.count) << c.now;
    }

    Config spaceX = config;
    spaceX.spaceXOnly = true;
    LaunchPanelState fixture = received(1000);
    build(fixture, spaceX, 2000, iso(L"2025-03-05T12:00:00Z"));
    EXPECT_EQ(fixture.shownCount, 1u);
}

TEST(LaunchPanel, CountdownFormsAroundOneDay) {
    const Config config = orlando();
    const Seconds1601 t = iso(L"2025-03-20T12:00:00Z");
    LaunchPanelState state;
    state.apply(LaunchFeed{{launchAt(t)}, true}, 1000);
    EXPECT_EQ(build(state, config, 2000, t - 86400).countdown, L"T−1d 00:00");
    EXPECT_EQ(build(state, config, 2000, t - 86399).countdown, L"T−23:59:59");
    EXPECT_EQ(build(state, config, 2000, t - (3 * 86400 + 4 * 3600 + 5 * 60 + 6)).countdown, L"T−3d 04:05");

    // An hour-old list is cached; a two-hour-old one is not shown at all.
    EXPECT_EQ(build(state, config, 1000 + 3599999, t - 86400).countdown, L"T−1d 00:00");
    EXPECT_EQ(build(state, config, 1000 + 3600000, t - 86400).countdown, L"CACHED");
    Config showEmpty = config;
    showEmpty.hideEmptyLaunches = false;
    const LaunchPanelText old = build(state, showEmpty, 1000 + 7200000, t - 86400);  // over 7199999 ms
    EXPECT_EQ(state.shownCount, 0u);
    EXPECT_EQ(old.detail, L"SCHEDULE OFFLINE");
}

TEST(LaunchPanel, SwitchTimeIsClamped) {
    struct Case {
        int seconds;
        uint64_t ms;
    } cases[] = {{4, 8000}, {8, 8000}, {20, 20000}, {30, 30000}, {45, 30000}};
    for (const Case& c : cases) {
        Config config = orlando();
        config.switchSeconds = c.seconds;
        LaunchPanelState state = received(1000);
        build(state, config, 5000, iso(L"2025-03-05T12:00:00Z"));
        EXPECT_EQ(state.nextPageSwitchMs, 5000 + c.ms) << c.seconds;
    }
}

TEST(LaunchPanel, WithOnlyLaunchesEachSwitchAdvancesTheLaunch) {
    Config config = orlando();
    config.switchSeconds = 10;
    const Seconds1601 now = iso(L"2025-03-05T12:00:00Z");
    LaunchFeed feed;
    feed.ok = true;
    for (int i = 1; i <= 5; ++i) feed.launches.push_back(launchAt(now + 86400 * i));
    LaunchPanelState state;
    state.apply(feed, 0);
    build(state, config, 0, now);
    std::vector<uint64_t> indices;
    for (uint64_t t = 10000; t <= 60000; t += 10000) {
        const LaunchPanelText text = build(state, config, t, now);
        EXPECT_EQ(state.pageKind, StripPage::Launch);
        EXPECT_FALSE(text.key.empty());
        indices.push_back(state.index);
    }
    EXPECT_EQ(indices, (std::vector<uint64_t>{1, 2, 3, 4, 0, 1}));
}

TEST(LaunchPanel, PagesCycleThroughTheAvailableKinds) {
    Config config = orlando();
    config.switchSeconds = 10;
    LaunchPanelState state = received(0);
    const Seconds1601 now = iso(L"2025-03-05T12:00:00Z");
    std::vector<StripPage> kinds;
    for (uint64_t t = 1000; t <= 51000; t += 10000) {
        build(state, config, t, now, true, false, false, true);
        kinds.push_back(state.pageKind);
    }
    // Clock first, then launches, the graph and round again.
    EXPECT_EQ(kinds, (std::vector<StripPage>{StripPage::Clock, StripPage::Launch, StripPage::Graph, StripPage::Clock,
                                             StripPage::Launch, StripPage::Graph}));
    EXPECT_EQ(state.index, 2u);

    // The board's hold keeps the page.
    build(state, config, 61000, now, true, true, false, true);
    EXPECT_EQ(state.pageKind, StripPage::Graph);
    EXPECT_EQ(state.nextPageSwitchMs, 71000u);

    // Clock readings all off: the clock page is not available.
    Config noClock = config;
    noClock.readings &= ~(builtinBit(kLocalClock) | builtinBit(kUptime) | builtinBit(kDate));
    LaunchPanelState fresh = received(0);
    build(fresh, noClock, 1000, now, true, false, false, true);
    EXPECT_EQ(fresh.pageKind, StripPage::Launch);
}

TEST(LaunchPanel, MediaStartingToPlayTakesOverUnlessTheBoardHolds) {
    const Config config = orlando();
    const Seconds1601 now = iso(L"2025-03-05T12:00:00Z");
    LaunchPanelState state = received(0);
    build(state, config, 1000, now);
    ASSERT_EQ(state.pageKind, StripPage::Launch);

    LaunchPanelState held = state;
    LaunchPanelText text = build(held, config, 2000, now, false, true, true);
    EXPECT_EQ(held.pageKind, StripPage::Launch);
    EXPECT_FALSE(text.key.empty());

    text = build(state, config, 2000, now, false, false, true);
    EXPECT_EQ(state.pageKind, StripPage::NowPlaying);
    EXPECT_TRUE(text.key.empty());
    EXPECT_TRUE(state.pageLatch);

    Config quiet = config;
    quiet.nowPlaying = false;
    LaunchPanelState off = received(0);
    build(off, quiet, 1000, now, false, false, true);
    EXPECT_EQ(off.pageKind, StripPage::Launch);
}

TEST(LaunchPanel, EmptyListTexts) {
    Config config = orlando();
    config.hideEmptyLaunches = false;
    const Seconds1601 now = iso(L"2025-03-05T12:00:00Z");

    LaunchPanelState waiting;
    LaunchPanelText text = build(waiting, config, 1000, now);
    EXPECT_EQ(text.key, L"empty");
    EXPECT_EQ(text.title, L"LAUNCHES");
    EXPECT_EQ(text.detail, L"LOADING SCHEDULE");
    EXPECT_EQ(text.location, L"Orlando  ·  500 MI");

    LaunchPanelState offline;
    offline.apply(LaunchFeed{}, 1000);
    EXPECT_EQ(build(offline, config, 2000, now).detail, L"SCHEDULE OFFLINE");

    Config narrow = config;
    narrow.launchRadius = 10;
    LaunchPanelState none = received(1000);
    EXPECT_EQ(build(none, narrow, 2000, now).detail, L"NO UPCOMING MATCHES");

    // Hidden when empty and nothing else to show: the graph page, no texts.
    Config hide = narrow;
    hide.hideEmptyLaunches = true;
    LaunchPanelState hidden = received(1000);
    text = build(hidden, hide, 2000, now);
    EXPECT_EQ(hidden.pageKind, StripPage::Graph);
    EXPECT_EQ(hidden.nextPageSwitchMs, 0u);
    EXPECT_TRUE(text.key.empty());
    EXPECT_TRUE(text.title.empty());
}

TEST(LaunchPanel, TranslatedTexts) {
    Config config = orlando();
    config.language = 5;  // German
    LaunchPanelState state = received(1000);
    state.index = 1;
    state.nextPageSwitchMs = 100000;
    const LaunchPanelText text = build(state, config, 2000, iso(L"2025-03-05T12:00:00Z"));
    EXPECT_EQ(text.date.substr(0, 3), L"06 ");
    EXPECT_NE(text.date.find(L"  02:15Z"), std::wstring::npos) << text.date;
    EXPECT_EQ(text.countdown, L"T−14:15:00");
}

}  // namespace
}  // namespace hud
