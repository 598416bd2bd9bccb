#include "render/halo.h"

#include <algorithm>

#include "core/mul_div.h"
#include "core/panel_grid.h"
#include "core/panel_types.h"

namespace hud {

namespace {

// out[i] = a[i] + ... + a[i + D - 1]: unrolled for the usual windows so the loop vectorizes.
template <int D>
void fixedWindowSums(const uint8_t* a, uint16_t* out, int count) {
    for (int i = 0; i < count; ++i) {
        uint16_t sum = 0;
        for (int k = 0; k < D; ++k) sum = static_cast<uint16_t>(sum + a[i + k]);
        out[i] = sum;
    }
}

void windowSums(const uint8_t* a, uint16_t* out, int count, int window) {
    switch (window) {
        case 3: fixedWindowSums<3>(a, out, count); return;
        case 5: fixedWindowSums<5>(a, out, count); return;
        case 7: fixedWindowSums<7>(a, out, count); return;
        case 9: fixedWindowSums<9>(a, out, count); return;
        case 11: fixedWindowSums<11>(a, out, count); return;
        default: break;
    }
    uint32_t sum = 0;
    for (int i = 0; i < window; ++i) sum += a[i];
    for (int i = 0; i < count; ++i) {
        out[i] = static_cast<uint16_t>(sum);
        sum += a[i + window] - a[i];
    }
}

}  // namespace

int haloRadius(int tileWidthPx) { return tileWidthPx >= 320 ? tileWidthPx / 160 : 1; }

std::vector<PixelBox> haloRectangles(const PanelGrid& grid, const PanelBoard& board) {
    std::vector<PixelBox> boxes;
    const int tw = grid.tileWidth;
    auto px = [tw](int units) { return designToPixels(units, tw); };
    if (grid.columns * grid.rows == 1) {
        boxes.push_back({0, 0, tw, grid.height()});
        return boxes;
    }
    const int rowsInUse = grid.rowsInUse < 0 ? grid.rows : grid.rowsInUse;
    const int bands = grid.tableCount != 0 ? grid.columns : 1;
    const int tiles = static_cast<int>(board.tiles.size()), strips = static_cast<int>(board.strips.size());
    const int separators = separatorCount(grid.columns, grid.rows);
    for (int band = 0; band < bands; ++band) {
        const int x0 = bands == 1 ? 0 : band * tw, x1 = bands == 1 ? tw * grid.columns : (band + 1) * tw;
        for (int k = 0; k < rowsInUse; ++k) {
            const int row = grid.corner & 2 ? rowsInUse - 1 - k : k;
            if (row * grid.columns >= tiles) continue;
            const int top = grid.rowTop(k, band);
            boxes.push_back({x0, px(top), x1, px(top + 176)});
        }
        for (int i = 0; i < separators; ++i) {
            if (band + i * grid.columns >= strips) continue;
            boxes.push_back({x0, px(grid.slotTop(i, band)), x1, px(grid.cellBottom(i, band))});
        }
    }
    return boxes;
}

void applyBackdropHalo(PixelTarget frame, const std::vector<PixelBox>& rectangles, int radius,
                       std::vector<uint16_t>& scratch) {
    if (!frame.pixels || frame.width <= 0 || frame.height <= 0 || radius < 1) return;
    const int w = frame.width, h = frame.height, r = radius, window = 2 * r + 1;
    const float perSum = 2.0f / static_cast<float>(window * window);
    // Half a step of 2 / D^2 keeps the floor exact against float rounding.
    const float nudge = 0.5f / static_cast<float>(window * window);
    for (const PixelBox& unclipped : rectangles) {
        const PixelBox b = intersect(unclipped, {0, 0, w, h});
        if (b.empty()) continue;
        const int bw = b.x1 - b.x0;
        // Scratch: a ring of D row sums, one fresh row, the column sums (two halves each) and one row's alpha.
        const size_t ring = static_cast<size_t>(window) * bw;
        scratch.assign(ring + 3 * static_cast<size_t>(bw) + (bw + 2 * r + 2) / 2 + 1, 0);
        uint16_t* rows = scratch.data();
        uint16_t* fresh = rows + ring;
        int32_t* columns = reinterpret_cast<int32_t*>(fresh + bw);
        uint8_t* alpha = reinterpret_cast<uint8_t*>(columns + bw);
        // Only the part of the window inside the frame reads pixels; the rest stays 0.
        const int inside0 = std::max(0, r - b.x0), inside1 = std::min(bw + 2 * r, w - b.x0 + r);
        // Row sums over [x - r, x + r] of the untouched row y. A row is summed before any row at or
        // below it is darkened, so the sums see the frame as it was.
        auto rowSums = [&](int y, uint16_t* out) {
            if (y < 0 || y >= h) {
                std::fill(out, out + bw, uint16_t(0));
                return;
            }
            const uint32_t* row = frame.pixels + static_cast<size_t>(y) * frame.stride + b.x0 - r;
            for (int i = inside0; i < inside1; ++i) alpha[i] = static_cast<uint8_t>(row[i] >> 24);
            windowSums(alpha, out, bw, window);
        };
        auto slotIndex = [&](int y) { return ((y % window) + window) % window; };
        auto slot = [&](int y) { return rows + static_cast<size_t>(slotIndex(y)) * bw; };
        // Rows whose sums are all 0 are skipped; `inked` counts the other rows in the window.
        std::vector<char> rowInked(static_cast<size_t>(window), 0);
        int inked = 0;
        auto anyInk = [bw](const uint16_t* sums) {
            uint32_t any = 0;
            for (int i = 0; i < bw; ++i) any |= sums[i];
            return any != 0;
        };
        for (int y = b.y0 - r; y < b.y0 + r; ++y) {
            uint16_t* sums = slot(y);
            rowSums(y, sums);
            if (!anyInk(sums)) continue;
            rowInked[static_cast<size_t>(slotIndex(y))] = 1;
            ++inked;
            for (int i = 0; i < bw; ++i) columns[i] += sums[i];
        }
        for (int y = b.y0; y < b.y1; ++y) {
            const size_t leaving = static_cast<size_t>(slotIndex(y + r));  // holds row y - r - 1, which leaves the window
            uint16_t* sums = slot(y + r);
            rowSums(y + r, fresh);
            const bool freshInked = anyInk(fresh);
            if (freshInked || rowInked[leaving] != 0) {
                for (int i = 0; i < bw; ++i) {
                    columns[i] += static_cast<int32_t>(fresh[i]) - static_cast<int32_t>(sums[i]);
                    sums[i] = fresh[i];
                }
            }
            inked += static_cast<int>(freshInked) - (rowInked[leaving] ? 1 : 0);
            rowInked[leaving] = freshInked ? 1 : 0;
            if (!inked) continue;
            uint32_t* row = frame.pixels + static_cast<size_t>(y) * frame.stride + b.x0;
            for (int i = 0; i < bw; ++i) {
                int e = static_cast<int>(static_cast<float>(columns[i]) * perSum + nudge);
                e = e > 211 ? 211 : e;
                const uint32_t p = row[i], a = p >> 24;
                // e (255 - a) / 255, floored, without a division.
                const uint32_t n = static_cast<uint32_t>(e) * (255 - a);
                row[i] = (a + ((n + 1 + ((n + 1) >> 8)) >> 8)) << 24 | (p & 0xFFFFFFu);
            }
        }
    }
}

}  // namespace hud
