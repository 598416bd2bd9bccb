#include "render/canvas.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace hud {

namespace {

size_t mixHash(size_t seed, size_t value) { return seed ^ (value + 0x9E3779B97F4A7C15ull + (seed << 6) + (seed >> 2)); }

size_t floatBits(float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return bits;
}

void prepareGraphics(Gdiplus::Graphics& g) {
    g.SetPageUnit(Gdiplus::UnitPixel);
    g.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
    g.SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAliasGridFit);
    g.SetPixelOffsetMode(Gdiplus::PixelOffsetModeHalf);
}

// Texts unused for this many frames are dropped.
constexpr uint64_t kTextImageFrames = 90;
constexpr size_t kTextImageLimit = 6000;
constexpr size_t kMeasureLimit = 20000;

}  // namespace

float Affine::lengthScale() const { return std::sqrt(std::fabs(m11 * m22 - m12 * m21)); }

void Affine::translate(float x, float y) {
    dx += m11 * x + m21 * y;
    dy += m12 * x + m22 * y;
}

void Affine::scale(float sx, float sy) {
    m11 *= sx;
    m12 *= sx;
    m21 *= sy;
    m22 *= sy;
}

void Affine::rotate(float degrees) {
    const double radians = degrees * 3.14159265358979323846 / 180.0;
    const float c = static_cast<float>(std::cos(radians)), s = static_cast<float>(std::sin(radians));
    const Affine old = *this;
    m11 = c * old.m11 + s * old.m21;
    m12 = c * old.m12 + s * old.m22;
    m21 = -s * old.m11 + c * old.m21;
    m22 = -s * old.m12 + c * old.m22;
}

size_t TextImageKeyHash::operator()(const TextImageKey& key) const {
    size_t h = std::hash<std::wstring>()(key.text);
    h = mixHash(h, reinterpret_cast<size_t>(key.font));
    h = mixHash(h, key.colour);
    h = mixHash(h, static_cast<size_t>(key.align));
    h = mixHash(h, floatBits(key.fractionX));
    h = mixHash(h, floatBits(key.fractionY));
    h = mixHash(h, floatBits(key.scale));
    h = mixHash(h, floatBits(key.width));
    return mixHash(h, floatBits(key.height));
}

size_t MeasureKeyHash::operator()(const MeasureKey& key) const {
    size_t h = std::hash<std::wstring>()(key.text);
    h = mixHash(h, reinterpret_cast<size_t>(key.font));
    h = mixHash(h, floatBits(key.scale));
    return mixHash(h, key.marquee);
}

Canvas::Canvas() = default;

Canvas::~Canvas() {
    // Graphics before the bitmaps they draw on, fonts before their families.
    graphics.reset();
    bitmap.reset();
    scratchGraphics.reset();
    scratchBitmap.reset();
    fonts.clear();
    families.clear();
}

bool Canvas::begin(uint32_t* pixels, int width, int height) {
    if (!pixels || width <= 0 || height <= 0) return false;
    if (!graphics || target.pixels != pixels || target.width != width || target.height != height) {
        graphics.reset();
        bitmap = std::make_unique<Gdiplus::Bitmap>(width, height, width * 4, PixelFormat32bppPARGB,
                                                   reinterpret_cast<BYTE*>(pixels));
        if (bitmap->GetLastStatus() != Gdiplus::Ok) {
            bitmap.reset();
            target = {};
            return false;
        }
        graphics = std::make_unique<Gdiplus::Graphics>(bitmap.get());
        if (graphics->GetLastStatus() != Gdiplus::Ok) {
            graphics.reset();
            bitmap.reset();
            target = {};
            return false;
        }
        prepareGraphics(*graphics);
        target = {pixels, width, height, width};
    }
    graphics->ResetTransform();
    graphics->ResetClip();
    state = CanvasState{};
    state.clip = {0, 0, width, height};
    stack.clear();
    gdiSynced = false;
    ++frame;
    return true;
}

void Canvas::endFrame() {
    for (auto it = textImages.begin(); it != textImages.end();) {
        const bool stale = frame - it->second.lastUsed > kTextImageFrames ||
                           (textImages.size() > kTextImageLimit && it->second.lastUsed != frame);
        it = stale ? textImages.erase(it) : std::next(it);
    }
    if (measures.size() > kMeasureLimit) measures.clear();
    for (auto it = marqueeImages.begin(); it != marqueeImages.end();)
        it = frame - it->second.lastUsed > 4 ? marqueeImages.erase(it) : std::next(it);
}

PixelBox Canvas::clipBox() const {
    PixelBox all{0, 0, target.width, target.height};
    return state.clipped ? intersect(all, state.clip) : all;
}

