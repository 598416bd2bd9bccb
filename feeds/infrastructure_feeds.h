#pragma once
#include <string_view>

#include "core/clock.h"
#include "core/fetch_function.h"
#include "core/metric.h"
#include "core/place.h"

namespace hud {

// Infrastructure feeds: each fills its readings into the map.
void fetchInfrastructure(InstrumentMap& readings, FetchGroup group, FetchFunction fetch, const Place& place);
void fetchInternetOutages(InstrumentMap& readings, FetchFunction fetch, Seconds1601 now);
void fetchGridReadings(InstrumentMap& readings, FetchFunction fetch);

// Internet outages from an outage-events answer, with country centroids as tab-separated lines
// (latitude, longitude, two-letter code, ...).
Instrument internetOutagesReading(std::string_view body, std::string_view centroidLines);

// Tests stand in their own centroid lines for the compiled-in ones; null restores them.
void setCountryCentroidsForTesting(const char* centroidLines);

}  // namespace hud
