// TEMPORARY: until the Deep Space Network feed lands no reading is parsed and no history is
// carried; delete this file then.
#include "feeds/dsn_feed.h"

namespace hud {

Instrument parseDsnXml(std::string_view, uint64_t) { return {}; }

void carryDsnPowerHistory(Instrument&, const Instrument&) {}

}  // namespace hud
