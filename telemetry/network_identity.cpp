#include "telemetry/network_identity.h"

#include "core/builtin_settings.h"
#include "core/text.h"

namespace hud {

std::wstring linkSpeedText(uint64_t bitsPerSecond) {
    if (bitsPerSecond == 0 || bitsPerSecond == ~0ull) return {};
    const double speed = static_cast<double>(bitsPerSecond);
    if (bitsPerSecond >= 1000000000ull) return formatWide(L"%.3g Gbps", speed / 1e9);
    if (bitsPerSecond < 1000000ull) return formatWide(L"%.0f Kbps", speed / 1e3);
    return formatWide(L"%.0f Mbps", speed / 1e6);
}

NetworkIdentity probeNetworkIdentity(RouteLookup lookup) {
    const struct {
        bool ipv6;
        const wchar_t* destination;
    } families[] = {{false, resolverAddressV4()}, {true, resolverAddressV6()}};
    for (const auto& family : families) {
        RouteCandidate route;
        if (!lookup || !family.destination || !lookup(family.ipv6, family.destination, route)) continue;
        if (!route.up || route.loopback || route.sourceAddress.empty()) continue;
        NetworkIdentity identity;
        identity.adapter = route.alias.empty() ? route.description : route.alias;
        identity.localAddress = route.sourceAddress;
        identity.linkSpeed = linkSpeedText(route.receiveLinkSpeed);
        identity.interfaceLuid = route.luid;
        return identity;
    }
    return {};
}

NetworkIdentity probeNetworkIdentity() { return probeNetworkIdentity(lookupBestRoute); }

}  // namespace hud
