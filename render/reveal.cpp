#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/panel_grid.h"
#include "core/tile_geometry.h"
#include "render/draw_kit.h"
#include "render/renderer.h"

namespace hud {

namespace {

// Collects the steps whose rectangle differs between the visible surface and the new frame.
struct RevealPlanner {
    const Renderer& renderer;
    const uint32_t* newFrame;
    const std::vector<PixelBox>* changedOnly;
    std::vector<RevealStep> steps;

    void addIfChanged(int delay, int x0, int y0, int x1, int y1, bool fade) {
        const int width = renderer.surfaceWidth(), height = renderer.surfaceHeight();
        x0 = std::clamp(x0, 0, width);
        x1 = std::clamp(x1, 0, width);
        y0 = std::clamp(y0, 0, height);
        y1 = std::clamp(y1, 0, height);
        if (x1 <= x0 || y1 <= y0) return;
        if (changedOnly && std::none_of(changedOnly->begin(), changedOnly->end(), [&](const PixelBox& box) {
                return !intersect(box, {x0, y0, x1, y1}).empty();
            }))
            return;
        const uint32_t* visible = renderer.pixels();
        for (int y = y0; y < y1; ++y) {
            const size_t at = static_cast<size_t>(y) * width + x0;
            if (std::memcmp(visible + at, newFrame + at, static_cast<size_t>(x1 - x0) * 4) != 0) {
                steps.push_back({fade ? 0 : delay, x0, y0, x1, y1, fade});
                return;
            }
        }
    }
};

}  // namespace

std::vector<RevealStep> planReveal(const Renderer& renderer, const PanelBoard& board, const uint32_t* newFrame,
                                   const std::vector<PixelBox>* changedOnly) {
    if (!renderer.pixels() || !newFrame) return {};
    RevealPlanner plan{renderer, newFrame, changedOnly, {}};
    const PanelGrid& grid = renderer.grid;
    const int tw = renderer.surfaceTileWidth, columns = grid.columns;
    const int width = tw * columns, height = grid.height(), extent = grid.extent();
    auto px = [tw](int units) { return designToPixels(units, tw); };
    const int rowsInUse = grid.rowsInUse < 0 ? grid.rows : grid.rowsInUse;

    // Outside the board in use.
    if (height < extent) plan.addIfChanged(0, 0, height, width, extent, false);
    if (rowsInUse == 0 && grid.cellCount(0) <= 0) plan.addIfChanged(0, 0, 0, width, height, false);
    for (int i = 0; i < columns; ++i) {
        const int bottom = px(grid.columnHeight(i));
        if (bottom < height) plan.addIfChanged(0, i * tw, bottom, (i + 1) * tw, height, false);
    }

    // Strip cells.
    const bool singleTile = columns * grid.rows == 1;
    for (int i = 0; i < columns; ++i) {
        for (int j = 0; j < grid.cellCount(i); ++j) {
            const int top = grid.slotTop(j, i);
            int delay = (i * 113 + 200 + 197 * j) % 690 + 90;
            if (singleTile) {
                const bool expected = j == 0 ? grid.compact : true;
                delay = (board.panel.stripOnTop != 0) == expected ? 305 : 535;
            }
            // Strips need not fill every column: a cell without a stamp never fades.
            const size_t stamp = static_cast<size_t>(i + j * columns);
            const bool fade = stamp < renderer.stripStamps.size() && renderer.stripStamps[stamp].changed;
            plan.addIfChanged(delay, i * tw, top < 9 ? 0 : px(top), (i + 1) * tw, px(grid.cellBottom(j, i)), fade);
        }
    }

    // Tiles, row by row.
    const int tiles = static_cast<int>(board.tiles.size());
    for (int k = 0; k < rowsInUse; ++k) {
        const int row = grid.corner & 2 ? rowsInUse - 1 - k : k;
        const int count = std::clamp(std::max(1, tiles) - row * columns, 0, columns);
        auto rowY = [&](int units, int column) {
            const int rowTop = grid.rowTop(k, column);
            if (units == kRevealRowTop && rowTop < 9) return 0;
            return px(units + rowTop - kRevealRowTop);
        };
        if (count == 0) {
            plan.addIfChanged(0, 0, rowY(kRevealRowTop, 0), width, rowY(kRevealRowBottom, 0), false);
            continue;
        }
        const int positions = grid.tableCount != 0 ? columns : count;
        const int shift = grid.tableCount != 0 && (grid.corner & 1) ? columns - count : 0;
        int left = 0;
        for (int q = 0; q < positions; ++q) {
            int inRow = q - shift;
            if (grid.corner & 1) inRow = count + shift - 1 - q;
            const int y0 = rowY(kRevealRowTop, q), y1 = rowY(kRevealRowBottom, q);
            const int index = row * columns + inRow;
            if (inRow < 0 || inRow >= count || index >= std::max(tiles, 1)) {
                plan.addIfChanged(0, left, y0, (q + 1) * tw, y1, false);
                left = (q + 1) * tw;
                continue;
            }
            const Panel& panel = tiles ? board.tiles[static_cast<size_t>(index)] : board.panel;
            const int ox = originX(grid.cellOrigin(index));
            const int lines = panel.lineCount();
            const float margin = tileContentLeft(panel.neighbourLeft);
            int right;
            if (grid.tableCount != 0) {
                right = (q + 1) * tw;
            } else if (q + 1 == count) {
                right = width;
            } else {
                const float content = lines ? tileContentRight(panel.neighbourRight) : margin + kDetailBoxWidth;
                const double end = panel.detailShift + content + double{kNeighbourMargin};
                right = ox + static_cast<int>(roundHalfAway(tw * end / kDesignTileWidth));
            }
            const bool changed = tiles && static_cast<size_t>(index) < renderer.tileStamps.size() &&
                                 renderer.tileStamps[static_cast<size_t>(index)].changed;
            if (changed) {
                plan.addIfChanged(0, left, y0, right, y1, true);
                left = right;
                continue;
            }
            auto part = [&](int base, int x0, int top, int x1, int bottom) {
                const int delay = index > 0 ? (base + index * 137) % 720 + 80 : base;
                plan.addIfChanged(delay, x0, rowY(top, q), x1, rowY(bottom, q), false);
            };
            const Metric m = panel.main;
            if (m == kFlightGrid || m == kMarineTraffic || isCatalogue(m)) {
                part(115, left, kRevealRowTop, right, kRevealRowBottom);
            } else {
                const double h = panel.detailLeft ? panel.detailShift + margin + kDetailBoxWidth + 13 : panel.detailX();
                const int split = ox + static_cast<int>(roundHalfAway((h - kNeighbourMargin) * tw / kDesignTileWidth));
                if (!lines)
                    part(115, left, kRevealRowTop, right, kRevealRowBottom);
                else if (panel.detailLeft)
                    part(115, left, kRevealRowTop, split, kRevealRowBottom);
                else
                    part(115, split, kRevealRowTop, right, kRevealRowBottom);
                static const int kLineBases[4] = {205, 425, 655, 785};
                const int sideLeft = panel.detailLeft ? split : left, sideRight = panel.detailLeft ? right : split;
                int top = kRevealRowTop;
                for (int n = 0; n < lines && n < 4; ++n) {
                    const int bottom = n == lines - 1 ? kRevealRowBottom : 181 - 21 * lines + 42 * n;
                    part(kLineBases[n], sideLeft, top, sideRight, bottom);
                    top = bottom;
                }
            }
            left = right;
        }
    }
    std::stable_sort(plan.steps.begin(), plan.steps.end(),
                     [](const RevealStep& a, const RevealStep& b) { return a.delay < b.delay; });
    return plan.steps;
}

RECT Renderer::slideSystemRows(const PanelBoard& board, const uint32_t* previousFrame, const uint32_t* newFrame,
                               float progress) {
    if (!dibPixels || !previousFrame || !newFrame) return RECT{};
    int index = -1;
    const Panel* panel = nullptr;
    if (board.tiles.empty()) {
        if (board.panel.main == kSystemInfo) {
            index = 0;
            panel = &board.panel;
        }
    } else {
        for (size_t i = 0; i < board.tiles.size(); ++i)
            if (board.tiles[i].main == kSystemInfo) {
                index = static_cast<int>(i);
                panel = &board.tiles[i];
                break;
            }
    }
    if (!panel || index >= grid.columns * grid.rows) return RECT{};
    const float d = panel->detailX();
    const uint64_t origin = grid.cellOrigin(index);
    const int ox = originX(origin), oy = originY(origin);
    const int width = surfaceWidth(), height = surfaceHeight();
    const int x0 = std::clamp(ox + designToPixels(7 + d), 0, width);
    const int x1 = std::clamp(ox + designToPixels(d + 181), 0, width);
    const int y0 = std::clamp(oy + designToPixels(99.0f), 0, height);
    const int y1 = std::clamp(oy + designToPixels(199.0f), 0, height);
    if (x1 <= x0) return RECT{};
    const int h = designToPixels(20.0f);
    const float p = std::clamp(progress, 0.0f, 1.0f);
    const int m = static_cast<int>(std::lround(h * p * p * (3 - 2 * p)));
    for (int y = y0; y < y1; ++y) {
        const uint32_t* source;
        if (m == h)
            source = newFrame + static_cast<size_t>(y) * width;
        else if (y + m < y1)
            source = previousFrame + static_cast<size_t>(y + m) * width;
        else
            source = newFrame + static_cast<size_t>(std::max(y + m - h, 0)) * width;
        std::memcpy(dibPixels + static_cast<size_t>(y) * width + x0, source + x0, static_cast<size_t>(x1 - x0) * 4);
    }
    return RECT{x0, y0, x1, y1};
}

}  // namespace hud
