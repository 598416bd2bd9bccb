#pragma once
#include <string_view>

namespace hud {

// True only for a dotted IPv4 address in 10.0.0.0/8, 172.16.0.0/12 or 192.168.0.0/16 written in
// canonical form: four decimal octets 0..255 without leading zeros, blanks or anything else, so
// that parsing and re-printing the address gives back the same text.
bool isPrivateIpv4(std::wstring_view text);

}  // namespace hud
