// TEMPORARY: these feeds produce nothing until their own change lands; delete this file then.
#include "feeds/infrastructure_feeds.h"

namespace hud {

void fetchInfrastructure(InstrumentMap&, FetchGroup, FetchFunction, const Place&) {}
void fetchInternetOutages(InstrumentMap&, FetchFunction, Seconds1601) {}
void fetchGridReadings(InstrumentMap&, FetchFunction) {}

}  // namespace hud
