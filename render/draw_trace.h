#pragma once
// What a frame drew, for tests that check layout without depending on font metrics.
#include <cstdint>
#include <string>
#include <vector>

#include "render/text_rules.h"

namespace hud {

enum class TraceKind { Text, Rect, Polygon, Line, Circle, Disc, Digit, Path, Image, Marquee };

struct TraceItem {
    TraceKind kind = TraceKind::Rect;
    // As the drawer gave them, in its own design units: a text's box (x, centre y, width, size),
    // a rectangle, a line's two ends (x, y)-(width, height), a circle's centre and radius (width).
    float x = 0, y = 0, width = 0, height = 0;
    uint32_t colour = 0;
    float penWidth = 0;
    // Texts and digits.
    std::wstring text;
    std::wstring family;  // the family drawn with, after the CJK and fallback rules
    float size = 0;       // the size drawn at, after shrinking
    TextAlign align = TextAlign::Near;
    bool fit = false;
    // The item's box in frame pixels.
    float left = 0, top = 0, right = 0, bottom = 0;
    // Texts: the pixels the glyphs actually touched, in frame pixels (inked false when none).
    bool inked = false;
    int inkLeft = 0, inkTop = 0, inkRight = 0, inkBottom = 0;
    // Polygons: the points in design units.
    std::vector<float> points;
};

struct DrawTrace {
    std::vector<TraceItem> items;

    const TraceItem* findText(const std::wstring& text) const {
        for (const TraceItem& item : items)
            if (item.kind == TraceKind::Text && item.text == text) return &item;
        return nullptr;
    }
    size_t count(TraceKind kind) const {
        size_t n = 0;
        for (const TraceItem& item : items) n += item.kind == kind;
        return n;
    }
};

}  // namespace hud
