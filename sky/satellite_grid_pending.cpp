// Temporary stand-ins until the satellite sky lands: the grid state stays as it is.
#include "sky/satellite_types.h"

namespace hud {

void SatelliteGridState::reset(const Place&, bool, bool) {}
void SatelliteGridState::advanceHighlight(uint64_t) {}
const wchar_t* SatelliteGridState::statusText(uint64_t) const { return nullptr; }

}  // namespace hud
