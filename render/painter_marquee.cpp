#include <cmath>
#include <cwchar>

#include "core/config.h"
#include "core/text.h"
#include "core/panel_types.h"
#include "render/canvas.h"
#include "render/draw_trace.h"
#include "render/painter.h"
#include "render/renderer.h"

namespace hud {

namespace {

// Renders the text and its dark outline into a strip of `period` x `height` pixels.
std::vector<uint32_t> renderMarqueeImage(Canvas& canvas, const std::wstring& text, const FontHandle& font,
                                         float measured, uint32_t colour, float scale, int period, int height) {
    std::vector<uint32_t> pixels(static_cast<size_t>(period) * height, 0);
    Gdiplus::Bitmap bitmap(period, height, period * 4, PixelFormat32bppPARGB, reinterpret_cast<BYTE*>(pixels.data()));
    if (bitmap.GetLastStatus() != Gdiplus::Ok) return pixels;
    Gdiplus::Graphics graphics(&bitmap);
    if (graphics.GetLastStatus() != Gdiplus::Ok) return pixels;
    graphics.SetPageUnit(Gdiplus::UnitPixel);
    graphics.SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAliasGridFit);
    graphics.ScaleTransform(scale, scale);
    canvas.measure(text, font, true);  // makes sure the marquee format exists
    const Gdiplus::StringFormat* format = canvas.marqueeFormat.get();
    Gdiplus::SolidBrush shadow{Gdiplus::Color(0xBE000000)};
    Gdiplus::SolidBrush ink{Gdiplus::Color(colour)};
    const float offsets[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    const INT length = static_cast<INT>(text.size());
    for (const auto& o : offsets)
        graphics.DrawString(text.c_str(), length, font.font, Gdiplus::RectF(o[0], o[1], measured + 12, 16), format,
                            &shadow);
    graphics.DrawString(text.c_str(), length, font.font, Gdiplus::RectF(0, 0, measured + 12, 16), format, &ink);
    return pixels;
}

}  // namespace

void Painter::drawMarqueeText(const std::wstring& text, float top, float right, float size, uint32_t colour) const {
    if (text.empty()) return;
    Canvas& c = canvas();
    const wchar_t* family = marqueeFamily(text, language());
    const FontHandle font = c.font(family, size);
    const bool created = font.font && std::wcscmp(font.family, family) == 0;
    const float measured = created ? c.measure(text, font, true) : 0;
    const float available = right - 77;
    if (!config || !config->animate || !created || measured <= available) {
        PainterState saved(*this);
        clipRect(77, top, available, 16);
        drawText(text, 77, top + 8, available, size, colour, false, family, false, false);
        return;
    }
    const float shiftedTop = panel && panel->stripOnTop ? top - 221 : top;
    const int unitsTop = static_cast<int>(std::lround(shiftedTop));
    MarqueeStrip strip;
    strip.x0 = originX + designToPixels(77);
    strip.y0 = originY + designToPixels(unitsTop);
    strip.x1 = originX + designToPixels(static_cast<int>(std::lround(right)));
    strip.y1 = originY + designToPixels(unitsTop + 16);
    strip.period = designToPixels(static_cast<int>(std::ceil(measured)) + 26);
    const int height = strip.y1 - strip.y0;
    if (strip.period <= 0 || height <= 0 || strip.x1 <= strip.x0) return;
    // A frame drawn from the prints of its cells collects the strips while it prints them.
    if (renderer->marqueesCollected && !c.print) return;
    const float scale = static_cast<float>(renderer->surfaceTileWidth) / kDesignTileWidth;
    const std::wstring key =
        formatWide(L"%ls|%g|%08x|%g|%d|%d|", font.family, size, colour, scale, strip.period, height) + text;
    if (c.print) {
        const int box[5] = {strip.x0, strip.y0, strip.x1, strip.y1, strip.period};
        c.print->add(uint8_t{0x4D});
        c.print->add(key);
        c.print->add(box);
        c.print->cover({strip.x0, strip.y0, strip.x1, strip.y1}, {strip.x0, strip.y0, strip.x1, strip.y1});
    }
    auto it = c.marqueeImages.find(key);
    if (it == c.marqueeImages.end())
        it = c.marqueeImages
                 .emplace(
                     key,
                     MarqueeImage{renderMarqueeImage(c, text, font, measured, colour, scale, strip.period, height), 0})
                 .first;
    it->second.lastUsed = c.frame;
    strip.pixels = it->second.pixels;
    if (DrawTrace* tr = trace()) {
        TraceItem item;
        item.kind = TraceKind::Marquee;
        item.text = text;
        item.family = font.family;
        item.size = size;
        item.colour = colour;
        item.x = 77;
        item.y = top;
        item.width = available;
        item.height = 16;
        item.left = static_cast<float>(strip.x0);
        item.top = static_cast<float>(strip.y0);
        item.right = static_cast<float>(strip.x1);
        item.bottom = static_cast<float>(strip.y1);
        tr->items.push_back(std::move(item));
    }
    renderer->marquees.push_back(std::move(strip));
}

}  // namespace hud
