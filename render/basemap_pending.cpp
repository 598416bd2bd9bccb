// Base maps in the detail box come with the map panels; until then no map is drawn.
#include "render/painter.h"

namespace hud {

bool Painter::drawBasemap(BasemapCache&, int, bool, const Place*) const { return false; }
void Painter::drawPlaceLabels(BasemapCache&, bool, const DesignPoint*, int) const {}

}  // namespace hud
