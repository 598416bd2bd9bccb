#include "render/renderer.h"

#include "core/panel_grid.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace hud {

Renderer::~Renderer() {
    if (memoryDc) {
        if (firstBitmap) SelectObject(memoryDc, firstBitmap);
        DeleteDC(memoryDc);
    }
    if (dib) DeleteObject(dib);
}

int Renderer::designToPixels(float units) const {
    return static_cast<int>(std::lround(static_cast<double>(surfaceTileWidth) * units / kDesignTileWidth));
}

bool Renderer::paintMarquees(uint64_t nowMs, uint32_t* target) {
    if (marquees.empty() || !dibPixels) return false;
    uint64_t offset = 0;
    if (nowMs > marqueeEpoch + 1400)
        offset = ((nowMs - marqueeEpoch) * 18 - 25200) * static_cast<uint64_t>(surfaceTileWidth) / 320000;
    if (!target) {
        if (offset == lastScroll) return false;
        target = dibPixels;
    }
    lastScroll = offset;
    const size_t rowPixels = static_cast<size_t>(surfaceTileWidth) * grid.columns;
    const int height = surfaceHeight();
    for (const MarqueeStrip& strip : marquees) {
        const int w = strip.x1 - strip.x0, period = strip.period;
        if (w <= 0 || period <= 0) continue;
        const int e = static_cast<int>(offset % static_cast<uint64_t>(period));
        const int first = std::min(w, period - e);
        for (int y = strip.y0; y < strip.y1; ++y) {
            if (y < 0 || y >= height || strip.x0 < 0 || static_cast<size_t>(strip.x1) > rowPixels) continue;
            const uint32_t* source = strip.pixels.data() + static_cast<size_t>(y - strip.y0) * period;
            uint32_t* out = target + static_cast<size_t>(y) * rowPixels + strip.x0;
            std::memcpy(out, source + e, static_cast<size_t>(first) * 4);
            // The strip wraps; a destination wider than two periods keeps repeating it.
            for (int x = first; x < w;) {
                const int run = std::min(w - x, period);
                std::memcpy(out + x, source, static_cast<size_t>(run) * 4);
                x += run;
            }
        }
    }
    return true;
}

void Renderer::copyRevealRect(const RevealStep& step, const uint32_t* newFrame) {
    if (!dibPixels || !newFrame) return;
    const int width = surfaceWidth(), height = surfaceHeight();
    const int x0 = std::clamp(step.x0, 0, width), x1 = std::clamp(step.x1, 0, width);
    const int y0 = std::clamp(step.y0, 0, height), y1 = std::clamp(step.y1, 0, height);
    if (x1 <= x0) return;
    for (int y = y0; y < y1; ++y) {
        const size_t at = static_cast<size_t>(y) * width + x0;
        std::memmove(dibPixels + at, newFrame + at, static_cast<size_t>(x1 - x0) * 4);
    }
}

}  // namespace hud

namespace hud {

int Renderer::surfaceHeight() const { return dibPixels ? grid.extent() : 0; }

uint64_t Renderer::framePixelCount() const {
    return static_cast<uint64_t>(surfaceTileWidth) * static_cast<uint64_t>(grid.columns) *
           static_cast<uint64_t>(std::max(grid.extent(), 0));
}

bool Renderer::ensureSurface(const PanelGrid& newGrid) {
    if (newGrid.tileWidth < 1 || newGrid.columns < 1 || newGrid.columns > 10 || newGrid.rows < 1 || newGrid.rows > 10)
        return false;
    if (memoryDc && dibPixels && newGrid.tileWidth == surfaceTileWidth && newGrid.columns == grid.columns &&
        newGrid.rows == grid.rows) {
        grid = newGrid;
        return true;
    }
    const int width = newGrid.tileWidth * newGrid.columns, height = newGrid.extent();
    if (height < 1) return false;
    marquees.clear();
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP created = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!created || !bits) {
        if (created) DeleteObject(created);
        return false;
    }
    if (!memoryDc) {
        memoryDc = CreateCompatibleDC(nullptr);
        if (!memoryDc) {
            DeleteObject(created);
            return false;
        }
    }
    HGDIOBJ previous = SelectObject(memoryDc, created);
    if (dib)
        DeleteObject(dib);
    else
        firstBitmap = previous;
    dib = created;
    grid = newGrid;
    surfaceTileWidth = newGrid.tileWidth;
    dibPixels = static_cast<uint32_t*>(bits);
    return true;
}

}  // namespace hud
