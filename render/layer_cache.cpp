#include "render/layer_cache.h"

#include <cmath>

#include "render/canvas.h"
#include "render/painter.h"
#include "render/renderer.h"

namespace hud {

void LayerKey::addBytes(const void* data, size_t size) {
    const auto* bytes = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < size; ++i) {
        value ^= bytes[i];
        value *= 1099511628211ull;
    }
}

namespace {

void shiftTrace(TraceItem& item, float dx, float dy) {
    item.left += dx;
    item.right += dx;
    item.top += dy;
    item.bottom += dy;
    item.inkLeft += static_cast<int>(dx);
    item.inkRight += static_cast<int>(dx);
    item.inkTop += static_cast<int>(dy);
    item.inkBottom += static_cast<int>(dy);
}

}  // namespace

void drawCachedLayer(const Painter& p, uint64_t key, float x, float y, float width, float height,
                     const std::function<void()>& draw) {
    Canvas& c = p.canvas();
    const Affine& t = c.state.transform;
    if (!t.uniformScale()) {
        draw();
        return;
    }
    const RasterPoint a = t.apply(x, y), b = t.apply(x + width, y + height);
    const int x0 = static_cast<int>(std::floor(a.x)), y0 = static_cast<int>(std::floor(a.y));
    const int w = static_cast<int>(std::ceil(b.x)) - x0 + 1, h = static_cast<int>(std::ceil(b.y)) - y0 + 1;
    if (w < 1 || h < 1 || w > 8192 || h > 8192) return;
    const float fx = a.x - x0, fy = a.y - y0;
    DrawTrace* trace = p.trace();
    LayerKey full;
    full.add(key);
    full.add(trace != nullptr);
    std::vector<CachedLayer>& layers = p.renderer->layers;
    CachedLayer* layer = nullptr;
    // A layer drawn at another sub-pixel position is reused at the nearest whole pixel: a box that
    // drifts by fractions of a pixel keeps its layer (the offset stays under half a pixel).
    for (CachedLayer& l : layers)
        if (l.key == full.value && l.width == w && l.height == h && l.scale == t.m11) layer = &l;
    if (c.print) {
        // Where the layer would be composited; one not made yet is made at this position.
        if (layer) layer->lastUsed = c.frame;
        const float fractionX = layer ? layer->fractionX : fx, fractionY = layer ? layer->fractionY : fy;
        const int at = static_cast<int>(std::lround(a.x - fractionX)),
                  top = static_cast<int>(std::lround(a.y - fractionY));
        const int values[4] = {at, top, w, h};
        c.print->add(uint8_t{0x4C});
        c.print->add(c.clipBox());
        c.print->add(full.value);
        c.print->add(t.m11);
        c.print->add(values);
        c.print->cover({at, top, at + w, top + h}, c.clipBox());
        return;
    }
    if (!layer) {
        if (layers.size() < kCachedLayerSlots) {
            layers.emplace_back();
            layer = &layers.back();
        } else {
            layer = &layers[0];
            for (CachedLayer& l : layers)
                if (l.lastUsed < layer->lastUsed) layer = &l;
        }
        layer->key = full.value;
        layer->pixels.assign(static_cast<size_t>(w) * h, 0);
        layer->width = w;
        layer->height = h;
        layer->scale = t.m11;
        layer->fractionX = fx;
        layer->fractionY = fy;
        layer->x0 = x0;
        layer->y0 = y0;
        layer->trace.clear();
        const PixelTarget savedTarget = c.target;
        const CanvasState savedState = c.state;
        const size_t traced = trace ? trace->items.size() : 0;
        c.target = {layer->pixels.data(), w, h, w, nullptr, 0};
        c.state.transform.dx -= static_cast<float>(x0);
        c.state.transform.dy -= static_cast<float>(y0);
        if (c.state.clipped)
            c.state.clip = {c.state.clip.x0 - x0, c.state.clip.y0 - y0, c.state.clip.x1 - x0, c.state.clip.y1 - y0};
        const size_t depth = c.stack.size();
        draw();
        c.stack.resize(depth);
        c.target = savedTarget;
        c.state = savedState;
        c.gdiSynced = false;
        if (trace) {
            for (size_t i = traced; i < trace->items.size(); ++i) shiftTrace(trace->items[i], x0, y0);
            layer->trace.assign(trace->items.begin() + static_cast<std::ptrdiff_t>(traced), trace->items.end());
            trace->items.resize(traced);
        }
    }
    layer->lastUsed = c.frame;
    const int at = static_cast<int>(std::lround(a.x - layer->fractionX)),
              top = static_cast<int>(std::lround(a.y - layer->fractionY));
    if (trace)
        for (TraceItem item : layer->trace) {
            shiftTrace(item, static_cast<float>(at - layer->x0), static_cast<float>(top - layer->y0));
            trace->items.push_back(std::move(item));
        }
    compositeImage(c.target, c.clipBox(), at, top, layer->pixels.data(), w, h);
}

}  // namespace hud
