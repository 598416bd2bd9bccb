// The scopes and the world map draw nothing until their readings land.
#include "core/instrument.h"
#include "render/painter.h"
#include "render/pending_drawers.h"

namespace hud {

void drawNearbyScope(const Painter&, const Instrument&, int) {}
void Painter::drawWorldMap(const Instrument&, int) const {}

}  // namespace hud
