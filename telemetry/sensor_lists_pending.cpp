// Temporary stand-in until the thermal sampler lands: the lists pass unfiltered.
#include "core/model.h"

namespace hud {

void SensorLists::filter(uint32_t) {}

}  // namespace hud
