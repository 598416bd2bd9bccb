#pragma once
#include <cstddef>
#include <cstdint>

namespace hud {

// Blends premultiplied pixels from `previous` towards `next` with weight 0..256 into `out`
// (`out` may alias either input): equal pixels are taken as they are.
void blendFrames(const uint32_t* previous, const uint32_t* next, uint32_t* out, size_t count, uint32_t weight);

// Rows of the sliding strip band: the old band slides up and out, the new one in from below.
// Returns the slide offset g in rows for progress x = elapsed / duration (0..1).
int slideOffsetRows(int top, int bottom, double progress);

}  // namespace hud
