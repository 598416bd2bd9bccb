#pragma once
// The frame surface of the windshield and the composition of the whole board into it.
#include <windows.h>

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "core/metric.h"
#include "core/panel_types.h"
#include "render/basemap.h"
#include "render/canvas.h"
#include "render/frame_cache.h"
#include "render/layer_cache.h"

namespace hud {

struct Model;
struct Config;
struct DrawTrace;

// What one tile or strip cell showed in the last frame.
struct TileStamp {
    int kind = -1;  // a tile's main reading; a strip's code (see stripCode); -1 for a new stamp
    int y = 0;      // a tile's origin y in pixels; a strip's centre in design units
    float detailX = 0;
    bool changed = false;
};

// One rectangle of the staged reveal, in frame pixels (x1 and y1 exclusive).
struct RevealStep {
    int delay = 0;  // ms after the start of the reveal
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool fade = false;
};

// A scrolling text line rendered once per frame; its image repeats every `period` pixels.
struct MarqueeStrip {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    int period = 0;
    std::vector<uint32_t> pixels;  // period x (y1 - y0), premultiplied, rows top-down
};

struct Renderer {
    BasemapCache aircraftMap;
    BasemapCache satelliteMap;
    BasemapCache vesselMap;
    std::map<Metric, BasemapCache> scopeMaps;  // nearby scopes and the space-station view
    std::vector<CachedLayer> layers;           // unchanging parts of the maps and scopes
    std::vector<TileStamp> tileStamps;
    std::vector<TileStamp> stripStamps;
    std::vector<MarqueeStrip> marquees;
    uint64_t marqueeEpoch = 0;
    uint64_t lastScroll = 0;
    PanelGrid grid;
    int surfaceTileWidth = 0;
    HDC memoryDc = nullptr;
    HBITMAP dib = nullptr;
    HGDIOBJ firstBitmap = nullptr;
    uint32_t* dibPixels = nullptr;
    std::vector<uint16_t> haloScratch;
    // What the frame drew, for tests; null in production.
    DrawTrace* trace = nullptr;
    // Drawing state and caches of the painters.
    Canvas canvas;
    // The last frame's pixels per cell; a frame with a trace is always drawn in full.
    FrameCache frameCache;
    bool marqueesCollected = false;  // the cells' marquee strips were collected while printing them

    Renderer() = default;
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // (Re)creates the surface for the grid; false for an invalid grid or a failed creation.
    bool ensureSurface(const PanelGrid& newGrid);
    int designToPixels(float units) const;
    HDC deviceContext() const { return memoryDc; }
    uint32_t* pixels() const { return dibPixels; }
    const PanelGrid& surfaceGrid() const { return grid; }
    bool hasMarquees() const { return !marquees.empty(); }
    int surfaceWidth() const { return surfaceTileWidth * grid.columns; }
    int surfaceHeight() const;
    uint64_t framePixelCount() const;
    // Scrolls the marquee strips to `nowMs` into target (the surface when null); false when
    // nothing moved or there is nothing to scroll.
    bool paintMarquees(uint64_t nowMs, uint32_t* target);
    void copyRevealRect(const RevealStep& step, const uint32_t* newFrame);
    // Returns the rectangle it changed (empty when there is no system-information tile).
    RECT slideSystemRows(const PanelBoard& board, const uint32_t* previousFrame, const uint32_t* newFrame,
                         float progress);
};

// Composes the whole board into target (the surface when null); returns what paintMarquees returns.
bool renderFrame(Renderer& renderer, const Model& model, const Config& config, uint32_t* target = nullptr);
// The changed rectangles between the visible surface and a new frame, with staggered delays; only
// those meeting `changedOnly` when it is given (the surface shows the last frame everywhere else).
std::vector<RevealStep> planReveal(const Renderer& renderer, const PanelBoard& board, const uint32_t* newFrame,
                                   const std::vector<PixelBox>* changedOnly = nullptr);

}  // namespace hud
