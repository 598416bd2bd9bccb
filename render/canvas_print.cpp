/*
 * Routes each shape call one of two ways. With no print set it goes straight to the rasterizer;
 * with one set it folds a tag, the clip and its arguments into a running hash and adds the pixels
 * it could reach to a short list of boxes. The hash depends on order, so the same calls in the
 * same order give the same value.
 */
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "render/canvas.h"

namespace hud {

namespace {

enum class PrintedCall : uint8_t { Box = 1, Polygon, Contours, Circle, ScaledImage, State };

constexpr uint64_t kFoldMultiplier = 0x9E3779B97F4A7C15ull;

// The multiplier is odd and the shift can be undone, so two different words folded into the same
// hash never meet. Multiplying carries changes only upwards; the shift brings high bits down
// again.
inline uint64_t mix(uint64_t hash, uint64_t word) {
    hash = (hash ^ word) * kFoldMultiplier;
    return hash ^ (hash >> 29);
}

// Converting a float beyond the int range is undefined, hence the clamp. NaN passes through it, so
// boundsBox sorts that out first.
int floorPixel(float v) { return static_cast<int>(std::floor(std::clamp(v, -1e6f, 1e6f))); }
int ceilPixel(float v) { return static_cast<int>(std::ceil(std::clamp(v, -1e6f, 1e6f))); }

// The pixels a shape with these bounds can reach: its whole pixels and one more for the antialiasing.
PixelBox boundsBox(float x0, float y0, float x1, float y1) {
    if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1))
        return {-1000000, -1000000, 1000000, 1000000};
    // x from 10.2 to 20.5 gives 9 to 22.
    return {floorPixel(x0) - 1, floorPixel(y0) - 1, ceilPixel(x1) + 1, ceilPixel(y1) + 1};
}

PixelBox pointsBox(const RasterPoint* points, size_t count) {
    if (count == 0) return {};
    float x0 = points[0].x, y0 = points[0].y, x1 = x0, y1 = y0;
    for (size_t i = 1; i < count; ++i) {
        x0 = std::min(x0, points[i].x);
        x1 = std::max(x1, points[i].x);
        y0 = std::min(y0, points[i].y);
        y1 = std::max(y1, points[i].y);
    }
    // A pass of its own, because comparisons with NaN are false and min and max can drop one
    // unseen.
    for (size_t i = 0; i < count; ++i)
        if (!std::isfinite(points[i].x) || !std::isfinite(points[i].y)) return boundsBox(NAN, 0, 0, 0);
    return boundsBox(x0, y0, x1, y1);
}

PixelBox unite(const PixelBox& a, const PixelBox& b) {
    return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

// Widened before multiplying: 100000 by 100000 would overflow an int.
int64_t area(const PixelBox& box) { return int64_t{box.x1 - box.x0} * (box.y1 - box.y0); }

}  // namespace

void DrawingPrint::fold(const void* data, size_t size) {
    const auto* bytes = static_cast<const uint8_t*>(data);
    uint64_t h = hash;
    size_t i = 0;
    for (; i + 8 <= size; i += 8) {
        uint64_t word;
        std::memcpy(&word, bytes + i, 8);
        h = mix(h, word);
    }
    if (i < size) {
        // Twelve bytes make one full word, then four bytes padded with zeros. The count in the
        // unused top byte tells real trailing zeros from padding.
        uint64_t word = 0;
        std::memcpy(&word, bytes + i, size - i);
        h = mix(h, word ^ (static_cast<uint64_t>(size - i) << 56));
    }
    hash = mix(h, size);
}

void DrawingPrint::cover(const PixelBox& box, const PixelBox& clip) {
    const PixelBox reached = intersect(box, clip);
    if (reached.empty()) return;
    // The first box that overlaps takes it in. Grown boxes may come to overlap one another, but no
    // pixel is lost.
    for (PixelBox& known : reach)
        if (!intersect(known, reached).empty()) {
            known = unite(known, reached);
            return;
        }
    if (reach.size() < kMaxBoxes) {
        reach.push_back(reached);
        return;
    }
    // Full: the box joins the one it grows least.
    PixelBox* best = &reach[0];
    int64_t bestGrowth = INT64_MAX;
    for (PixelBox& known : reach) {
        // Two 10 by 10 boxes side by side with a gap of 10 unite to 30 by 10, a growth of 200.
        const int64_t growth = area(unite(known, reached)) - area(known);
        if (growth < bestGrowth) {
            bestGrowth = growth;
            best = &known;
        }
    }
    *best = unite(*best, reached);
}

