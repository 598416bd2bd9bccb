#include "render/painter.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/config.h"
#include "core/model.h"
#include "render/canvas.h"
#include "render/draw_trace.h"
#include "render/renderer.h"

namespace hud {

namespace {

constexpr float kPi = 3.14159265358979323846f;

// Pixel bounds of design-space points under the transform.
void pixelBounds(const Affine& t, const float* xy, int count, TraceItem& item) {
    item.left = item.top = 1e30f;
    item.right = item.bottom = -1e30f;
    for (int i = 0; i < count; ++i) {
        const RasterPoint p = t.apply(xy[2 * i], xy[2 * i + 1]);
        item.left = std::min(item.left, p.x);
        item.right = std::max(item.right, p.x);
        item.top = std::min(item.top, p.y);
        item.bottom = std::max(item.bottom, p.y);
    }
}

TraceItem& addTrace(DrawTrace& trace, TraceKind kind, float x, float y, float width, float height, uint32_t colour) {
    TraceItem item;
    item.kind = kind;
    item.x = x;
    item.y = y;
    item.width = width;
    item.height = height;
    item.colour = colour;
    trace.items.push_back(std::move(item));
    return trace.items.back();
}

// Pixel width of a pen and the colour it is drawn in: a pen thinner than a pixel is drawn one
// pixel wide and dimmed by its width.
uint32_t thinPenColour(uint32_t colour, float& pixelWidth) {
    if (pixelWidth >= 1) return colour;
    const float strength = std::max(pixelWidth, 0.0f);
    pixelWidth = 1;
    const uint32_t alpha = static_cast<uint32_t>((colour >> 24) * strength + 0.5f);
    return withAlpha(colour, alpha);
}

// The quadrilateral of one segment of a stroke, in pixels; consistent orientation.
void segmentQuad(RasterPoint a, RasterPoint b, float half, std::vector<RasterPoint>& points,
                 std::vector<size_t>& counts) {
    const float dx = b.x - a.x, dy = b.y - a.y;
    const float length = std::sqrt(dx * dx + dy * dy);
    if (!(length > 0)) return;
    const float nx = -dy / length * half, ny = dx / length * half;
    points.push_back({a.x + nx, a.y + ny});
    points.push_back({b.x + nx, b.y + ny});
    points.push_back({b.x - nx, b.y - ny});
    points.push_back({a.x - nx, a.y - ny});
    counts.push_back(4);
}

// A disc as a polygon with the same orientation as segmentQuad's.
void discPolygon(RasterPoint c, float radius, std::vector<RasterPoint>& points, std::vector<size_t>& counts) {
    const int n = std::clamp(static_cast<int>(radius * 4), 8, 48);
    for (int i = 0; i < n; ++i) {
        const float a = -2 * kPi * i / n;
        points.push_back({c.x + radius * std::cos(a), c.y + radius * std::sin(a)});
    }
    counts.push_back(static_cast<size_t>(n));
}

void flattenCubic(const DesignPoint& p0, const DesignPoint& p1, const DesignPoint& p2, const DesignPoint& p3,
                  std::vector<DesignPoint>& out) {
    const int steps = 12;
    for (int i = 1; i <= steps; ++i) {
        const float t = static_cast<float>(i) / steps, u = 1 - t;
        const float a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
        out.push_back({a * p0.X + b * p1.X + c * p2.X + d * p3.X, a * p0.Y + b * p1.Y + c * p2.Y + d * p3.Y});
    }
}

std::vector<DesignPoint> flattenBeziers(const DesignPoint* points, int count) {
    std::vector<DesignPoint> out;
    if (count < 4) return out;
    out.push_back(points[0]);
    for (int i = 0; i + 3 < count; i += 3) flattenCubic(points[i], points[i + 1], points[i + 2], points[i + 3], out);
    return out;
}

}  // namespace

Canvas& Painter::canvas() const { return renderer->canvas; }
DrawTrace* Painter::trace() const { return renderer->trace; }
int Painter::language() const { return config ? config->language : 0; }

int Painter::designToPixels(int units) const { return hud::designToPixels(units, renderer->surfaceTileWidth); }

int Painter::save() const {
    Canvas& c = canvas();
    c.stack.push_back(c.state);
    return static_cast<int>(c.stack.size()) - 1;
}

void Painter::restore(int token) const {
    Canvas& c = canvas();
    if (token < 0 || token >= static_cast<int>(c.stack.size())) return;
    c.state = c.stack[static_cast<size_t>(token)];
    c.stack.resize(static_cast<size_t>(token));
    c.gdiSynced = false;
}

void Painter::translate(float x, float y) const {
    canvas().state.transform.translate(x, y);
    canvas().gdiSynced = false;
}

void Painter::scale(float sx, float sy) const {
    canvas().state.transform.scale(sx, sy);
    canvas().gdiSynced = false;
}

void Painter::rotate(float degrees) const {
    canvas().state.transform.rotate(degrees);
    canvas().gdiSynced = false;
}

void Painter::clipRect(float x, float y, float width, float height) const {
    Canvas& c = canvas();
    const RasterPoint a = c.state.transform.apply(x, y), b = c.state.transform.apply(x + width, y + height);
    PixelBox box{static_cast<int>(std::lround(std::min(a.x, b.x))), static_cast<int>(std::lround(std::min(a.y, b.y))),
                 static_cast<int>(std::lround(std::max(a.x, b.x))), static_cast<int>(std::lround(std::max(a.y, b.y)))};
    c.state.clip = c.state.clipped ? intersect(c.state.clip, box) : box;
    c.state.clipped = true;
    c.gdiSynced = false;
}

void Painter::fillRect(float x, float y, float width, float height, uint32_t colour) const {
    Canvas& c = canvas();
    const Affine& t = c.state.transform;
    if (DrawTrace* tr = trace()) {
        TraceItem& item = addTrace(*tr, TraceKind::Rect, x, y, width, height, colour);
        const float corners[8] = {x, y, x + width, y, x + width, y + height, x, y + height};
        pixelBounds(t, corners, 4, item);
    }
    if (!(width > 0) || !(height > 0)) return;
    if (t.axisAligned()) {
        const RasterPoint a = t.apply(x, y), b = t.apply(x + width, y + height);
        c.fillBox(c.clipBox(), std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y), colour);
        return;
    }
    const RasterPoint quad[4] = {t.apply(x, y), t.apply(x + width, y), t.apply(x + width, y + height),
                                 t.apply(x, y + height)};
    c.fillPolygon(c.clipBox(), quad, 4, colour, true);
}

