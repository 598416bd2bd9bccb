// Temporary bodies until the aircraft and vessel feeds land: nothing is fetched.
#include "feeds/traffic_types.h"

namespace hud {

void FlightGridState::setPlace(const Place& newPlace) {
    if (place == newPlace) return;
    place = newPlace;
    aircraft.clear();
}
bool FlightGridState::isFetchDue(uint64_t, bool) const { return false; }
std::wstring FlightGridState::statusText(uint64_t) const { return L"Flight data unavailable"; }
void FlightGridState::apply(AircraftFeed, const Place&, uint64_t) {}

void MarineTrafficState::setPlace(const Place& newPlace, bool hideStationaryVessels) {
    hideStationary = hideStationaryVessels;
    if (place == newPlace) return;
    place = newPlace;
    recent.clear();
    moving.clear();
}
bool MarineTrafficState::isFetchDue(uint64_t, bool) const { return false; }
std::wstring MarineTrafficState::statusText(uint64_t) const { return L"Marine data unavailable"; }
void MarineTrafficState::apply(MarineFeed, const Place&, uint64_t) {}

void FlightGridState::rotate(uint64_t, bool) {}
void MarineTrafficState::rotate(uint64_t, bool) {}
const wchar_t* shipTypeName(int) { return nullptr; }

AircraftFeed fetchAircraft(Place) { return AircraftFeed{}; }
MarineFeed fetchMarineTraffic(Place) { return MarineFeed{}; }

}  // namespace hud
