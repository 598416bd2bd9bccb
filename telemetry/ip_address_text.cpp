#include "telemetry/ip_address_text.h"

#include <winsock2.h>
#include <ws2tcpip.h>

namespace hud {

std::wstring normalizeIpAddress(std::string_view text, bool ipv6) {
    if (text.empty() || text.size() > 64 || text.find('\0') != std::string_view::npos) return {};
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' || text.back() == '\n'))
        text.remove_suffix(1);
    if (text.empty()) return {};
    const std::string address(text);
    const int family = ipv6 ? AF_INET6 : AF_INET;
    unsigned char binary[16] = {};
    WSADATA data;
    const bool started = WSAStartup(MAKEWORD(2, 2), &data) == 0;
    std::wstring result;
    if (inet_pton(family, address.c_str(), binary) == 1) {
        wchar_t canonical[65] = {};
        if (InetNtopW(family, binary, canonical, 65)) result = canonical;
    }
    if (started) WSACleanup();
    return result;
}

}  // namespace hud
