/*
 * Draws text from cached images and keeps a GDI+ context ready for whatever else needs one. begin
 * comes first in a frame: it wraps the caller's pixels, resets transform, clip and stack, and
 * raises the frame counter that dates the caches. A string then goes through drawString and
 * textVariant to renderText, which draws it once into a scratch bitmap; later frames composite the
 * stored pixels. While print is set, the same calls fold their arguments into it and leave the
 * target unwritten. endFrame belongs after the drawing, since it evicts by last use.
 */
#include "render/canvas.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace hud {

namespace {

void prepareGraphics(Gdiplus::Graphics& g) {
    g.SetPageUnit(Gdiplus::UnitPixel);
    g.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
    // Greyscale antialiasing: ClearType needs an opaque background, and the scratch bitmap starts
    // transparent.
    g.SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAliasGridFit);
    g.SetPixelOffsetMode(Gdiplus::PixelOffsetModeHalf);
}

// Texts unused for this many frames are dropped, sooner when there are very many.
constexpr uint64_t kTextFrames = 90;
constexpr size_t kTextLimit = 6000;

}  // namespace

// The square root of the determinant: scales of 2 and 8 give 4. Rotation does not change it, and
// fabs keeps a mirrored transform positive.
float Affine::lengthScale() const { return std::sqrt(std::fabs(m11 * m22 - m12 * m21)); }

// The step is in local units, so it passes through the matrix first: under a scale of 2,
// translate(10, 0) adds 20 to dx.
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
    // The new m21 and m22 need the old m11 and m12, which are overwritten by then.
    const Affine old = *this;
    m11 = c * old.m11 + s * old.m21;
    m12 = c * old.m12 + s * old.m22;
    m21 = -s * old.m11 + c * old.m21;
    m22 = -s * old.m12 + c * old.m22;
}

Canvas::Canvas() = default;

Canvas::~Canvas() {
    // Graphics before the bitmaps they draw on, fonts before their families.
    graphics = nullptr;
    for (Wrapped& w : wrapped) {
        w.graphics.reset();
        w.bitmap.reset();
    }
    scratchGraphics.reset();
    scratchBitmap.reset();
    fontSlots.clear();
}

// The pixels are borrowed, in rows of width * 4 bytes without gaps, and must outlive the wrapper
// made over them. Bad arguments leave the previous target in place; a GDI+ failure leaves none.
bool Canvas::begin(uint32_t* pixels, int width, int height) {
    if (!pixels || width <= 0 || height <= 0) return false;
    ++frame;
    Wrapped* slot = nullptr;
    for (Wrapped& w : wrapped)
        if (w.graphics && w.pixels == pixels && w.width == width && w.height == height) slot = &w;
    if (!slot) {
        // The wrapper used longest ago makes room, so two buffers shown in turn both keep theirs;
        // an unused slot has lastUsed 0 and goes first.
        slot = wrapped[0].lastUsed <= wrapped[1].lastUsed ? &wrapped[0] : &wrapped[1];
        // Cleared before the Graphics it may point to is destroyed. That Graphics in turn goes
        // before the bitmap it draws on is replaced.
        if (graphics == slot->graphics.get()) graphics = nullptr;
        slot->graphics.reset();
        slot->bitmap = std::make_unique<Gdiplus::Bitmap>(width, height, width * 4, PixelFormat32bppPARGB,
                                                         reinterpret_cast<BYTE*>(pixels));
        if (slot->bitmap->GetLastStatus() == Gdiplus::Ok) {
            slot->graphics = std::make_unique<Gdiplus::Graphics>(slot->bitmap.get());
            if (slot->graphics->GetLastStatus() != Gdiplus::Ok) slot->graphics.reset();
        }
        // A failed slot returns to its defaults: without graphics it cannot match, and lastUsed 0
        // has it replaced before a live one. The empty target makes drawString return early.
        if (!slot->graphics) {
            slot->bitmap.reset();
            *slot = Wrapped{};
            graphics = nullptr;
            target = {};
            return false;
        }
        prepareGraphics(*slot->graphics);
        slot->pixels = pixels;
        slot->width = width;
        slot->height = height;
    }
    slot->lastUsed = frame;
    graphics = slot->graphics.get();
    target = {pixels, width, height, width, nullptr, 0};
    // One bit for each chunk of kTouchedChunk pixels, 64 to a word, rounded up: a row one pixel
    // wider than 64 chunks takes two words.
    target.touchedWords = (width + 64 * kTouchedChunk - 1) / (64 * kTouchedChunk);
    touched.assign(static_cast<size_t>(target.touchedWords) * height, 0);
    target.touched = touched.data();
    graphics->ResetTransform();
    graphics->ResetClip();
    state = CanvasState{};
    state.clip = {0, 0, width, height};
    stack.clear();
    gdiSynced = false;
    return true;
}

