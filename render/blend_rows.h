#pragma once
// The per-row loops under every fill and image of the drawing kit, four pixels at a time where
// the processor allows; the results equal blendOver and compositeOver pixel for pixel.
#include <cstdint>

namespace hud {

// blendOver of one straight ARGB colour at the coverage of each pixel.
void blendColourRow(uint32_t* row, const uint8_t* cover, int count, uint32_t colour);
// compositeOver of a row of premultiplied pixels.
void compositeRow(uint32_t* row, const uint32_t* source, int count);

}  // namespace hud
