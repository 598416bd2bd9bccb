// Temporary stand-in until the satellite sky lands: the highlight stays where it is.
#include "sky/satellite_types.h"

namespace hud {

void SatelliteGridState::advanceHighlight(uint64_t) {}

}  // namespace hud