// An entry last used in frame 10 survives frame 100 and goes in frame 101. crowded is settled
// before the loop, so one string over the limit drops every string not used this frame, not just
// the surplus.
void Canvas::endFrame() {
    const bool crowded = texts.size() > kTextLimit;
    for (auto it = texts.begin(); it != texts.end();) {
        TextEntry& entry = it->second;
        if (frame - entry.lastUsed > kTextFrames || (crowded && entry.lastUsed != frame)) {
            it = texts.erase(it);
            continue;
        }
        std::erase_if(entry.variants, [this](const TextVariant& v) { return frame - v.lastUsed > kTextFrames; });
        ++it;
    }
    for (auto it = marqueeImages.begin(); it != marqueeImages.end();)
        it = frame - it->second.lastUsed > 4 ? marqueeImages.erase(it) : std::next(it);
}

PixelBox Canvas::clipBox() const {
    PixelBox all{0, 0, target.width, target.height};
    return state.clipped ? intersect(all, state.clip) : all;
}

void Canvas::markTouched(const PixelBox& box) {
    const PixelBox clipped = intersect(box, {0, 0, target.width, target.height});
    for (int y = clipped.y0; y < clipped.y1; ++y) hud::markTouched(target, y, clipped.x0, clipped.x1);
}

Gdiplus::Graphics* Canvas::gdi() {
    if (print) {
        // What the caller would draw is unknown here, so the whole clip counts as reached. Callers
        // must take null as nothing to draw.
        print->cover(clipBox(), clipBox());
        return nullptr;
    }
    if (!graphics) return nullptr;
    markTouched(clipBox());
    // Whoever changes state.transform or state.clip has to clear gdiSynced, or GDI+ goes on with
    // the old values.
    if (!gdiSynced) {
        const Affine& t = state.transform;
        Gdiplus::Matrix matrix(t.m11, t.m12, t.m21, t.m22, t.dx, t.dy);
        graphics->SetTransform(&matrix);
        if (state.clipped) {
            // SetClip reads its rectangle through the current transform, while state.clip is in
            // frame pixels; the identity passes it unchanged, and the real transform follows.
            graphics->ResetTransform();
            graphics->SetClip(Gdiplus::Rect(state.clip.x0, state.clip.y0, state.clip.x1 - state.clip.x0,
                                            state.clip.y1 - state.clip.y0));
            graphics->SetTransform(&matrix);
        } else {
            graphics->ResetClip();
        }
        gdiSynced = true;
    }
    return graphics;
}