void Painter::fillPolygon(const DesignPoint* points, int count, uint32_t colour) const {
    if (count < 3) return;
    Canvas& c = canvas();
    const Affine& t = c.state.transform;
    if (DrawTrace* tr = trace()) {
        TraceItem& item = addTrace(*tr, TraceKind::Polygon, 0, 0, 0, 0, colour);
        for (int i = 0; i < count; ++i) {
            item.points.push_back(points[i].X);
            item.points.push_back(points[i].Y);
        }
        pixelBounds(t, item.points.data(), count, item);
    }
    RasterPoint local[32];
    std::vector<RasterPoint> heap;
    RasterPoint* mapped = local;
    if (count > 32) {
        heap.resize(static_cast<size_t>(count));
        mapped = heap.data();
    }
    for (int i = 0; i < count; ++i) mapped[i] = t.apply(points[i].X, points[i].Y);
    c.fillPolygon(c.clipBox(), mapped, static_cast<size_t>(count), colour, true);
}

void Painter::drawLine(float x0, float y0, float x1, float y1, uint32_t colour, float penWidth) const {
    Canvas& c = canvas();
    const Affine& t = c.state.transform;
    if (DrawTrace* tr = trace()) {
        TraceItem& item = addTrace(*tr, TraceKind::Line, x0, y0, x1, y1, colour);
        item.penWidth = penWidth;
        const float ends[4] = {x0, y0, x1, y1};
        pixelBounds(t, ends, 2, item);
    }
    float width = penWidth * t.lengthScale();
    const uint32_t drawn = thinPenColour(colour, width);
    const RasterPoint a = t.apply(x0, y0), b = t.apply(x1, y1);
    const float half = width / 2;
    // Flat caps: a horizontal or vertical line is exactly a box.
    if (a.y == b.y) {
        c.fillBox(c.clipBox(), std::min(a.x, b.x), a.y - half, std::max(a.x, b.x), a.y + half, drawn);
        return;
    }
    if (a.x == b.x) {
        c.fillBox(c.clipBox(), a.x - half, std::min(a.y, b.y), a.x + half, std::max(a.y, b.y), drawn);
        return;
    }
    std::vector<RasterPoint> points;
    std::vector<size_t> counts;
    segmentQuad(a, b, half, points, counts);
    if (!points.empty()) c.fillPolygon(c.clipBox(), points.data(), points.size(), drawn, false);
}

