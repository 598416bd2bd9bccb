// Temporary body until the Deep Space Network feed lands: no history is carried.
#include "feeds/dsn_feed.h"

namespace hud {

void carryDsnPowerHistory(Instrument&, const Instrument&) {}

}  // namespace hud
