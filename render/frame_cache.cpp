#include "render/frame_cache.h"

#include <algorithm>
#include <cstring>

#include "render/halo.h"

namespace hud {

namespace {

bool overlaps(const PixelBox& a, const PixelBox& b) { return !intersect(a, b).empty(); }

PixelBox unite(const PixelBox& a, const PixelBox& b) {
    return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

}  // namespace

void copyBox(const uint32_t* from, uint32_t* to, int width, const PixelBox& box) {
    for (int y = box.y0; y < box.y1; ++y) {
        const size_t at = static_cast<size_t>(y) * width + box.x0;
        std::memcpy(to + at, from + at, static_cast<size_t>(box.x1 - box.x0) * 4);
    }
}

std::vector<bool> cellsToRedraw(const std::vector<DrawingPrint>& before, const std::vector<DrawingPrint>& now,
                                std::vector<PixelBox>& cleared) {
    cleared.clear();
    auto clear = [&cleared](const DrawingPrint& print) {
        cleared.insert(cleared.end(), print.reach.begin(), print.reach.end());
    };
    std::vector<bool> redraw(now.size(), true);
    if (before.size() != now.size()) {
        for (const DrawingPrint& print : now) clear(print);
        return redraw;
    }
    for (size_t i = 0; i < now.size(); ++i) {
        redraw[i] = before[i].hash != now[i].hash;
        if (!redraw[i]) continue;
        clear(before[i]);
        clear(now[i]);
    }
    for (bool joined = !cleared.empty(); joined;) {
        joined = false;
        for (size_t i = 0; i < now.size(); ++i) {
            if (redraw[i]) continue;
            const bool reached = std::any_of(now[i].reach.begin(), now[i].reach.end(), [&](const PixelBox& mine) {
                return std::any_of(cleared.begin(), cleared.end(),
                                   [&](const PixelBox& box) { return overlaps(box, mine); });
            });
            if (!reached) continue;
            redraw[i] = true;
            clear(now[i]);
            joined = true;
        }
    }
    return redraw;
}

std::vector<PixelBox> disjointCover(const std::vector<PixelBox>& boxes, int grow, int width, int height) {
    std::vector<PixelBox> out;
    for (const PixelBox& box : boxes) {
        const PixelBox grown =
            intersect({box.x0 - grow, box.y0 - grow, box.x1 + grow, box.y1 + grow}, {0, 0, width, height});
        if (!grown.empty()) out.push_back(grown);
    }
    // Overlapping boxes become their bounding box until none overlap.
    for (bool merged = true; merged;) {
        merged = false;
        for (size_t i = 0; i < out.size() && !merged; ++i)
            for (size_t j = i + 1; j < out.size(); ++j)
                if (overlaps(out[i], out[j])) {
                    out[i] = unite(out[i], out[j]);
                    out.erase(out.begin() + static_cast<std::ptrdiff_t>(j));
                    merged = true;
                    break;
                }
    }
    return out;
}

void haloInto(const uint32_t* base, uint32_t* output, uint32_t* work, int width, int height,
              const std::vector<PixelBox>& boxes, const std::vector<PixelBox>& haloBoxes, int radius,
              std::vector<uint16_t>& scratch) {
    const PixelBox frame{0, 0, width, height};
    // The halo of a pixel reads the alpha within `radius` of it: each box is made from its
    // surroundings in `work`, and only the box itself goes to the output.
    for (const PixelBox& box : boxes)
        copyBox(base, work, width,
                intersect({box.x0 - radius, box.y0 - radius, box.x1 + radius, box.y1 + radius}, frame));
    std::vector<PixelBox> pieces;
    for (const PixelBox& box : boxes)
        for (const PixelBox& halo : haloBoxes) {
            const PixelBox piece = intersect(intersect(box, halo), frame);
            if (!piece.empty()) pieces.push_back(piece);
        }
    if (!pieces.empty()) applyBackdropHalo({work, width, height, width, nullptr, 0}, pieces, radius, scratch);
    for (const PixelBox& box : boxes) copyBox(work, output, width, intersect(box, frame));
}

}  // namespace hud
