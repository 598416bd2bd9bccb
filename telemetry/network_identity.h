#pragma once
#include <cstdint>
#include <string>

#include "core/model.h"

namespace hud {

// What the platform knows of the best route to one resolver address and its interface.
struct RouteCandidate {
    uint64_t luid = 0;
    std::wstring sourceAddress;  // empty when the source address did not print
    std::wstring alias;
    std::wstring description;
    uint64_t receiveLinkSpeed = 0;  // bit/s
    bool up = false;
    bool loopback = false;
};

// Looks up the route to `destination` in one family; false when there is none or its best
// source address is of another family.
using RouteLookup = bool (*)(bool ipv6, const wchar_t* destination, RouteCandidate& out);

// "%.3g Gbps", "%.0f Mbps" or "%.0f Kbps"; empty for 0 and all ones.
std::wstring linkSpeedText(uint64_t bitsPerSecond);

// The interface that carries the route to the IPv4 resolver, else to the IPv6 one; empty
// when neither passes.
NetworkIdentity probeNetworkIdentity(RouteLookup lookup);
NetworkIdentity probeNetworkIdentity();

// The platform's route lookup (IP Helper).
bool lookupBestRoute(bool ipv6, const wchar_t* destination, RouteCandidate& out);

}  // namespace hud