// Needed by calls that fold coordinates not yet transformed, such as drawStringDirect; the shapes
// below already take frame pixels.
void Canvas::printState() {
    if (!print) return;
    print->add(PrintedCall::State);
    print->add(state.transform);
    print->add(clipBox());
}

void Canvas::fillBox(const PixelBox& clip, float x0, float y0, float x1, float y1, uint32_t colour) {
    if (!print) {
        fillBoxCoverage(target, clip, x0, y0, x1, y1, colour);
        return;
    }
    const float values[4] = {x0, y0, x1, y1};
    print->add(PrintedCall::Box);
    print->add(clip);
    print->add(values);
    print->add(colour);
    print->cover(boundsBox(x0, y0, x1, y1), clip);
}

void Canvas::fillPolygon(const PixelBox& clip, const RasterPoint* points, size_t count, uint32_t colour, bool evenOdd) {
    if (!print) {
        rasterizer.fillPolygon(target, clip, points, count, colour, evenOdd);
        return;
    }
    print->add(PrintedCall::Polygon);
    print->add(clip);
    print->add(count);
    print->fold(points, count * sizeof(RasterPoint));
    print->add(colour);
    print->add(evenOdd);
    print->cover(pointsBox(points, count), clip);
}

void Canvas::fillContours(const PixelBox& clip, const RasterPoint* points, const size_t* counts, size_t contours,
                          uint32_t colour, bool evenOdd) {
    if (!print) {
        rasterizer.fillContours(target, clip, points, counts, contours, colour, evenOdd);
        return;
    }
    size_t total = 0;
    for (size_t i = 0; i < contours; ++i) total += counts[i];
    print->add(PrintedCall::Contours);
    print->add(clip);
    print->add(contours);
    // The same seven points split 4 and 3 make another shape than 3 and 4.
    print->fold(counts, contours * sizeof(size_t));
    print->fold(points, total * sizeof(RasterPoint));
    print->add(colour);
    print->add(evenOdd);
    print->cover(pointsBox(points, total), clip);
}

void Canvas::fillCircle(const PixelBox& clip, float cx, float cy, float radius, float penWidth, bool filled,
                        uint32_t colour) {
    if (!print) {
        fillCircleCoverage(target, clip, cx, cy, radius, penWidth, filled, colour);
        return;
    }
    const float values[4] = {cx, cy, radius, penWidth};
    print->add(PrintedCall::Circle);
    print->add(clip);
    print->add(values);
    print->add(filled);
    print->add(colour);
    // A filled circle of radius 10 reaches 11; a ring with pen 4 reaches 10 + 2 + 1 = 13. A thin
    // pen counts as at least half a pixel each way.
    const float outer = radius + (filled ? 0.0f : std::max(penWidth / 2, 0.5f)) + 1;
    print->cover(boundsBox(cx - outer, cy - outer, cx + outer, cy + outer), clip);
}

void Canvas::compositeScaled(const PixelBox& clip, float x0, float y0, float x1, float y1, const uint32_t* image,
                             int imageWidth, int imageHeight) {
    if (!print) {
        compositeImageScaled(target, clip, x0, y0, x1, y1, image, imageWidth, imageHeight);
        return;
    }
    const float values[4] = {x0, y0, x1, y1};
    const int size[2] = {imageWidth, imageHeight};
    print->add(PrintedCall::ScaledImage);
    print->add(clip);
    print->add(values);
    print->add(size);
    // Folds the pixels themselves, so new content in the same buffer changes the hash. A null or
    // empty image adds only its size.
    if (image && imageWidth > 0 && imageHeight > 0)
        print->fold(image, static_cast<size_t>(imageWidth) * static_cast<size_t>(imageHeight) * 4);
    print->cover(boundsBox(x0, y0, x1, y1), clip);
}

}  // namespace hud