// Looks up the name pointer first and the text second, so equal names at different addresses share
// a slot. A pointer must go on meaning the same name, since a known one is not compared again.
// Fonts live as long as their slots, so the text caches can use font addresses as keys.
Gdiplus::Font* Canvas::fontOf(const wchar_t* family, float size) {
    size_t index;
    auto known = fontSlotByName.find(family);
    if (known != fontSlotByName.end()) {
        index = known->second;
    } else {
        auto same = std::find_if(fontSlots.begin(), fontSlots.end(),
                                 [family](const FontSlot& slot) { return slot.name == family; });
        if (same == fontSlots.end()) {
            FontSlot slot;
            slot.name = family;
            slot.family = std::make_unique<Gdiplus::FontFamily>(family);
            if (slot.family->GetLastStatus() != Gdiplus::Ok) slot.family.reset();
            fontSlots.push_back(std::move(slot));
            same = fontSlots.end() - 1;
        }
        index = static_cast<size_t>(same - fontSlots.begin());
        fontSlotByName.emplace(family, index);
    }
    FontSlot& slot = fontSlots[index];
    // Sizes match exactly; a null found here is a font that failed before and is not tried again.
    for (auto& [slotSize, font] : slot.sizes)
        if (slotSize == size) return font.get();
    std::unique_ptr<Gdiplus::Font> created;
    if (slot.family) {
        created =
            std::make_unique<Gdiplus::Font>(slot.family.get(), size, Gdiplus::FontStyleRegular, Gdiplus::UnitPixel);
        if (created->GetLastStatus() != Gdiplus::Ok) created.reset();
    }
    slot.sizes.emplace_back(size, std::move(created));
    return slot.sizes.back().second.get();
}

FontHandle Canvas::font(const wchar_t* family, float size) {
    if (Gdiplus::Font* f = fontOf(family, size)) return {f, family, size};
    if (Gdiplus::Font* f = fontOf(kFontFallback, size)) return {f, kFontFallback, size};
    return {nullptr, family, size};
}

const Gdiplus::StringFormat* Canvas::textFormat(TextAlign align) {
    auto& slot = textFormats[static_cast<int>(align)];
    if (!slot) {
        slot = std::make_unique<Gdiplus::StringFormat>(Gdiplus::StringFormat::GenericTypographic());
        // NoClip lets glyphs overhang the box, and the margin in renderText makes room for that
        // ink.
        slot->SetFormatFlags(Gdiplus::StringFormatFlagsNoWrap | Gdiplus::StringFormatFlagsNoClip);
        slot->SetTrimming(Gdiplus::StringTrimmingEllipsisCharacter);
        slot->SetAlignment(align == TextAlign::Centre ? Gdiplus::StringAlignmentCenter
                           : align == TextAlign::Far  ? Gdiplus::StringAlignmentFar
                                                      : Gdiplus::StringAlignmentNear);
        slot->SetLineAlignment(Gdiplus::StringAlignmentCenter);
    }
    return slot.get();
}