void Painter::strokeRect(float x, float y, float width, float height, uint32_t colour, float penWidth) const {
    Canvas& c = canvas();
    const Affine& t = c.state.transform;
    if (DrawTrace* tr = trace()) {
        TraceItem& item = addTrace(*tr, TraceKind::Path, x, y, width, height, colour);
        item.penWidth = penWidth;
        const float corners[4] = {x, y, x + width, y + height};
        pixelBounds(t, corners, 2, item);
    }
    if (!t.axisAligned()) {
        const DesignPoint outline[4] = {{x, y}, {x + width, y}, {x + width, y + height}, {x, y + height}};
        DrawTrace* saved = renderer->trace;
        renderer->trace = nullptr;
        strokePolyline(outline, 4, true, colour, penWidth);
        renderer->trace = saved;
        return;
    }
    float pen = penWidth * t.lengthScale();
    const uint32_t drawn = thinPenColour(colour, pen);
    const RasterPoint a = t.apply(x, y), b = t.apply(x + width, y + height);
    const float left = std::min(a.x, b.x), right = std::max(a.x, b.x), top = std::min(a.y, b.y),
                bottom = std::max(a.y, b.y), half = pen / 2;
    const PixelBox clip = c.clipBox();
    // Four boxes that meet without overlapping, so translucent outlines stay even.
    c.fillBox(clip, left - half, top - half, right + half, top + half, drawn);
    c.fillBox(clip, left - half, bottom - half, right + half, bottom + half, drawn);
    c.fillBox(clip, left - half, top + half, left + half, bottom - half, drawn);
    c.fillBox(clip, right - half, top + half, right + half, bottom - half, drawn);
}

void Painter::strokePolyline(const DesignPoint* points, int count, bool closed, uint32_t colour, float penWidth,
                             bool round) const {
    if (count < 2) return;
    Canvas& c = canvas();
    const Affine& t = c.state.transform;
    if (DrawTrace* tr = trace()) {
        TraceItem& item = addTrace(*tr, TraceKind::Path, points[0].X, points[0].Y, 0, 0, colour);
        item.penWidth = penWidth;
        for (int i = 0; i < count; ++i) {
            item.points.push_back(points[i].X);
            item.points.push_back(points[i].Y);
        }
        pixelBounds(t, item.points.data(), count, item);
    }
    float width = penWidth * t.lengthScale();
    const uint32_t drawn = thinPenColour(colour, width);
    const float half = width / 2;
    std::vector<RasterPoint> mapped;
    mapped.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) mapped.push_back(t.apply(points[i].X, points[i].Y));
    std::vector<RasterPoint> shape;
    std::vector<size_t> counts;
    const int segments = closed ? count : count - 1;
    // Joins: a disc for round joins, else a small disc that closes the gap at each bend.
    const int first = closed || round ? 0 : 1, last = closed || round ? count : count - 1;
    const PixelBox clip = c.clipBox();
    if (drawn >> 24 == 255) {
        // Opaque: every piece on its own (overlaps do not show), each with a small box.
        for (int i = 0; i < segments; ++i) {
            shape.clear();
            counts.clear();
            segmentQuad(mapped[static_cast<size_t>(i)], mapped[static_cast<size_t>((i + 1) % count)], half, shape,
                        counts);
            if (!shape.empty()) c.fillPolygon(clip, shape.data(), shape.size(), drawn, false);
        }
        for (int i = first; i < last; ++i) {
            shape.clear();
            counts.clear();
            discPolygon(mapped[static_cast<size_t>(i)], half, shape, counts);
            c.fillPolygon(clip, shape.data(), shape.size(), drawn, false);
        }
        return;
    }
    // Translucent: one shape, so overlapping pieces are covered once.
    for (int i = 0; i < segments; ++i)
        segmentQuad(mapped[static_cast<size_t>(i)], mapped[static_cast<size_t>((i + 1) % count)], half, shape, counts);
    for (int i = first; i < last; ++i) discPolygon(mapped[static_cast<size_t>(i)], half, shape, counts);
    if (shape.empty()) return;
    c.fillContours(clip, shape.data(), counts.data(), counts.size(), drawn, false);
}

