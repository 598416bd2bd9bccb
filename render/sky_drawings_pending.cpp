// The planet plot, the Moon disc and the star chart draw nothing until their readings land.
#include "render/pending_drawers.h"

namespace hud {

void drawPlanetPlot(const Painter&, const Instrument&, int) {}
void drawMoonDisc(const Painter&, double) {}
void drawStarChart(const Painter&, const Instrument&, int) {}

}  // namespace hud
