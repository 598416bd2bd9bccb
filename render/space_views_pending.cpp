// The Deep Space Network, Jupiter and space-station views draw nothing until their readings land.
#include "render/pending_drawers.h"

namespace hud {

void drawDeepSpaceDish(const Painter&, const DsnLink&, size_t, size_t) {}
void drawJovianView(const Painter&, const Instrument&) {}
void drawStationView(const Painter&, const Instrument&) {}

}  // namespace hud
