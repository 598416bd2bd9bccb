#pragma once
// The drawing context behind every Painter of one renderer: the target pixels wrapped for
// GDI+, the world transform and clip (kept here and handed to GDI+ only when it draws), the
// software rasterizer for shapes, and the caches that keep text off the per-frame path: fonts,
// string formats, measured widths and the rendered images of texts and marquee lines.
#include <windows.h>
#include "core/gdiplus_include.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "render/raster.h"
#include "render/text_rules.h"

namespace hud {

// x' = m11 x + m21 y + dx, y' = m12 x + m22 y + dy (GDI+ element order).
struct Affine {
    float m11 = 1, m12 = 0, m21 = 0, m22 = 1, dx = 0, dy = 0;

    RasterPoint apply(float x, float y) const { return {m11 * x + m21 * y + dx, m12 * x + m22 * y + dy}; }
    bool axisAligned() const { return m12 == 0 && m21 == 0; }
    bool uniformScale() const { return axisAligned() && m11 == m22 && m11 > 0; }
    // Pixels per unit length, the mean of the two axes.
    float lengthScale() const;
    void translate(float x, float y);
    void scale(float sx, float sy);
    void rotate(float degrees);
};

struct CanvasState {
    Affine transform;
    PixelBox clip;
    bool clipped = false;
};

// A font of one family at one size, or the fallback it resolved to.
struct FontHandle {
    Gdiplus::Font* font = nullptr;
    const wchar_t* family = nullptr;  // the family actually used
    float size = 0;
};

// A rendered text, placed relative to the whole-pixel corner of its box.
struct TextImage {
    int offsetX = 0, offsetY = 0, width = 0, height = 0;
    std::vector<uint32_t> pixels;
};

// One way a text was drawn: font, colour, alignment, the box's fractional pixel position and size.
struct TextVariant {
    const Gdiplus::Font* font = nullptr;
    uint32_t colour = 0;
    int align = 0;
    float fractionX = 0, fractionY = 0, scale = 0, width = 0, height = 0;
    uint64_t lastUsed = 0;
    TextImage image;
};

struct TextMeasure {
    const Gdiplus::Font* font = nullptr;
    float scale = 0;
    bool marquee = false;
    float width = 0;
};

// Everything cached about one text.
struct TextEntry {
    std::vector<TextVariant> variants;
    std::vector<TextMeasure> measures;
    uint64_t lastUsed = 0;
};

// The fonts of one family at the sizes asked for.
struct FontSlot {
    std::wstring name;
    std::unique_ptr<Gdiplus::FontFamily> family;                          // null when the family cannot be created
    std::vector<std::pair<float, std::unique_ptr<Gdiplus::Font>>> sizes;  // null fonts failed
};

struct MarqueeImage {
    std::vector<uint32_t> pixels;
    uint64_t lastUsed = 0;
};

// What a run of drawing calls would do, folded instead of drawn: a hash of every call (pixel
// geometry, colour, clip, text, font, image) and boxes holding every pixel the calls could reach.
struct DrawingPrint {
    static constexpr size_t kMaxBoxes = 24;
    uint64_t hash = 0xcbf29ce484222325ull;
    std::vector<PixelBox> reach;  // a box that overlaps another grows to hold both

    void fold(const void* data, size_t size);
    template <typename T>
    void add(const T& v) {
        fold(&v, sizeof v);
    }
    void add(const std::wstring& text) {
        add(text.size());
        fold(text.data(), text.size() * sizeof(wchar_t));
    }
    // Adds the box clipped to `clip` to the reach.
    void cover(const PixelBox& box, const PixelBox& clip);
};

struct Canvas {
    PixelTarget target;
    DrawingPrint* print = nullptr;          // when set, drawing folds into it and writes no pixel
    std::vector<uint64_t> touched;          // chunks written this frame, see PixelTarget
    Gdiplus::Graphics* graphics = nullptr;  // on the current target
    // The GDI+ wrappers of the last two targets (the surface and the shell's next-frame buffer).
    struct Wrapped {
        uint32_t* pixels = nullptr;
        int width = 0, height = 0;
        std::unique_ptr<Gdiplus::Bitmap> bitmap;
        std::unique_ptr<Gdiplus::Graphics> graphics;
        uint64_t lastUsed = 0;
    };
    Wrapped wrapped[2];
    CanvasState state;
    std::vector<CanvasState> stack;
    bool gdiSynced = false;
    CoverageRasterizer rasterizer;
    uint64_t frame = 0;
    uint64_t textsRendered = 0;  // texts drawn by GDI+ (not found in the cache), for the benchmark

