// The Deep Space Network and flight-restriction readings through the scheduler's merge with the
// shell's producer table.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "app/producers.h"
#include "feeds/dsn_feed.h"
#include "feeds/restriction_list.h"
#include "feeds/service_hosts.h"
#include "tests/core/scheduler_fixture.h"

namespace hud {
namespace {

using namespace test;

constexpr Seconds1601 kUnixEpoch1601 = 11644473600ull;

std::string dsnAt(Seconds1601 time, const char* power) {
    char body[1024];
    std::snprintf(body, sizeof body,
                  "<dsn><station name=\"cdscc\" friendlyName=\"Canberra\"/>"
                  "<dish name=\"DSS43\" azimuthAngle=\"120\" elevationAngle=\"40\" activity=\"Telemetry\">"
                  "<downSignal active=\"true\" signalType=\"data\" dataRate=\"160\" power=\"%s\" spacecraft=\"VGR2\" "
                  "band=\"X\"/></dish><timestamp>%llu000</timestamp></dsn>",
                  power, static_cast<unsigned long long>(time - kUnixEpoch1601));
    return body;
}

class FeedMergeTest : public SchedulerTest {
protected:
    void SetUp() override {
        SchedulerTest::SetUp();
        instruments.producers = shellProducers();
    }
};

TEST_F(FeedMergeTest, DeepSpacePowerHistoryGrowsAcrossMerges) {
    enable({kDeepSpaceNetwork});
    merge(kDeepSpaceNetwork, {{kDeepSpaceNetwork, parseDsnXml(dsnAt(now(), "-140"), now())}});
    advance(300);
    merge(kDeepSpaceNetwork, {{kDeepSpaceNetwork, parseDsnXml(dsnAt(now(), "-139"), now())}});
    EXPECT_EQ(model.instruments.at(kDeepSpaceNetwork).links.at(0).powerHistory, (std::vector<double>{-140, -139}));
    advance(601);
    merge(kDeepSpaceNetwork, {{kDeepSpaceNetwork, parseDsnXml(dsnAt(now(), "-138"), now())}});
    EXPECT_EQ(model.instruments.at(kDeepSpaceNetwork).links.at(0).powerHistory, std::vector<double>{-138});
}

// Two restrictions: one ends five minutes after the start, the other eight (both before the reading goes stale).
std::string restrictionBody(const wchar_t* host, const std::wstring& path) {
    if (std::wstring(host) != serviceHost(ServiceRole::FlightRestrictions)) return {};
    const auto square = [](double latitude) {
        char ring[256];
        std::snprintf(ring, sizeof ring, "[[[-80.7,%.2f],[-80.5,%.2f],[-80.5,%.2f],[-80.7,%.2f],[-80.7,%.2f]]]",
                      latitude, latitude, latitude + 0.2, latitude + 0.2, latitude);
        return std::string(ring);
    };
    if (path.rfind(L"/geoserver/", 0) == 0)
        return "{\"type\":\"FeatureCollection\",\"features\":["
               "{\"type\":\"Feature\",\"geometry\":{\"type\":\"Polygon\",\"coordinates\":" +
               square(28.5) +
               "},\"properties\":{\"NOTAM_KEY\":\"6/1001-1-FDC-F\",\"TITLE\":\"NEAR\",\"STATE\":\"FL\","
               "\"LEGAL\":\"HAZARDS\",\"LAST_MODIFICATION_DATETIME\":\"1\"}},"
               "{\"type\":\"Feature\",\"geometry\":{\"type\":\"Polygon\",\"coordinates\":" +
               square(29.5) +
               "},\"properties\":{\"NOTAM_KEY\":\"6/1002-1-FDC-F\",\"TITLE\":\"FAR\",\"STATE\":\"FL\","
               "\"LEGAL\":\"HAZARDS\",\"LAST_MODIFICATION_DATETIME\":\"1\"}}]}";
    const bool first = path == L"/download/detail_6_1001.xml";
    if (!first && path != L"/download/detail_6_1002.xml") return {};
    // kStart is 2026-03-01 12:00:00 UTC.
    return std::string("<XNOTAM-Update><Group><Add><Not><NotUid><noSeqNo>") + (first ? "1001" : "1002") +
           "</noSeqNo></NotUid><dateEffective>2026-03-01T11:00:00</dateEffective><dateExpire>" +
           (first ? "2026-03-01T12:05:00" : "2026-03-01T12:08:00") +
           "</dateExpire><TfrNot><TFRAreaGroup><aseTFRArea><ScheduleGroup><dateEffective>2026-03-01T00:00:00"
           "</dateEffective><dateExpire>2026-03-02T00:00:00</dateExpire></ScheduleGroup></aseTFRArea>"
           "</TFRAreaGroup></TfrNot></Not></Add></Group></XNOTAM-Update>";
}

TEST_F(FeedMergeTest, EndedRestrictionsArePrunedBetweenFetches) {
    enable({kFlightRestrictions});
    config.place = Place{L"Cape", 28.4, -80.6, L""};
    update();  // the scheduler takes the place before anything is merged
    const Instrument fetched = fetchFlightRestrictionsWith(config.place, now(), restrictionBody, false);
    ASSERT_EQ(fetched.entries.size(), 2u) << testing::PrintToString(fetched.value);
    merge(kFlightRestrictions, {{kFlightRestrictions, fetched}});
    ASSERT_EQ(model.instruments.at(kFlightRestrictions).entries.size(), 2u);
    EXPECT_EQ(model.instruments.at(kFlightRestrictions).eventTime, now() + 300);

    advance(299);
    update();
    EXPECT_EQ(model.instruments.at(kFlightRestrictions).entries.size(), 2u);
    advance(1);
    update();
    ASSERT_TRUE(has(kFlightRestrictions));
    ASSERT_EQ(model.instruments.at(kFlightRestrictions).entries.size(), 1u);
    EXPECT_EQ(model.instruments.at(kFlightRestrictions).entries[0].title, L"FAR, FL");
    EXPECT_EQ(model.instruments.at(kFlightRestrictions).eventTime, now() + 180);

    advance(180);
    update();
    EXPECT_FALSE(has(kFlightRestrictions));
    EXPECT_EQ(status(kFlightRestrictions), L"No reports");
}

}  // namespace
}  // namespace hud
