#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/aprs_report.h"
#include "core/config.h"
#include "core/metric.h"
#include "core/model.h"
#include "core/panel_grid.h"
#include "core/text.h"
#include "core/translation.h"
#include "render/detail_panel.h"
#include "render/draw_trace.h"
#include "render/frame_choices.h"
#include "render/halo.h"
#include "render/painter.h"
#include "render/renderer.h"

namespace hud {

namespace {

const ReadingSlot& slotOf(const Model& model, Metric m) {
    static const ReadingSlot kEmpty;
    return m < kBuiltinCount ? model.snapshot.slots[m] : kEmpty;
}

void drawStrip(const Painter& p, StripKind kind, const Model& model, Metric catalogue, Metric graph, Metric meter) {
    switch (kind) {
        case StripKind::Alert: p.drawAlertStrip(); break;
        case StripKind::NowPlaying: p.drawNowPlayingStrip(); break;
        case StripKind::Sensors: p.drawSensorStrip(); break;
        case StripKind::Adapter: p.drawAdapterStrip(); break;
        case StripKind::Clock: p.drawClockStrip(); break;
        case StripKind::Catalogue: p.drawCatalogueStrip(catalogue); break;
        case StripKind::History: p.withSlotColors(slotOf(model, graph)).drawHistoryStrip(graph); break;
        case StripKind::Header: p.withSlotColors(slotOf(model, meter)).drawTileHeader(); break;
        case StripKind::None: break;
    }
}

// The side column beside the detail box.
struct SideColumn {
    float start = 0, width = 0, right = 0;
};

SideColumn sideColumn(const Panel& panel) {
    const float margin = tileContentLeft(panel.neighbourLeft);
    SideColumn column;
    column.start = panel.detailShift + margin + (panel.detailLeft ? 201.0f : 0.0f);
    column.width = tileContentRight(panel.neighbourRight) - margin - 201;
    column.right = column.start + column.width;
    return column;
}

// A packet report's page in the side column; false when the tile has none to show.
bool drawPacketPage(const Painter& p, const Model& model, const Config& config, const SideColumn& column) {
    auto it = model.instruments.find(kAprsTraffic);
    if (it == model.instruments.end()) return false;
    int page = -1;
    const int index = it->second.rotationIndex(model.now, &page);
    if (index < 0 || static_cast<size_t>(index) >= it->second.entries.size() || page < 0) return false;
    const ReadingEntry& entry = it->second.entries[static_cast<size_t>(index)];
    if (!entry.report) return false;
    const std::vector<std::wstring>& lines = entry.report->lines;
    const int total = static_cast<int>(lines.size());
    const int shown = std::min(total - 9 * page, 9);
    if (shown <= 0) return false;
    const float h = (shown - 1) * 13.5f, t = 140 - (h + 40) / 2;
    const float x = column.start, right = column.right;
    const bool paged = total > 9;
    p.drawText(translateToString(config, entry.report->label.c_str()), x, t, paged ? column.width - 28 : column.width,
               11, p.primary, false, kFontCaption, true, false);
    if (paged)
        p.drawText(formatWide(L"%d/%u", page + 1, static_cast<unsigned>((total + 8) / 9)), right - 28, t, 28, 9.6f,
                   kGoodColor, true, kFontMono, true, false);
    p.drawLine(x, t + 9, right, t + 9, withAlpha(p.accent, 165), 1);
    for (int k = 0; k < shown; ++k)
        p.drawText(lines[static_cast<size_t>(9 * page + k)], x, t + 20 + 13.5f * k, column.width, 11.1f, kInfoColor,
                   false, kFontMono, true, false);
    p.drawLine(x, t + 30 + h, right, t + 30 + h, withAlpha(p.accent, 105), 1);
    p.drawText(formatClock(config, entry.time), x, t + 41 + h, column.width, 10.5f, kGoodColor, false, kFontMono, false,
               false);
    const uint32_t alphas[3] = {255, 180, 105};
    for (int i = 0; i < 3; ++i) p.fillRect(right - 4 - 6.0f * i, t + 38 + h, 4, 6, withAlpha(p.primary, alphas[i]));
    return true;
}

void drawSideLines(const Painter& p, const Model& model, const Config& config, const Panel& panel) {
    const int lines = panel.lineCount();
    const SideColumn column = sideColumn(panel);
    const Metric m = panel.main;
    if (m == kAprsTraffic && lines > 0 && drawPacketPage(p, model, config, column)) return;
    float g = 144 - 21.0f * lines;
    for (Metric s : panel.sideReadings) {
        const ReadingSlot& slot = slotOf(model, s);
        const Painter ps = p.withSlotColors(slot);
        ps.drawText(slot.secondaryLabel, column.start, g + 2, column.width + 1, 11, ps.accent, false,
                    slot.noteText.empty() ? kFontCaption : kFontFallback, false, false);
        ps.drawText(slot.secondaryValue, column.start, g + 22, column.width - 29, 21, ps.primary, false, kFontCaption,
                    false, false);
        ps.drawText(slot.secondaryUnit, column.right - 31, g + 26, 31, 11, ps.primary, true, kFontMono, false, false);
        ps.drawLine(column.start, g + 35, column.right, g + 35, withAlpha(ps.accent, 110), 1);
        g += 42;
    }
    const uint32_t colour = m < kBuiltinCount && slotOf(model, m).isHigh() ? kAlertColor : p.primary;
    const bool longValues = m == kMarineTraffic || isCatalogue(m);
    for (const ReadingRow& row : panel.detailRows) {
        const std::wstring value = row.valueText(config);
        float size = 20;
        if (longValues) size = value.size() < 8 ? 20.0f : value.size() < 12 ? 15.5f : 12.0f;
        p.drawText(row.label, column.start, g + 2, column.width, 11, colour, false, kFontCaption, true, false);
        p.drawText(value, column.start, g + 22, row.unit.empty() ? column.width : column.width - 30, size, colour,
                   false, kFontCaption, true, false);
        p.drawText(row.unit, column.right - 30, g + 26, 30, 11, kInfoColor, true, kFontMono, true, false);
        p.drawLine(column.start, g + 35, column.right, g + 35, withAlpha(colour, 110), 1);
        g += 42;
    }
}

// One tile or strip cell of the frame, in drawing order.
struct FrameCell {
    const Panel* panel = nullptr;
    bool strip = false;
    bool defaultTile = false;
    int index = 0;     // a tile's place on the board; a strip's column
    int x = 0, y = 0;  // a tile's origin in pixels; a strip's top in design units
    StripKind kind = StripKind::None;
};

void drawTileCell(const Painter& base, const FrameCell& cell, const Model& model, const Config& config, int rowsInUse,
                  int tileWidth) {
    const Panel& panel = *cell.panel;
    Painter p = base;
    p.panel = &panel;
    p.originX = cell.x;
    p.originY = cell.y;
    PainterState tile(p);
    p.translate(static_cast<float>(cell.x / tileWidth * kDesignTileWidth),
                static_cast<float>(cell.y) * kDesignTileWidth / tileWidth);
    if (cell.defaultTile) {
        if (panel.meter != kNoMetric) p.withSlotColors(slotOf(model, panel.meter)).drawTileHeader();
        drawStrip(p, defaultTileStrip(model, config, panel), model, model.stripReading, panel.graph, panel.meter);
    }
    if (rowsInUse != 0) {
        const Metric m = panel.main;
        if (m < kBuiltinCount) {
            drawDetailPanel(p.withSlotColors(slotOf(model, m)), slotOf(model, m), m == kWeather);
        } else if (isCatalogue(m)) {
            Painter pc = p;
            if (catalogueTileAlerts(model, m)) pc.primary = pc.accent = kAlertColor;
            drawDetailPanel(pc, ReadingSlot{}, false);
        } else if (cell.index == 0) {
            p.drawText(waitingText(model, config), 14, 152, 292, 13, base.accent, false, kFontCaption, false, false);
        }
    }
    drawSideLines(p, model, config, panel);
}

void drawStripCell(const Painter& base, const FrameCell& cell, const Model& model, int tileWidth) {
    const Panel& strip = *cell.panel;
    Painter p = base;
    p.panel = &strip;
    p.originX = designToPixels(cell.index * kDesignTileWidth, tileWidth);
    p.originY = designToPixels(cell.y, tileWidth);
    PainterState saved(p);
    p.translate(static_cast<float>(cell.index * kDesignTileWidth), static_cast<float>(cell.y));
    drawStrip(p, cell.kind, model, strip.catalogueStrip, strip.graph, strip.meter);
}

// The cells of the frame, and what each tile and strip cell showed (for the reveal).
std::vector<FrameCell> frameCells(Renderer& renderer, const Model& model, int rowsInUse) {
    const PanelGrid& grid = renderer.grid;
    const PanelBoard& board = model.board;
    renderer.tileStamps.resize(board.tiles.size());
    renderer.stripStamps.resize(board.strips.size());
    std::vector<FrameCell> cells;
    const int tileCount = std::max<int>(1, static_cast<int>(board.tiles.size()));
    for (int j = 0; j < grid.rows * grid.columns && j < tileCount; ++j) {
        if (rowsInUse == 0 && !board.tiles.empty()) break;
        FrameCell cell;
        cell.defaultTile = board.tiles.empty();
        cell.panel = cell.defaultTile ? &board.panel : &board.tiles[static_cast<size_t>(j)];
        cell.index = j;
        const uint64_t origin = grid.cellOrigin(j);
        cell.x = originX(origin);
        cell.y = originY(origin);
        if (!cell.defaultTile) {
            TileStamp& stamp = renderer.tileStamps[static_cast<size_t>(j)];
            const int kind = static_cast<int>(cell.panel->main);
            const float detailX = cell.panel->detailX();
            const bool changed =
                stamp.kind != -1 && !(stamp.kind == kind && stamp.detailX == detailX && stamp.y == cell.y);
            stamp = {kind, cell.y, detailX, changed};
        }
        cells.push_back(cell);
    }
    const int stripCells = grid.columns * separatorCount(grid.columns, grid.rows);
    for (int k = 0; k < static_cast<int>(board.strips.size()) && k < stripCells; ++k) {
        const Panel& strip = board.strips[static_cast<size_t>(k)];
        const int c = k % grid.columns, r = k / grid.columns;
        const int centre = (grid.slotTop(r, c) + grid.cellBottom(r, c)) / 2;
        TileStamp& stamp = renderer.stripStamps[static_cast<size_t>(k)];
        const int code = stripCode(strip);
        const bool changed = stamp.kind != -1 && (stamp.kind != code || stamp.detailX != 0 || stamp.y != centre);
        stamp = {code, centre, 0, changed};
        FrameCell cell;
        cell.panel = &strip;
        cell.strip = true;
        cell.index = c;
        cell.kind = stripCellKind(strip);
        cell.y = centre - (cell.kind == StripKind::Header ? 31 : 252);
        cells.push_back(cell);
    }
    return cells;
}

void clearBox(uint32_t* pixels, int width, const PixelBox& box) {
    for (int y = box.y0; y < box.y1; ++y)
        std::memset(pixels + static_cast<size_t>(y) * width + box.x0, 0, static_cast<size_t>(box.x1 - box.x0) * 4);
}

}  // namespace

bool renderFrame(Renderer& renderer, const Model& model, const Config& config, uint32_t* target) {
    if (!target) target = renderer.pixels();
    if (!target || !renderer.pixels()) return false;
    PanelGrid& grid = renderer.grid;
    grid.fitToBoard(model, config);
    const int tileWidth = renderer.surfaceTileWidth;
    const int width = tileWidth * grid.columns, height = grid.extent();
    if (width <= 0 || height <= 0) return false;
    const size_t pixelCount = static_cast<size_t>(width) * height;
    FrameCache& cache = renderer.frameCache;
    const bool cached = cache.enabled && !renderer.trace;
    uint32_t* frame = target;
    bool resized = false;
    if (cached) {
        if (cache.width != width || cache.height != height || cache.base.size() != pixelCount) {
            resized = true;
            cache.cells.clear();
            cache.base.assign(pixelCount, 0);
            cache.work.clear();
            cache.lastTarget = nullptr;
            cache.width = width;
            cache.height = height;
        }
        frame = cache.base.data();
    } else {
        cache.cells.clear();
        cache.width = cache.height = 0;
        cache.changed = {PixelBox{0, 0, width, height}};
        cache.lastTarget = nullptr;
        cache.wroteWhole = true;
        std::memset(target, 0, pixelCount * sizeof(uint32_t));
    }
    Canvas& canvas = renderer.canvas;
    if (!canvas.begin(frame, width, height)) {
        cache.cells.clear();
        return false;
    }
    const float scale = static_cast<float>(tileWidth) / kDesignTileWidth;
    canvas.state.transform.scale(scale, scale);

    renderer.marquees.clear();
    renderer.marqueeEpoch = model.nowPlayingSince;
    const PanelBoard& board = model.board;
    const int rowsInUse = grid.rowsInUse < 0 ? grid.rows : grid.rowsInUse;
    const std::vector<FrameCell> cells = frameCells(renderer, model, rowsInUse);

    Painter base;
    base.graphics = canvas.graphics;
    base.renderer = &renderer;
    base.model = &model;
    base.config = &config;
    base.primary = primaryColorOf(config.primaryBGR);
    base.accent = accentColorOf(config.primaryBGR);
    auto drawCell = [&](const FrameCell& cell) {
        if (cell.strip)
            drawStripCell(base, cell, model, tileWidth);
        else
            drawTileCell(base, cell, model, config, rowsInUse, tileWidth);
    };
    const std::vector<PixelBox> haloBoxes = haloRectangles(grid, board);
    const int radius = haloRadius(tileWidth);

    if (!cached) {
        for (const FrameCell& cell : cells) drawCell(cell);
        canvas.endFrame();
        applyBackdropHalo(canvas.target, haloBoxes, radius, renderer.haloScratch);
        return renderer.paintMarquees(GetTickCount64(), target);
    }

    // Every cell folds what it would draw; only the cells whose print changed are drawn.
    std::vector<DrawingPrint> prints(cells.size());
    for (size_t i = 0; i < cells.size(); ++i) {
        canvas.print = &prints[i];
        drawCell(cells[i]);
    }
    canvas.print = nullptr;
    bool whole = resized || cache.cells.size() != cells.size() || cache.haloRadius != radius ||
                 cache.haloBoxes.size() != haloBoxes.size() ||
                 !std::equal(haloBoxes.begin(), haloBoxes.end(), cache.haloBoxes.begin(),
                             [](const PixelBox& a, const PixelBox& b) {
                                 return a.x0 == b.x0 && a.y0 == b.y0 && a.x1 == b.x1 && a.y1 == b.y1;
                             });
    std::vector<PixelBox> cleared;
    std::vector<bool> redraw = cellsToRedraw(whole ? std::vector<DrawingPrint>{} : cache.cells, prints, cleared);
    const PixelBox all{0, 0, width, height};
    if (!whole) {
        uint64_t clearedArea = 0;
        for (const PixelBox& box : cleared) {
            const PixelBox inside = intersect(box, all);
            if (!inside.empty()) clearedArea += static_cast<uint64_t>(inside.x1 - inside.x0) * (inside.y1 - inside.y0);
        }
        whole = static_cast<double>(clearedArea) > cache.wholeShare * static_cast<double>(pixelCount);
    }
    if (whole) {
        std::fill(redraw.begin(), redraw.end(), true);
        std::fill(cache.base.begin(), cache.base.end(), 0u);
    } else {
        for (const PixelBox& box : cleared) clearBox(frame, width, intersect(box, {0, 0, width, height}));
    }
    renderer.marqueesCollected = true;
    for (size_t i = 0; i < cells.size(); ++i) {
        if (!redraw[i]) {
            ++cache.cellsKept;
            continue;
        }
        ++cache.cellsDrawn;
        drawCell(cells[i]);
    }
    renderer.marqueesCollected = false;
    canvas.endFrame();
    cache.cells = std::move(prints);
    cache.haloBoxes = haloBoxes;
    cache.haloRadius = radius;
    cache.wholeFrame = whole;
    cache.changed = whole ? std::vector<PixelBox>{all} : disjointCover(cleared, radius, width, height);
    cache.wroteWhole = whole || !cache.targetKept || target != cache.lastTarget || target == renderer.pixels();
    // The chunks of the frame inside `reads` that can hold a pixel: where the cells reach.
    auto reachMap = [&](const std::vector<PixelBox>& reads) {
        PixelTarget map{nullptr, width, height, width, nullptr, canvas.target.touchedWords};
        cache.workTouched.assign(static_cast<size_t>(map.touchedWords) * height, 0);
        map.touched = cache.workTouched.data();
        for (const PixelBox& read : reads)
            for (const DrawingPrint& print : cache.cells)
                for (const PixelBox& reach : print.reach) {
                    const PixelBox marked = intersect(read, reach);
                    for (int y = marked.y0; y < marked.y1; ++y) markTouched(map, y, marked.x0, marked.x1);
                }
        return map.touched;
    };
    if (cache.wroteWhole) {
        // After a whole redraw the canvas's touched map holds every written pixel.
        std::memcpy(target, frame, pixelCount * sizeof(uint32_t));
        PixelTarget out = canvas.target;
        out.pixels = target;
        if (!whole) out.touched = reachMap({all});
        applyBackdropHalo(out, haloBoxes, radius, renderer.haloScratch);
        cache.written = {all};
    } else {
        // The target keeps the last frame: only the changed boxes are made again, and the last frame's
        // marquee strips (a strip that is gone leaves the frame beneath it).
        std::vector<PixelBox> boxes = cache.changed;
        boxes.insert(boxes.end(), cache.lastStrips.begin(), cache.lastStrips.end());
        boxes = disjointCover(boxes, 0, width, height);
        std::vector<PixelBox> reads;
        for (const PixelBox& box : boxes)
            reads.push_back(intersect({box.x0 - radius, box.y0 - radius, box.x1 + radius, box.y1 + radius}, all));
        if (cache.work.size() != pixelCount) cache.work.assign(pixelCount, 0);
        PixelTarget work{cache.work.data(), width, height, width, reachMap(reads), canvas.target.touchedWords};
        haloInto(frame, target, work, boxes, haloBoxes, radius, renderer.haloScratch);
        cache.written = boxes;
    }
    cache.lastTarget = target;
    const bool moved = renderer.paintMarquees(GetTickCount64(), target);
    cache.lastStrips.clear();
    for (const MarqueeStrip& strip : renderer.marquees) {
        const PixelBox box = intersect({strip.x0, strip.y0, strip.x1, strip.y1}, all);
        if (box.empty()) continue;
        cache.lastStrips.push_back(box);
        if (!cache.wroteWhole) cache.written.push_back(box);
    }
    return moved;
}

}  // namespace hud
