#include <gtest/gtest.h>

#include <string>

#include "core/builtin_settings.h"
#include "telemetry/ip_address_text.h"
#include "telemetry/network_identity.h"

namespace hud {
namespace {

// Routes of a fake machine, per family.
bool haveV4 = false, haveV6 = false;
RouteCandidate routeV4, routeV6;
std::wstring askedV4, askedV6;

bool fakeLookup(bool ipv6, const wchar_t* destination, RouteCandidate& out) {
    (ipv6 ? askedV6 : askedV4) = destination;
    if (ipv6 ? !haveV6 : !haveV4) return false;
    out = ipv6 ? routeV6 : routeV4;
    return true;
}

RouteCandidate route(uint64_t luid, const wchar_t* address, const wchar_t* alias, uint64_t speed) {
    RouteCandidate candidate;
    candidate.luid = luid;
    candidate.sourceAddress = address;
    candidate.alias = alias;
    candidate.description = L"Intel(R) Ethernet Controller I225-V";
    candidate.receiveLinkSpeed = speed;
    candidate.up = true;
    return candidate;
}

class NetworkIdentityProbe : public ::testing::Test {
protected:
    void SetUp() override {
        haveV4 = haveV6 = false;
        askedV4.clear();
        askedV6.clear();
        overrideResolverAddresses(L"127.0.0.1", L"::1");
    }
    void TearDown() override { overrideResolverAddresses(nullptr, nullptr); }
};

TEST_F(NetworkIdentityProbe, PrefersTheIpv4RouteAndFallsBackToIpv6) {
    haveV4 = haveV6 = true;
    routeV4 = route(11, L"192.168.1.20", L"Ethernet", 2500000000ull);
    routeV6 = route(12, L"2001:db8::20", L"Wi-Fi", 866700000ull);
    NetworkIdentity identity = probeNetworkIdentity(fakeLookup);
    EXPECT_EQ(identity.adapter, L"Ethernet");
    EXPECT_EQ(identity.localAddress, L"192.168.1.20");
    EXPECT_EQ(identity.linkSpeed, L"2.5 Gbps");
    EXPECT_EQ(identity.interfaceLuid, 11u);
    EXPECT_TRUE(identity.publicAddress.empty());
    EXPECT_EQ(askedV4, L"127.0.0.1");  // the configured resolver addresses are asked for

    haveV4 = false;
    identity = probeNetworkIdentity(fakeLookup);
    EXPECT_EQ(identity.adapter, L"Wi-Fi");
    EXPECT_EQ(identity.localAddress, L"2001:db8::20");
    EXPECT_EQ(identity.linkSpeed, L"867 Mbps");
    EXPECT_EQ(identity.interfaceLuid, 12u);
    EXPECT_EQ(askedV6, L"::1");
}

TEST_F(NetworkIdentityProbe, RejectsDownLoopbackAndUnprintableRoutes) {
    haveV4 = haveV6 = true;
    routeV4 = route(11, L"192.168.1.20", L"Ethernet", 1000000000ull);
    routeV4.up = false;
    routeV6 = route(1, L"::1", L"Loopback", 1000000000ull);
    routeV6.loopback = true;
    NetworkIdentity identity = probeNetworkIdentity(fakeLookup);
    EXPECT_TRUE(identity.adapter.empty());
    EXPECT_EQ(identity.interfaceLuid, 0u);

    routeV6 = route(12, L"", L"Wi-Fi", 1000000000ull);
    EXPECT_EQ(probeNetworkIdentity(fakeLookup).interfaceLuid, 0u);

    routeV4 = route(11, L"10.0.0.5", L"", 0);  // no alias: the description names it
    EXPECT_EQ(probeNetworkIdentity(fakeLookup).adapter, L"Intel(R) Ethernet Controller I225-V");
    EXPECT_EQ(probeNetworkIdentity(fakeLookup).linkSpeed, L"");
}

TEST(NetworkIdentityText, LinkSpeeds) {
    struct Case {
        uint64_t speed;
        const wchar_t* text;
    } cases[] = {{0, L""},
                 {~0ull, L""},
                 {54000, L"54 Kbps"},
                 {999999, L"1000 Kbps"},
                 {1000000, L"1 Mbps"},
                 {100000000, L"100 Mbps"},
                 {1000000000, L"1 Gbps"},
                 {10000000000ull, L"10 Gbps"},
                 {2500000000ull, L"2.5 Gbps"}};
    for (const Case& c : cases) EXPECT_EQ(linkSpeedText(c.speed), c.text) << c.speed;
}

TEST(NetworkIdentityText, NormalizesOneAddressFamily) {
    struct Case {
        std::string text;
        bool ipv6;
        const wchar_t* expected;
    } cases[] = {
        {"203.0.113.7\n", false, L"203.0.113.7"},
        {"203.0.113.7 \t\r\n", false, L"203.0.113.7"},
        {"2001:0DB8:0000:0000:0000:0000:0000:0001\r\n", true, L"2001:db8::1"},
        {"2001:db8::1", false, L""},  // only the asked family
        {"203.0.113.7", true, L""},
        {" 203.0.113.7", false, L""},  // leading blanks are not cut
        {"203.0.113.256", false, L""},
        {"<html>203.0.113.7</html>", false, L""},
        {"", false, L""},
        {" \r\n", false, L""},
        {std::string("203.0.113.7\0", 12), false, L""},
        {std::string(65, '1'), false, L""},
    };
    for (const Case& c : cases) EXPECT_EQ(normalizeIpAddress(c.text, c.ipv6), c.expected) << c.text;
}

}  // namespace
}  // namespace hud