Gdiplus::Graphics* Canvas::gdi() {
    if (!graphics) return nullptr;
    if (!gdiSynced) {
        const Affine& t = state.transform;
        Gdiplus::Matrix matrix(t.m11, t.m12, t.m21, t.m22, t.dx, t.dy);
        graphics->SetTransform(&matrix);
        if (state.clipped) {
            graphics->ResetTransform();
            graphics->SetClip(Gdiplus::Rect(state.clip.x0, state.clip.y0, state.clip.x1 - state.clip.x0,
                                            state.clip.y1 - state.clip.y0));
            graphics->SetTransform(&matrix);
        } else {
            graphics->ResetClip();
        }
        gdiSynced = true;
    }
    return graphics.get();
}

FontHandle Canvas::font(const wchar_t* family, float size) {
    auto familyOf = [this](const wchar_t* name) -> Gdiplus::FontFamily* {
        auto it = families.find(name);
        if (it == families.end()) {
            auto created = std::make_unique<Gdiplus::FontFamily>(name);
            if (created->GetLastStatus() != Gdiplus::Ok) created.reset();
            it = families.emplace(name, std::move(created)).first;
        }
        return it->second.get();
    };
    auto fontOf = [&](const wchar_t* name) -> Gdiplus::Font* {
        auto key = std::make_pair(std::wstring(name), size);
        auto it = fonts.find(key);
        if (it == fonts.end()) {
            std::unique_ptr<Gdiplus::Font> created;
            if (Gdiplus::FontFamily* f = familyOf(name)) {
                created = std::make_unique<Gdiplus::Font>(f, size, Gdiplus::FontStyleRegular, Gdiplus::UnitPixel);
                if (created->GetLastStatus() != Gdiplus::Ok) created.reset();
            }
            it = fonts.emplace(std::move(key), std::move(created)).first;
        }
        return it->second.get();
    };
    if (Gdiplus::Font* f = fontOf(family)) return {f, family, size};
    if (Gdiplus::Font* f = fontOf(kFontFallback)) return {f, kFontFallback, size};
    return {nullptr, family, size};
}

const Gdiplus::StringFormat* Canvas::textFormat(TextAlign align) {
    auto& slot = textFormats[static_cast<int>(align)];
    if (!slot) {
        slot = std::make_unique<Gdiplus::StringFormat>(Gdiplus::StringFormat::GenericTypographic());
        slot->SetFormatFlags(Gdiplus::StringFormatFlagsNoWrap | Gdiplus::StringFormatFlagsNoClip);
        slot->SetTrimming(Gdiplus::StringTrimmingEllipsisCharacter);
        slot->SetAlignment(align == TextAlign::Centre ? Gdiplus::StringAlignmentCenter
                           : align == TextAlign::Far  ? Gdiplus::StringAlignmentFar
                                                      : Gdiplus::StringAlignmentNear);
        slot->SetLineAlignment(Gdiplus::StringAlignmentCenter);
    }
    return slot.get();
}

bool Canvas::ensureScratch(int width, int height) {
    if (scratchGraphics && width <= scratchWidth && height <= scratchHeight) return true;
    scratchGraphics.reset();
    scratchBitmap.reset();
    scratchWidth = std::max(width, scratchWidth);
    scratchHeight = std::max(height, scratchHeight);
    scratch.assign(static_cast<size_t>(scratchWidth) * scratchHeight, 0);
    scratchBitmap = std::make_unique<Gdiplus::Bitmap>(scratchWidth, scratchHeight, scratchWidth * 4,
                                                      PixelFormat32bppPARGB, reinterpret_cast<BYTE*>(scratch.data()));
    if (scratchBitmap->GetLastStatus() == Gdiplus::Ok) {
        scratchGraphics = std::make_unique<Gdiplus::Graphics>(scratchBitmap.get());
        if (scratchGraphics->GetLastStatus() == Gdiplus::Ok) {
            prepareGraphics(*scratchGraphics);
            return true;
        }
    }
    scratchGraphics.reset();
    scratchBitmap.reset();
    scratchWidth = scratchHeight = 0;
    return false;
}

float Canvas::measure(const std::wstring& text, const FontHandle& font, bool marquee) {
    if (!font.font || text.empty()) return 0;
    const float scale = state.transform.lengthScale();
    MeasureKey key{text, font.font, scale, marquee};
    auto it = measures.find(key);
    if (it != measures.end()) return it->second;
    float width = 0;
    if (ensureScratch(64, 64)) {
        Gdiplus::Matrix matrix(scale, 0, 0, scale, 0, 0);
        scratchGraphics->SetTransform(&matrix);
        Gdiplus::RectF box;
        const Gdiplus::StringFormat* format = marquee ? marqueeFormat.get() : textFormat(TextAlign::Near);
        if (marquee && !format) {
            marqueeFormat = std::make_unique<Gdiplus::StringFormat>(Gdiplus::StringFormat::GenericTypographic());
            marqueeFormat->SetFormatFlags(Gdiplus::StringFormatFlagsNoWrap);
            format = marqueeFormat.get();
        }
        if (scratchGraphics->MeasureString(text.c_str(), static_cast<INT>(text.size()), font.font,
                                           Gdiplus::PointF(0, 0), format, &box) == Gdiplus::Ok)
            width = box.Width;
    }
    measures.emplace(std::move(key), width);
    return width;
}