void Painter::fillBeziers(const DesignPoint* points, int count, uint32_t colour) const {
    const std::vector<DesignPoint> flat = flattenBeziers(points, count);
    if (flat.size() >= 3) fillPolygon(flat.data(), static_cast<int>(flat.size()), colour);
}

void Painter::strokeBeziers(const DesignPoint* points, int count, bool closed, uint32_t colour, float penWidth,
                            bool round) const {
    const std::vector<DesignPoint> flat = flattenBeziers(points, count);
    if (flat.size() >= 2) strokePolyline(flat.data(), static_cast<int>(flat.size()), closed, colour, penWidth, round);
}

void Painter::strokeArc(float x, float y, float width, float height, float startDegrees, float sweepDegrees,
                        uint32_t colour, float penWidth, bool round) const {
    const int steps = std::max(4, static_cast<int>(std::fabs(sweepDegrees) / 6));
    std::vector<DesignPoint> arc;
    const float cx = x + width / 2, cy = y + height / 2;
    for (int i = 0; i <= steps; ++i) {
        const float a = (startDegrees + sweepDegrees * i / steps) * kPi / 180;
        arc.push_back({cx + width / 2 * std::cos(a), cy + height / 2 * std::sin(a)});
    }
    strokePolyline(arc.data(), static_cast<int>(arc.size()), false, colour, penWidth, round);
}

void Painter::strokeCircle(float cx, float cy, float radius, uint32_t colour, float penWidth) const {
    Canvas& c = canvas();
    const Affine& t = c.state.transform;
    if (DrawTrace* tr = trace()) {
        TraceItem& item = addTrace(*tr, TraceKind::Circle, cx, cy, radius, 0, colour);
        item.penWidth = penWidth;
        const float box[4] = {cx - radius, cy - radius, cx + radius, cy + radius};
        pixelBounds(t, box, 2, item);
    }
    if (t.uniformScale()) {
        const RasterPoint centre = t.apply(cx, cy);
        c.fillCircle(c.clipBox(), centre.x, centre.y, radius * t.m11, penWidth * t.m11, false, colour);
        return;
    }
    strokeArc(cx - radius, cy - radius, 2 * radius, 2 * radius, 0, 360, colour, penWidth);
}

void Painter::fillCircle(float cx, float cy, float radius, uint32_t colour) const {
    Canvas& c = canvas();
    const Affine& t = c.state.transform;
    if (DrawTrace* tr = trace()) {
        TraceItem& item = addTrace(*tr, TraceKind::Disc, cx, cy, radius, 0, colour);
        const float box[4] = {cx - radius, cy - radius, cx + radius, cy + radius};
        pixelBounds(t, box, 2, item);
    }
    if (t.uniformScale()) {
        const RasterPoint centre = t.apply(cx, cy);
        c.fillCircle(c.clipBox(), centre.x, centre.y, radius * t.m11, 0, true, colour);
        return;
    }
    std::vector<DesignPoint> disc;
    for (int i = 0; i < 48; ++i) {
        const float a = 2 * kPi * i / 48;
        disc.push_back({cx + radius * std::cos(a), cy + radius * std::sin(a)});
    }
    fillPolygon(disc.data(), static_cast<int>(disc.size()), colour);
}

