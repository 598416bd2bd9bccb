#pragma once
#include <cstdint>
#include <string>

namespace hud {

// A canonical dotted IPv4 text on this machine (127.0.0.0/8) or on the local network
// (10.0.0.0/8, 172.16.0.0/12, 192.168.0.0/16).
bool isLocalServiceAddress(const std::wstring& host);

// Plain HTTP GET to a service on this machine or the local network, with sub-second
// time-outs, no proxy, cookies, redirects or authentication. The body of a 200 answer of
// at most 128 KiB; empty on any failure or when the host is not a local address.
std::string fetchLocalService(uint16_t port, const std::wstring& path, const std::wstring& host);

}  // namespace hud
