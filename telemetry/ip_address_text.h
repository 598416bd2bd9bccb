#pragma once
#include <string>
#include <string_view>

namespace hud {

// The canonical text of an IPv4 (or, when asked, IPv6) address given as text with
// optional trailing blanks; empty when it is not an address of that family.
std::wstring normalizeIpAddress(std::string_view text, bool ipv6);

}  // namespace hud
