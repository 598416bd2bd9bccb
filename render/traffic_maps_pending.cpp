// The air-traffic, satellite and marine-traffic panels draw nothing until their readings land.
#include "render/pending_drawers.h"

namespace hud {

void drawAirTrafficPanel(const Painter&) {}
void drawSatellitePanel(const Painter&) {}
void drawMarineTrafficPanel(const Painter&) {}

}  // namespace hud
