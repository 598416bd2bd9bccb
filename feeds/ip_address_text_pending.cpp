// TEMPORARY: stands in until the system sampler's address helper lands; delete this file then.
#include "feeds/ip_address_text.h"

namespace hud {

std::wstring normalizeIpAddress(std::string_view, bool) { return {}; }

}  // namespace hud
