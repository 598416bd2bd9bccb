// Temporary body until the star chart lands: no chart.
#include "sky/star_chart.h"

namespace hud {

Instrument buildStarChart(const Place&, Seconds1601) { return {}; }

}  // namespace hud
