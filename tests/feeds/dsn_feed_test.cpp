#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>
#include <vector>

#include "feeds/dsn_feed.h"
#include "feeds/service_hosts.h"
#include "feeds/web_readings.h"
#include "tests/feeds/fake_web.h"
#include "tests/feeds/hazard_test_support.h"

namespace hud {
namespace {

using namespace test;

// A status document stamped `offsetSeconds` after the tests' now, holding the given dishes.
std::string dsnDocument(const std::string& dishes, long long offsetSeconds = 0) {
    return formatBody(
        "<?xml version='1.0' encoding='utf-8'?>\n<dsn>\n"
        "<station name=\"cdscc\" friendlyName=\"Canberra\" timeUTC=\"1700000000000\"/>\n%s"
        "<timestamp>%lld</timestamp>\n</dsn>\n",
        dishes.c_str(), (kNowUnix + offsetSeconds) * 1000);
}

std::string dish(const std::string& name, const std::string& elevation, const std::string& signals) {
    return formatBody(
        "<dish name=\"%s\" azimuthAngle=\"120.5\" elevationAngle=\"%s\" windSpeed=\"5\" "
        "activity=\"Spacecraft Telemetry, Tracking, and Command\">%s</dish>\n",
        name.c_str(), elevation.c_str(), signals.c_str());
}

std::string downSignal(const std::string& spacecraft, const std::string& power = "-140.5") {
    return formatBody(
        "<downSignal signalType=\"data\" dataRate=\"4000\" power=\"%s\" spacecraft=\"%s\" "
        "active=\"true\" band=\"X\"/>",
        power.c_str(), spacecraft.c_str());
}

// Dishes with `count` distinct downlinks in all.
std::string manyLinks(int count) {
    std::string dishes;
    for (int d = 0; count > 0; ++d) {
        std::string signals;
        for (int s = 0; s < 8 && count > 0; ++s, --count) signals += downSignal("SC" + std::to_string(d * 8 + s));
        dishes += dish("DSS" + std::to_string(30 + d), "45", signals);
    }
    return dishes;
}

TEST(DsnFeed, ReadsDishesAndSignalsOfTheRealDocument) {
    const Instrument reading = parseDsnXml(readFixture("dsn.xml"), kNow);
    EXPECT_EQ(reading.layout, kDeepSpace);
    EXPECT_EQ(reading.dataTime, kNow);
    ASSERT_EQ(reading.links.size(), 5u);

    // One dish receiving from and transmitting to Voyager 2: one link, both directions.
    const DsnLink& voyager = reading.links[0];
    EXPECT_EQ(voyager.station, L"Goldstone");
    EXPECT_EQ(voyager.dish, L"DSS14");
    EXPECT_EQ(voyager.spacecraft, L"VGR2");
    EXPECT_EQ(voyager.band, L"X");
    EXPECT_DOUBLE_EQ(voyager.azimuth, 142.51);
    EXPECT_DOUBLE_EQ(voyager.elevation, 31.07);
    EXPECT_DOUBLE_EQ(voyager.dataRate, 160);
    EXPECT_DOUBLE_EQ(voyager.power, -157.2);
    EXPECT_TRUE(voyager.downlink && voyager.uplink);
    EXPECT_EQ(voyager.powerHistory, std::vector<double>{-157.2});

    // A dish at elevation 12 whose activity mentions telemetry; its repeated downlink is kept once,
    // idle, inactive and network-internal signals are not listed.
    EXPECT_EQ(reading.links[1].spacecraft, L"MRO");
    EXPECT_EQ(reading.links[1].elevation, 12);
    EXPECT_TRUE(reading.links[1].downlink && !reading.links[1].uplink);

    // Powers at the limits are not valid: 0 and no history.
    EXPECT_EQ(reading.links[2].spacecraft, L"JNO");
    EXPECT_EQ(reading.links[2].power, 0);
    EXPECT_TRUE(reading.links[2].powerHistory.empty());
    EXPECT_EQ(reading.links[3].spacecraft, L"LRO");
    EXPECT_TRUE(reading.links[3].uplink && !reading.links[3].downlink);
    EXPECT_EQ(reading.links[3].power, 0);

    // The dish below the horizon (elevation -1) and the one in maintenance list nothing; an uplink
    // alone carries its power in kilowatts.
    EXPECT_EQ(reading.links[4].station, L"Madrid");
    EXPECT_EQ(reading.links[4].spacecraft, L"JWST");
    EXPECT_DOUBLE_EQ(reading.links[4].power, 20.5);
}

TEST(DsnFeed, TimeStampWindow) {
    const std::string dishes = dish("DSS43", "30", downSignal("VGR2"));
    struct Case {
        long long offset;
        bool accepted;
    };
    for (const Case& c : {Case{120, true}, Case{121, false}, Case{-599, true}, Case{-600, false}, Case{0, true}}) {
        const Instrument reading = parseDsnXml(dsnDocument(dishes, c.offset), kNow);
        EXPECT_EQ(!reading.links.empty(), c.accepted) << c.offset;
    }
    std::string noStamp = dsnDocument(dishes);
    noStamp.erase(noStamp.find("<timestamp>"), noStamp.find("</timestamp>") + 12 - noStamp.find("<timestamp>"));
    EXPECT_TRUE(parseDsnXml(noStamp, kNow).isEmpty());
    std::string badStamp = dsnDocument(dishes);
    badStamp.replace(badStamp.find("<timestamp>") + 11, 13, "17000000000x0");
    EXPECT_TRUE(parseDsnXml(badStamp, kNow).isEmpty());
}

TEST(DsnFeed, SixtyFourLinksAtMost) {
    EXPECT_EQ(parseDsnXml(dsnDocument(manyLinks(64)), kNow).links.size(), 64u);
    EXPECT_TRUE(parseDsnXml(dsnDocument(manyLinks(65)), kNow).isEmpty());
}

TEST(DsnFeed, UnusableDocumentsGiveTheEmptyReading) {
    const std::string good = dsnDocument(dish("DSS43", "30", downSignal("VGR2")));
    ASSERT_FALSE(parseDsnXml(good, kNow).isEmpty());
    std::string doctype = good;
    doctype.insert(doctype.find("<dsn>"), "<!DOCTYPE dsn [<!ENTITY x \"y\">]>\n");
    std::string wrongRoot = good;
    wrongRoot.replace(wrongRoot.find("<dsn>"), 5, "<dsx>");
    wrongRoot.replace(wrongRoot.find("</dsn>"), 6, "</dsx>");
    // Nine levels of elements below and including the root.
    std::string deep = good;
    deep.insert(deep.find("</dsn>"), "<a><b><c><d><e><f><g><h></h></g></f></e></d></c></b></a>");
    std::string eightLevels = good;
    eightLevels.insert(eightLevels.find("</dsn>"), "<a><b><c><d><e><f><g></g></f></e></d></c></b></a>");
    EXPECT_FALSE(parseDsnXml(eightLevels, kNow).isEmpty());
    for (const std::string& body :
         {doctype, wrongRoot, deep, std::string(), std::string(262145, ' '), std::string("not xml at all")})
        EXPECT_TRUE(parseDsnXml(body, kNow).isEmpty()) << body.substr(0, 80);
}

// A document cut off anywhere (inside text, a tag or an attribute) gives the empty reading
// without hanging the reader.
TEST(DsnFeed, TruncatedDocumentFinishesQuickly) {
    const std::string full = readFixture("dsn.xml");
    ASSERT_GT(full.size(), 1000u);
    auto task = std::async(std::launch::async, [full] {
        size_t usable = 0;
        for (size_t cut = 1; cut < full.size() - 8; cut += 37)
            if (!parseDsnXml(full.substr(0, cut), kNow).isEmpty()) ++usable;
        const size_t inStamp = full.find("<timestamp>") + 15;
        if (!parseDsnXml(full.substr(0, inStamp), kNow).isEmpty()) ++usable;
        return usable;
    });
    ASSERT_EQ(task.wait_until(std::chrono::steady_clock::now() + std::chrono::seconds(20)), std::future_status::ready);
    EXPECT_EQ(task.get(), 0u);
}

Instrument readingAt(Seconds1601 dataTime, std::vector<DsnLink> links) {
    Instrument reading;
    reading.layout = kDeepSpace;
    reading.dataTime = dataTime;
    reading.links = std::move(links);
    return reading;
}

DsnLink link(const wchar_t* spacecraft, double power, std::vector<double> history, bool downlink = true) {
    DsnLink value;
    value.dish = L"DSS43";
    value.spacecraft = spacecraft;
    value.band = L"X";
    value.downlink = downlink;
    value.uplink = !downlink;
    value.power = power;
    value.powerHistory = std::move(history);
    return value;
}

TEST(DsnFeed, PowerHistoryCarriesAcrossReadings) {
    std::vector<double> full(24);
    for (size_t i = 0; i < full.size(); ++i) full[i] = -100.0 - double(i);
    struct Case {
        const char* what;
        Seconds1601 freshTime;
        DsnLink previous;
        DsnLink fresh;
        std::vector<double> expected;
    };
    std::vector<double> rolled(full.begin() + 1, full.end());
    rolled.push_back(-150);
    const Case cases[] = {
        {"300 s later: one value more",
         kNow + 300,
         link(L"VGR2", -140, {-141, -140}),
         link(L"VGR2", -139, {-139}),
         {-141, -140, -139}},
        {"601 s later: a new history",
         kNow + 601,
         link(L"VGR2", -140, {-141, -140}),
         link(L"VGR2", -139, {-139}),
         {-139}},
        {"older than the stored reading: untouched",
         kNow - 1,
         link(L"VGR2", -140, {-140}),
         link(L"VGR2", -139, {-139}),
         {-139}},
        {"the same document again: the history as it was",
         kNow,
         link(L"VGR2", -140, {-141, -140}),
         link(L"VGR2", -140, {-140}),
         {-141, -140}},
        {"the same time with no history yet: its power",
         kNow,
         link(L"VGR2", 0, {}),
         link(L"VGR2", -140, {-140}),
         {-140}},
        {"24 values at most, oldest dropped", kNow + 5, link(L"VGR2", -123, full), link(L"VGR2", -150, {-150}), rolled},
        {"no power now: its own (empty) history", kNow + 5, link(L"VGR2", -140, {-140}), link(L"VGR2", 0, {}), {}},
        {"another spacecraft is no predecessor",
         kNow + 5,
         link(L"MRO", -140, {-141, -140}),
         link(L"VGR2", -139, {-139}),
         {-139}},
        {"the other direction is no predecessor",
         kNow + 5,
         link(L"VGR2", 18, {18}, false),
         link(L"VGR2", -139, {-139}),
         {-139}},
    };
    for (const Case& c : cases) {
        Instrument fresh = readingAt(c.freshTime, {c.fresh});
        carryDsnPowerHistory(fresh, readingAt(kNow, {c.previous}));
        EXPECT_EQ(fresh.links[0].powerHistory, c.expected) << c.what;
    }
}

TEST(DsnFeed, DispatcherFetchesTheStatusDocument) {
    fakeWebReset();
    fakeWebServeFile(serviceHost(ServiceRole::DeepSpaceNetwork), L"/dsn/data/dsn.xml", "dsn.xml");
    Config config;
    config.place = placeAt(34.05, -118.25);
    const InstrumentMap readings = fetchWebReading(kDeepSpaceNetwork, config, kNow, &fakeFetch);
    ASSERT_EQ(readings.count(kDeepSpaceNetwork), 1u);
    EXPECT_EQ(readings.at(kDeepSpaceNetwork).links.size(), 5u);
    fakeWebReset();
    EXPECT_TRUE(fetchWebReading(kDeepSpaceNetwork, config, kNow, &fakeFetch).empty());
}

}  // namespace
}  // namespace hud
