// TEMPORARY: these feeds produce nothing until their own change lands; delete this file then.
#include "feeds/hazard_feeds.h"

namespace hud {

void fetchFireHotspots(InstrumentMap&, FetchFunction, const Place&, Seconds1601) {}
void fetchActiveFires(InstrumentMap&, FetchFunction, const Place&, Seconds1601) {}
void fetchLightning(InstrumentMap&, FetchFunction, const Place&, Seconds1601) {}
void fetchRadiation(InstrumentMap&, FetchFunction, const Place&, Seconds1601) {}

}  // namespace hud
