#include <algorithm>

#include "render/canvas.h"
#include "render/draw_trace.h"
#include "render/painter.h"
#include "render/renderer.h"

namespace hud {

void Painter::drawImage(const uint32_t* pixels, int imageWidth, int imageHeight, float x, float y, float width,
                        float height) const {
    if (!pixels || imageWidth < 1 || imageHeight < 1) return;
    Canvas& c = canvas();
    const Affine& t = c.state.transform;
    const RasterPoint a = t.apply(x, y), b = t.apply(x + width, y + height);
    if (DrawTrace* tr = trace()) {
        TraceItem item;
        item.kind = TraceKind::Image;
        item.x = x;
        item.y = y;
        item.width = width;
        item.height = height;
        item.left = std::min(a.x, b.x);
        item.right = std::max(a.x, b.x);
        item.top = std::min(a.y, b.y);
        item.bottom = std::max(a.y, b.y);
        tr->items.push_back(std::move(item));
    }
    if (t.axisAligned()) {
        c.compositeScaled(c.clipBox(), std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y),
                          pixels, imageWidth, imageHeight);
        return;
    }
    if (c.print) {
        const float box[4] = {x, y, width, height};
        const int size[2] = {imageWidth, imageHeight};
        c.printState();
        c.print->add(box);
        c.print->add(size);
        c.print->fold(pixels, static_cast<size_t>(imageWidth) * static_cast<size_t>(imageHeight) * 4);
    }
    Gdiplus::Graphics* g = c.gdi();
    if (!g) return;
    Gdiplus::Bitmap bitmap(imageWidth, imageHeight, imageWidth * 4, PixelFormat32bppPARGB,
                           reinterpret_cast<BYTE*>(const_cast<uint32_t*>(pixels)));
    g->DrawImage(&bitmap, Gdiplus::RectF(x, y, width, height), 0, 0, Gdiplus::REAL(imageWidth),
                 Gdiplus::REAL(imageHeight), Gdiplus::UnitPixel);
}

}  // namespace hud
