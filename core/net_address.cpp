#include "core/net_address.h"

#include <array>

namespace hud {

namespace {

// Canonical dotted-quad form only: what the address parser accepts and the printer gives back.
bool parseCanonicalIpv4(std::wstring_view text, std::array<int, 4>& octets) {
    size_t at = 0;
    for (size_t part = 0; part < 4; ++part) {
        if (part > 0) {
            if (at >= text.size() || text[at] != L'.') return false;
            ++at;
        }
        size_t start = at;
        int value = 0;
        while (at < text.size() && text[at] >= L'0' && text[at] <= L'9' && at - start < 3) {
            value = value * 10 + (text[at] - L'0');
            ++at;
        }
        size_t digits = at - start;
        if (digits == 0 || value > 255 || (digits > 1 && text[start] == L'0')) return false;
        octets[part] = value;
    }
    return at == text.size();
}

}  // namespace

bool isPrivateIpv4(std::wstring_view text) {
    std::array<int, 4> octets{};
    if (!parseCanonicalIpv4(text, octets)) return false;
    if (octets[0] == 10) return true;
    if (octets[0] == 172) return octets[1] >= 16 && octets[1] <= 31;
    return octets[0] == 192 && octets[1] == 168;
}

}  // namespace hud
