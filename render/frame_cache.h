#pragma once
// The pixels of the last frame kept per tile and strip cell: a frame draws again only the cells whose
// drawing changed (and the cells their pixels share), and makes the halo again only around them.
#include <cstdint>
#include <vector>

#include "render/canvas.h"
#include "render/raster.h"

namespace hud {

struct FrameCache {
    bool enabled = true;
    // A frame that clears more than this share of itself is drawn whole (it costs less in one piece).
    double wholeShare = 0.75;
    int width = 0, height = 0, haloRadius = 0;
    std::vector<PixelBox> haloBoxes;
    std::vector<DrawingPrint> cells;    // the tiles, then the strip cells, as the last frame drew them
    std::vector<uint32_t> base;         // the frame before the halo
    std::vector<uint32_t> work;         // where the halo of the changed boxes is made
    std::vector<uint64_t> workTouched;  // the chunks the halo reads that can hold a pixel
    // What the last frame changed: disjoint boxes, the whole frame after a full redraw.
    std::vector<PixelBox> changed;
    bool wholeFrame = false;  // the last frame was drawn in full
    // Set by a caller that keeps its target as the last frame left it (lifting clear pixels aside):
    // a frame into the same target then writes only what changed and the marquee strips; any other
    // target gets the whole frame.
    bool targetKept = false;
    const uint32_t* lastTarget = nullptr;
    std::vector<PixelBox> lastStrips;  // the marquee strips pasted into the last target
    std::vector<PixelBox> written;     // the boxes of the target the last frame wrote
    bool wroteWhole = true;            // ... or it wrote all of it
    uint64_t cellsDrawn = 0;           // cells rasterised so far
    uint64_t cellsKept = 0;            // cells whose pixels were kept
};

// The cells to draw again: those whose drawing changed (the hash), and every cell whose reach overlaps a
// box that is cleared for them (their old and new reach), until no more join. `cleared` gets those boxes.
// The same drawing gives the same pixels, so the hash alone decides; a reach only has to hold the ink.
std::vector<bool> cellsToRedraw(const std::vector<DrawingPrint>& before, const std::vector<DrawingPrint>& now,
                                std::vector<PixelBox>& cleared);

// Boxes that do not overlap and cover every box grown by `grow`, within width x height.
std::vector<PixelBox> disjointCover(const std::vector<PixelBox>& boxes, int grow, int width, int height);

void copyBox(const uint32_t* from, uint32_t* to, int width, const PixelBox& box);

// Writes into `output`, inside the disjoint boxes, what applyBackdropHalo over the whole of `base` writes
// there; `work` is a buffer of the frame's size, its touched map (when set) marking every chunk of `base`
// that the halo of the boxes reads and that can hold a pixel.
void haloInto(const uint32_t* base, uint32_t* output, const PixelTarget& work, const std::vector<PixelBox>& boxes,
              const std::vector<PixelBox>& haloBoxes, int radius, std::vector<uint16_t>& scratch);

}  // namespace hud
