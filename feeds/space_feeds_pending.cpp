// TEMPORARY: these feeds produce nothing until their own change lands; delete this file then.
#include "feeds/space_feeds.h"

namespace hud {

void fetchHfPropagation(InstrumentMap&, FetchFunction) {}
void fetchSolarActivity(InstrumentMap&, FetchFunction, Seconds1601) {}
void fetchAsteroidApproaches(InstrumentMap&, FetchFunction, Seconds1601) {}
void fetchReentries(InstrumentMap&, FetchFunction, Seconds1601) {}
void fetchVoyagerRange(InstrumentMap&, FetchFunction, Seconds1601) {}

}  // namespace hud