PixelBox Canvas::drawStringDirect(const std::wstring& text, const FontHandle& font, float x, float y, float width,
                                  float height, uint32_t colour, TextAlign align) {
    Gdiplus::Graphics* g = gdi();
    if (!g) return {};
    Gdiplus::SolidBrush brush{Gdiplus::Color(colour)};
    g->DrawString(text.c_str(), static_cast<INT>(text.size()), font.font, Gdiplus::RectF(x, y, width, height),
                  textFormat(align), &brush);
    const RasterPoint a = state.transform.apply(x, y), b = state.transform.apply(x + width, y + height);
    return {static_cast<int>(std::floor(std::min(a.x, b.x))), static_cast<int>(std::floor(std::min(a.y, b.y))),
            static_cast<int>(std::ceil(std::max(a.x, b.x))), static_cast<int>(std::ceil(std::max(a.y, b.y)))};
}

PixelBox Canvas::drawString(const std::wstring& text, const FontHandle& font, float x, float y, float width,
                            float height, uint32_t colour, TextAlign align) {
    if (text.empty() || !font.font || !target.pixels || !(colour >> 24)) return {};
    const Affine& t = state.transform;
    if (!t.uniformScale()) return drawStringDirect(text, font, x, y, width, height, colour, align);
    const float scale = t.m11;
    const float bx = scale * x + t.dx, by = scale * y + t.dy;
    const float cornerX = std::floor(bx), cornerY = std::floor(by);
    TextImageKey key{text, font.font, colour, static_cast<int>(align), bx - cornerX, by - cornerY, scale, width, height};
    auto it = textImages.find(key);
    if (it == textImages.end()) {
        const int margin = static_cast<int>(std::ceil(font.size * scale)) + 2;
        const int w = static_cast<int>(std::ceil(width * scale)) + 2 * margin + 2;
        const int h = static_cast<int>(std::ceil(height * scale)) + 2 * margin + 2;
        if (w > 8192 || h > 2048 || !ensureScratch(w, h))
            return drawStringDirect(text, font, x, y, width, height, colour, align);
        for (int row = 0; row < h; ++row)
            std::memset(scratch.data() + static_cast<size_t>(row) * scratchWidth, 0, static_cast<size_t>(w) * 4);
        Gdiplus::Graphics& g = *scratchGraphics;
        g.ResetTransform();
        g.SetClip(Gdiplus::Rect(0, 0, w, h));
        Gdiplus::Matrix matrix(scale, 0, 0, scale, margin + key.fractionX, margin + key.fractionY);
        g.SetTransform(&matrix);
        Gdiplus::SolidBrush brush{Gdiplus::Color(colour)};
        g.DrawString(text.c_str(), static_cast<INT>(text.size()), font.font, Gdiplus::RectF(0, 0, width, height),
                     textFormat(align), &brush);
        int x0 = w, y0 = h, x1 = 0, y1 = 0;
        for (int row = 0; row < h; ++row) {
            const uint32_t* line = scratch.data() + static_cast<size_t>(row) * scratchWidth;
            for (int col = 0; col < w; ++col)
                if (line[col]) {
                    x0 = std::min(x0, col);
                    x1 = std::max(x1, col + 1);
                    y0 = std::min(y0, row);
                    y1 = row + 1;
                }
        }
        TextImage image;
        if (x1 > x0) {
            image.offsetX = x0 - margin;
            image.offsetY = y0 - margin;
            image.width = x1 - x0;
            image.height = y1 - y0;
            image.pixels.resize(static_cast<size_t>(image.width) * image.height);
            for (int row = 0; row < image.height; ++row)
                std::memcpy(image.pixels.data() + static_cast<size_t>(row) * image.width,
                            scratch.data() + static_cast<size_t>(row + y0) * scratchWidth + x0,
                            static_cast<size_t>(image.width) * 4);
        }
        it = textImages.emplace(std::move(key), std::move(image)).first;
    }
    TextImage& image = it->second;
    image.lastUsed = frame;
    if (image.pixels.empty()) return {};
    const int px = static_cast<int>(cornerX) + image.offsetX, py = static_cast<int>(cornerY) + image.offsetY;
    compositeImage(target, clipBox(), px, py, image.pixels.data(), image.width, image.height);
    return {px, py, px + image.width, py + image.height};
}

}  // namespace hud
