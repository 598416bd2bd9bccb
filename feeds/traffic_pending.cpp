// Temporary stand-ins until the traffic feed lands: no status, no rotation, no type names.
#include "feeds/traffic_types.h"

namespace hud {

void FlightGridState::setPlace(const Place&) {}
const wchar_t* FlightGridState::statusText(uint64_t) const { return nullptr; }
void FlightGridState::rotate(uint64_t, bool) {}

void MarineTrafficState::setPlace(const Place&, bool) {}
const wchar_t* MarineTrafficState::statusText(uint64_t) const { return nullptr; }
void MarineTrafficState::rotate(uint64_t, bool) {}

const wchar_t* shipTypeName(int) { return nullptr; }

}  // namespace hud
