// TEMPORARY: produces nothing until the Juno view lands; delete this file then.
#include "feeds/juno_feed.h"

namespace hud {

Instrument fetchJuno(FetchFunction, const Place&, Seconds1601) { return {}; }

}  // namespace hud