void Painter::drawText(const std::wstring& text, float x, float centreY, float width, float size, uint32_t colour,
                       bool rightAligned, const wchar_t* family, bool fit, bool centred) const {
    if (text.empty()) return;
    Canvas& c = canvas();
    const int lang = language();
    const wchar_t* face = drawTextFamily(text, family ? family : kFontFallback, lang);
    FontHandle font = c.font(face, size);
    FontHandle drawn = font;
    if (drawTextMeasures(text, fit, lang) && font.font) {
        const float measured = c.measure(text, font, false);
        if (measured > width) {
            const float floor = size * kMinimumTextShrink;
            float shrunk = shrunkTextSize(size, width, measured);
            FontHandle smaller = c.font(font.family, shrunk);
            // Hinting does not scale linearly: a text shrunk to the exact width can still be a
            // little too wide, and trimming would then cut a digit off a number.
            while (smaller.font && shrunk > floor && c.measure(text, smaller, false) > width) {
                shrunk = std::max(floor, shrunk * 0.97f);
                FontHandle next = c.font(font.family, shrunk);
                if (!next.font) break;
                smaller = next;
            }
            if (smaller.font) drawn = smaller;
        }
    }
    const TextAlign align = centred ? TextAlign::Centre : rightAligned ? TextAlign::Far : TextAlign::Near;
    const PixelBox ink = c.drawString(text, drawn, x, centreY - size, width, 2 * size, colour, align);
    if (DrawTrace* tr = trace()) {
        TraceItem& item = addTrace(*tr, TraceKind::Text, x, centreY, width, size, colour);
        item.text = text;
        item.family = drawn.family ? drawn.family : L"";
        item.size = drawn.size;
        item.align = align;
        item.fit = fit;
        const float box[4] = {x, centreY - size, x + width, centreY + size};
        pixelBounds(c.state.transform, box, 2, item);
        if (!ink.empty()) {
            const PixelBox clipped = intersect(ink, c.clipBox());
            item.inked = !clipped.empty();
            item.inkLeft = clipped.x0;
            item.inkTop = clipped.y0;
            item.inkRight = clipped.x1;
            item.inkBottom = clipped.y1;
        }
    }
}

Painter Painter::withSlotColors(const ReadingSlot& slot) const {
    Painter copy = *this;
    if (slot.isHigh()) copy.primary = copy.accent = kAlertColor;
    return copy;
}

int segmentMask(wchar_t character) {
    static const int kDigits[10] = {63, 6, 91, 79, 102, 109, 125, 7, 127, 111};
    if (character >= L'0' && character <= L'9') return kDigits[character - L'0'];
    return character == L'-' ? 64 : 0;
}

void drawSegmentDigit(const Painter& painter, wchar_t character, float x, float y, float scale) {
    static const DesignPoint kSegments[7][6] = {
        {{5, 2}, {7, 0}, {51, 0}, {53, 2}, {47, 8}, {11, 8}},
        {{56, 5}, {58, 7}, {58, 47}, {54, 51}, {50, 47}, {50, 11}},
        {{54, 55}, {58, 59}, {58, 99}, {56, 101}, {50, 95}, {50, 59}},
        {{5, 104}, {11, 98}, {47, 98}, {53, 104}, {51, 106}, {7, 106}},
        {{2, 101}, {0, 99}, {0, 59}, {4, 55}, {8, 59}, {8, 95}},
        {{0, 7}, {2, 5}, {8, 11}, {8, 47}, {4, 51}, {0, 47}},
        {{6, 53}, {10, 49}, {48, 49}, {52, 53}, {48, 57}, {10, 57}},
    };
    const int mask = segmentMask(character);
    if (DrawTrace* tr = painter.trace()) {
        TraceItem item;
        item.kind = TraceKind::Digit;
        item.x = x;
        item.y = y;
        item.width = 58 * scale;
        item.height = 106 * scale;
        item.colour = painter.primary;
        item.text.assign(1, character);
        item.size = scale;
        const float box[4] = {x, y, x + 58 * scale, y + 106 * scale};
        pixelBounds(painter.canvas().state.transform, box, 2, item);
        tr->items.push_back(std::move(item));
    }
    PainterState saved(painter);
    painter.translate(x, y);
    painter.scale(scale, scale);
    DrawTrace* trace = painter.renderer->trace;
    painter.renderer->trace = nullptr;  // the digit is one trace item
    for (int i = 0; i < 7; ++i)
        painter.fillPolygon(kSegments[i], 6, mask >> i & 1 ? painter.primary : withAlpha(painter.primary, 27));
    painter.renderer->trace = trace;
}

}  // namespace hud
