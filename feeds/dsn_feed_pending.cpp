// TEMPORARY: produces nothing until the Deep Space Network parser lands; delete this file then.
#include "feeds/dsn_feed.h"

namespace hud {

Instrument parseDsnXml(std::string_view, uint64_t) { return {}; }

}  // namespace hud