// Grows each side on its own and does not shrink: 64 by 64, then a request for 300 by 40, gives
// 300 by 64. A scratch that is large enough keeps its old pixels, so users clear what they need.
bool Canvas::ensureScratch(int width, int height) {
    if (scratchGraphics && width <= scratchWidth && height <= scratchHeight) return true;
    // Both go before assign, because the bitmap points into the vector's storage.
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

// Widths are cached by font, scale and marquee, because grid-fitted glyphs do not widen in exact
// proportion to the scale. Rotation and offset play no part.
float Canvas::measure(const std::wstring& text, const FontHandle& font, bool marquee) {
    if (!font.font || text.empty()) return 0;
    const float scale = state.transform.lengthScale();
    TextEntry& entry = texts[text];
    entry.lastUsed = frame;
    for (const TextMeasure& m : entry.measures)
        if (m.font == font.font && m.scale == scale && m.marquee == marquee) return m.width;
    float width = 0;
    if (ensureScratch(64, 64)) {
        Gdiplus::Matrix matrix(scale, 0, 0, scale, 0, 0);
        scratchGraphics->SetTransform(&matrix);
        if (marquee && !marqueeFormat) {
            marqueeFormat = std::make_unique<Gdiplus::StringFormat>(Gdiplus::StringFormat::GenericTypographic());
            marqueeFormat->SetFormatFlags(Gdiplus::StringFormatFlagsNoWrap);
            marqueeFormat->SetLineAlignment(Gdiplus::StringAlignmentCenter);
        }
        const Gdiplus::StringFormat* format = marquee ? marqueeFormat.get() : textFormat(TextAlign::Near);
        Gdiplus::RectF box;
        if (scratchGraphics->MeasureString(text.c_str(), static_cast<INT>(text.size()), font.font,
                                           Gdiplus::PointF(0, 0), format, &box) == Gdiplus::Ok)
            width = box.Width;
    }
    entry.measures.push_back({font.font, scale, marquee, width});
    return width;
}

// Takes the texts whose transform is not a plain positive uniform scale; GDI+ draws them anew at
// each call. In a print the arguments are folded here, gdi covers the clip and returns null, and
// the result is empty.
PixelBox Canvas::drawStringDirect(const std::wstring& text, const FontHandle& font, float x, float y, float width,
                                  float height, uint32_t colour, TextAlign align) {
    if (print) {
        const float box[4] = {x, y, width, height};
        printState();
        print->add(text);
        print->add(font.font);
        print->add(box);
        print->add(colour);
        print->add(align);
    }
    Gdiplus::Graphics* g = gdi();
    if (!g) return {};
    Gdiplus::SolidBrush brush{Gdiplus::Color(colour)};
    g->DrawString(text.c_str(), static_cast<INT>(text.size()), font.font, Gdiplus::RectF(x, y, width, height),
                  textFormat(align), &brush);
    const RasterPoint a = state.transform.apply(x, y), b = state.transform.apply(x + width, y + height);
    return intersect(
        clipBox(), {static_cast<int>(std::floor(std::min(a.x, b.x))), static_cast<int>(std::floor(std::min(a.y, b.y))),
                    static_cast<int>(std::ceil(std::max(a.x, b.x))), static_cast<int>(std::ceil(std::max(a.y, b.y)))});
}

TextImage Canvas::renderText(const std::wstring& text, const FontHandle& font, float width, float height,
                             uint32_t colour, TextAlign align, float scale, float fractionX, float fractionY) {
    TextImage image;
    ++textsRendered;
    // The margin leaves one font size on each side for overhanging ink. A box of 100 by 20 with a
    // 16 unit font at scale 1.5 has margin 26, w = 150 + 52 + 2 = 204 and h = 30 + 52 + 2 = 84.
    const int margin = static_cast<int>(std::ceil(font.size * scale)) + 2;
    const int w = static_cast<int>(std::ceil(width * scale)) + 2 * margin + 2;
    const int h = static_cast<int>(std::ceil(height * scale)) + 2 * margin + 2;
    if (w > 8192 || h > 2048 || !ensureScratch(w, h)) return image;
    for (int row = 0; row < h; ++row)
        std::memset(scratch.data() + static_cast<size_t>(row) * scratchWidth, 0, static_cast<size_t>(w) * 4);
    Gdiplus::Graphics& g = *scratchGraphics;
    g.ResetTransform();
    g.SetClip(Gdiplus::Rect(0, 0, w, h));
    Gdiplus::Matrix matrix(scale, 0, 0, scale, margin + fractionX, margin + fractionY);
    g.SetTransform(&matrix);
    Gdiplus::SolidBrush brush{Gdiplus::Color(colour)};
    g.DrawString(text.c_str(), static_cast<INT>(text.size()), font.font, Gdiplus::RectF(0, 0, width, height),
                 textFormat(align), &brush);
    // Starts inside out, so a text without ink, such as one of spaces, ends with x1 <= x0 and an
    // empty image.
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
    if (x1 <= x0) return image;
    // Ink starting at column 28 with margin 26 gives offset 2; ink left of the box gives a
    // negative offset.
    image.offsetX = x0 - margin;
    image.offsetY = y0 - margin;
    image.width = x1 - x0;
    image.height = y1 - y0;
    image.pixels.resize(static_cast<size_t>(image.width) * image.height);
    for (int row = 0; row < image.height; ++row)
        std::memcpy(image.pixels.data() + static_cast<size_t>(row) * image.width,
                    scratch.data() + static_cast<size_t>(row + y0) * scratchWidth + x0,
                    static_cast<size_t>(image.width) * 4);
    return image;
}

// The reference holds until the next variant of the same text is added or endFrame runs. Floats
// are compared exactly: a text moved by whole pixels finds its image, one at a new fraction gets
// another.
TextVariant& Canvas::textVariant(const std::wstring& text, const FontHandle& font, float width, float height,
                                 uint32_t colour, TextAlign align, float scale, float fractionX, float fractionY) {
    TextEntry& entry = texts[text];
    entry.lastUsed = frame;
    TextVariant* variant = nullptr;
    for (TextVariant& v : entry.variants)
        if (v.font == font.font && v.colour == colour && v.align == static_cast<int>(align) &&
            v.fractionX == fractionX && v.fractionY == fractionY && v.scale == scale && v.width == width &&
            v.height == height) {
            variant = &v;
            break;
        }
    if (!variant) {
        TextVariant v{font.font, colour, static_cast<int>(align), fractionX, fractionY, scale, width, height, 0, {}};
        // Empty images are stored as well, so blank text is not rendered every frame.
        v.image = renderText(text, font, width, height, colour, align, scale, fractionX, fractionY);
        entry.variants.push_back(std::move(v));
        variant = &entry.variants.back();
    }
    variant->lastUsed = frame;
    return *variant;
}

PixelBox Canvas::drawString(const std::wstring& text, const FontHandle& font, float x, float y, float width,
                            float height, uint32_t colour, TextAlign align) {
    if (text.empty() || !font.font || !target.pixels || !(colour >> 24)) return {};
    const Affine& t = state.transform;
    if (!t.uniformScale()) return drawStringDirect(text, font, x, y, width, height, colour, align);
    const float scale = t.m11;
    const float bx = scale * x + t.dx, by = scale * y + t.dy;
    // floor keeps the fraction from 0 to 1 left of the origin too: 5.125 splits into 5 and 0.125,
    // -0.25 into -1 and 0.75.
    const float cornerX = std::floor(bx), cornerY = std::floor(by);
    const float fractionX = bx - cornerX, fractionY = by - cornerY;
    if (print)
        return printString(text, font, width, height, colour, align, scale, cornerX, cornerY, fractionX, fractionY);
    const TextVariant& variant = textVariant(text, font, width, height, colour, align, scale, fractionX, fractionY);
    const TextImage& image = variant.image;
    if (image.pixels.empty()) return {};
    const int px = static_cast<int>(cornerX) + image.offsetX, py = static_cast<int>(cornerY) + image.offsetY;
    compositeImage(target, clipBox(), px, py, image.pixels.data(), image.width, image.height);
    return {px, py, px + image.width, py + image.height};
}

PixelBox Canvas::printString(const std::wstring& text, const FontHandle& font, float width, float height,
                             uint32_t colour, TextAlign align, float scale, float cornerX, float cornerY,
                             float fractionX, float fractionY) {
    // The text's image is made here when it is new (its cell is then drawn again and needs it): its ink
    // is where the text reaches.
    const TextVariant& variant = textVariant(text, font, width, height, colour, align, scale, fractionX, fractionY);
    const float values[6] = {cornerX, cornerY, fractionX, fractionY, width, height};
    // A tag outside the values of PrintedCall, which run from 1 to 6.
    print->add(uint8_t{0x54});
    print->add(clipBox());
    print->add(text);
    print->add(font.font);
    print->add(values);
    print->add(scale);
    print->add(colour);
    print->add(align);
    const TextImage& image = variant.image;
    const int x0 = static_cast<int>(cornerX) + image.offsetX, y0 = static_cast<int>(cornerY) + image.offsetY;
    if (!image.pixels.empty()) print->cover({x0, y0, x0 + image.width, y0 + image.height}, clipBox());
    return {};
}

}  // namespace hud
