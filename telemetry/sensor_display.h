#pragma once
#include <cstdint>
#include <vector>

#include "core/model.h"

namespace hud {

// Appends the first min(k - 1, size - 1) entries, then the entry at that place plus the
// rotation over the remaining ones.
void pickRotatingSensors(std::vector<SensorReading>& out, const std::vector<SensorReading>& list, size_t k,
                         uint64_t rotation);
// At most three readings for the sensor strip: temperatures first (two when there are fans),
// then fans; the last place of each group cycles with the rotation.
std::vector<SensorReading> pickSensorsForDisplay(const SensorLists& lists, uint64_t rotation);

}  // namespace hud
