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
    // Every cleared box is checked once against every cell not yet drawn again.
    std::vector<PixelBox> bounds(now.size());
    for (size_t i = 0; i < now.size(); ++i)
        for (const PixelBox& box : now[i].reach) bounds[i] = bounds[i].empty() ? box : unite(bounds[i], box);
    for (size_t checked = 0; checked < cleared.size(); ++checked) {
        const PixelBox box = cleared[checked];
        for (size_t i = 0; i < now.size(); ++i) {
            if (redraw[i] || !overlaps(bounds[i], box)) continue;
            if (std::none_of(now[i].reach.begin(), now[i].reach.end(),
                             [&](const PixelBox& mine) { return overlaps(box, mine); }))
                continue;
            redraw[i] = true;
            clear(now[i]);
        }
    }
    return redraw;
}

std::vector<PixelBox> disjointCover(const std::vector<PixelBox>& boxes, int grow, int width, int height) {
    std::vector<PixelBox> grown;
    std::vector<int> edges;
    for (const PixelBox& box : boxes) {
        const PixelBox g =
            intersect({box.x0 - grow, box.y0 - grow, box.x1 + grow, box.y1 + grow}, {0, 0, width, height});
        if (g.empty()) continue;
        grown.push_back(g);
        edges.push_back(g.y0);
        edges.push_back(g.y1);
    }
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    // The union band by band: the runs of each band, a run that goes on from the band above
    // growing that box.
    std::vector<PixelBox> out;
    std::vector<size_t> open, stillOpen;  // boxes that end at the current band's top
    std::vector<std::pair<int, int>> runs;
    for (size_t e = 0; e + 1 < edges.size(); ++e) {
        const int top = edges[e], bottom = edges[e + 1];
        runs.clear();
        for (const PixelBox& g : grown)
            if (g.y0 <= top && g.y1 >= bottom) runs.emplace_back(g.x0, g.x1);
        std::sort(runs.begin(), runs.end());
        size_t merged = 0;
        for (size_t r = 0; r < runs.size(); ++r) {
            if (merged > 0 && runs[r].first <= runs[merged - 1].second)
                runs[merged - 1].second = std::max(runs[merged - 1].second, runs[r].second);
            else
                runs[merged++] = runs[r];
        }
        runs.resize(merged);
        stillOpen.clear();
        for (const auto& [x0, x1] : runs) {
            auto same = std::find_if(open.begin(), open.end(),
                                     [&](size_t k) { return out[k].x0 == x0 && out[k].x1 == x1 && out[k].y1 == top; });
            if (same != open.end()) {
                out[*same].y1 = bottom;
                stillOpen.push_back(*same);
            } else {
                out.push_back({x0, top, x1, bottom});
                stillOpen.push_back(out.size() - 1);
            }
        }
        open.swap(stillOpen);
    }
    return out;
}

void haloInto(const uint32_t* base, uint32_t* output, const PixelTarget& work, const std::vector<PixelBox>& boxes,
              const std::vector<PixelBox>& haloBoxes, int radius, std::vector<uint16_t>& scratch) {
    const int width = work.width;
    const PixelBox frame{0, 0, width, work.height};
    // The halo of a pixel reads the alpha within `radius` of it: each box is made from its
    // surroundings in `work`, and only the box itself goes to the output.
    for (const PixelBox& box : boxes)
        copyBox(base, work.pixels, width,
                intersect({box.x0 - radius, box.y0 - radius, box.x1 + radius, box.y1 + radius}, frame));
    // One piece per halo rectangle, around the boxes in it: a pixel of a box reads only what was
    // copied, and the piece's other pixels are not copied back.
    std::vector<PixelBox> pieces;
    for (const PixelBox& halo : haloBoxes) {
        PixelBox piece;
        for (const PixelBox& box : boxes) {
            const PixelBox part = intersect(intersect(box, halo), frame);
            if (!part.empty()) piece = piece.empty() ? part : unite(piece, part);
        }
        if (!piece.empty()) pieces.push_back(piece);
    }
    if (!pieces.empty()) applyBackdropHalo(work, pieces, radius, scratch);
    for (const PixelBox& box : boxes) copyBox(work.pixels, output, width, intersect(box, frame));
}

}  // namespace hud
