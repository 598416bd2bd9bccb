#pragma once
#include <cstdint>

#include "core/panel_types.h"

namespace hud {

// Turns the board's choices into tile and strip panels with their side readings, detail rows and
// separator table; every reading appears at most once. `tickMs` is the tick count.
void rebuildPanels(Model& model, const Config& config, uint64_t tickMs);

// The "Shuffle sections" command: reorders tiles and strips (or the single tile's sides and
// bands), rebuilds, and on a board of several tiles moves one separator (its result).
int shuffleBoard(Model& model, const Config& config, uint64_t tickMs);

}  // namespace hud
