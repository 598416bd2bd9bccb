#pragma once
// The soft dark halo under everything drawn, so the board stays legible on any wallpaper.
#include <cstdint>
#include <vector>

#include "render/raster.h"

namespace hud {

struct PanelGrid;
struct PanelBoard;

int haloRadius(int tileWidthPx);
// The frame rectangles the halo covers: the rows of tiles and the strip cells in use.
std::vector<PixelBox> haloRectangles(const PanelGrid& grid, const PanelBoard& board);
// A box filter of the alpha channel over a (2r + 1)^2 window, added as premultiplied black:
// a' = a + min(2 sum / D^2, 211) (255 - a) / 255. The rectangles must not overlap; the sums
// read only the frame as it was before.
void applyBackdropHalo(PixelTarget frame, const std::vector<PixelBox>& rectangles, int radius,
                       std::vector<uint16_t>& scratch);

}  // namespace hud