    std::vector<FontSlot> fontSlots;
    std::unordered_map<const wchar_t*, size_t> fontSlotByName;  // by the caller's name pointer
    std::unique_ptr<Gdiplus::StringFormat> textFormats[3];
    std::unique_ptr<Gdiplus::StringFormat> marqueeFormat;
    std::unordered_map<std::wstring, TextEntry> texts;
    std::map<std::wstring, MarqueeImage> marqueeImages;

    // Scratch bitmap that texts are rendered into once.
    std::vector<uint32_t> scratch;
    int scratchWidth = 0, scratchHeight = 0;
    std::unique_ptr<Gdiplus::Bitmap> scratchBitmap;
    std::unique_ptr<Gdiplus::Graphics> scratchGraphics;

    Canvas();
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    // Wraps the target (recreating the GDI+ bitmap only when it changed) and resets the state.
    bool begin(uint32_t* pixels, int width, int height);
    // Drops cached texts that recent frames did not use.
    void endFrame();

    // The graphics with the current transform and clip applied, for drawing the kit does not do itself;
    // the whole clip counts as written.
    Gdiplus::Graphics* gdi();
    void markTouched(const PixelBox& box);
    PixelBox clipBox() const;

    // The font of the family at the size; the fallback face when the family cannot be created;
    // a null font when neither can.
    FontHandle font(const wchar_t* family, float size);
    const Gdiplus::StringFormat* textFormat(TextAlign align);
    // Unconstrained width of the text in design units under the current scale.
    float measure(const std::wstring& text, const FontHandle& font, bool marquee);

    // Draws a text in a box (design units, current transform): centre-line alignment, no wrap,
    // trimmed with an ellipsis. Returns the pixels its glyphs touched (empty when none).
    PixelBox drawString(const std::wstring& text, const FontHandle& font, float x, float y, float width, float height,
                        uint32_t colour, TextAlign align);

    // The shapes in frame pixels, clipped to `clip`: drawn into the target, or folded into `print`.
    void fillBox(const PixelBox& clip, float x0, float y0, float x1, float y1, uint32_t colour);
    void fillPolygon(const PixelBox& clip, const RasterPoint* points, size_t count, uint32_t colour, bool evenOdd);
    void fillContours(const PixelBox& clip, const RasterPoint* points, const size_t* counts, size_t contours,
                      uint32_t colour, bool evenOdd);
    void fillCircle(const PixelBox& clip, float cx, float cy, float radius, float penWidth, bool filled,
                    uint32_t colour);
    void compositeScaled(const PixelBox& clip, float x0, float y0, float x1, float y1, const uint32_t* image,
                         int imageWidth, int imageHeight);
    // Folds the current transform and clip.
    void printState();

private:
    bool ensureScratch(int width, int height);
    Gdiplus::Font* fontOf(const wchar_t* family, float size);
    TextImage renderText(const std::wstring& text, const FontHandle& font, float width, float height, uint32_t colour,
                         TextAlign align, float scale, float fractionX, float fractionY);
    // The cached image of a text drawn this way, rendered now when it is new.
    TextVariant& textVariant(const std::wstring& text, const FontHandle& font, float width, float height,
                             uint32_t colour, TextAlign align, float scale, float fractionX, float fractionY);
    PixelBox printString(const std::wstring& text, const FontHandle& font, float width, float height, uint32_t colour,
                         TextAlign align, float scale, float cornerX, float cornerY, float fractionX, float fractionY);
    PixelBox drawStringDirect(const std::wstring& text, const FontHandle& font, float x, float y, float width,
                              float height, uint32_t colour, TextAlign align);
};

}  // namespace hud
