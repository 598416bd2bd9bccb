#include "render/raster.h"

#include <algorithm>
#include <cmath>

#include "render/blend_rows.h"

namespace hud {

namespace {

inline uint32_t div255(uint32_t x) { return (x + 128 + ((x + 128) >> 8)) >> 8; }

// The box of pixels a float span touches.
inline int floorInt(float v) { return static_cast<int>(std::floor(v)); }
inline int ceilInt(float v) { return static_cast<int>(std::ceil(v)); }

}  // namespace

PixelBox intersect(const PixelBox& a, const PixelBox& b) {
    return {std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}

uint32_t blendOver(uint32_t destination, uint32_t colour, uint32_t coverage) {
    const uint32_t a = div255((colour >> 24) * coverage);
    if (!a) return destination;
    const uint32_t inverse = 255 - a;
    const uint32_t r = div255((colour >> 16 & 0xFF) * a) + div255((destination >> 16 & 0xFF) * inverse);
    const uint32_t g = div255((colour >> 8 & 0xFF) * a) + div255((destination >> 8 & 0xFF) * inverse);
    const uint32_t b = div255((colour & 0xFF) * a) + div255((destination & 0xFF) * inverse);
    const uint32_t da = a + div255((destination >> 24) * inverse);
    return std::min(da, 255u) << 24 | std::min(r, 255u) << 16 | std::min(g, 255u) << 8 | std::min(b, 255u);
}

uint32_t compositeOver(uint32_t destination, uint32_t source) {
    const uint32_t a = source >> 24;
    if (a == 255) return source;
    if (!source) return destination;
    const uint32_t inverse = 255 - a;
    const uint32_t r = (source >> 16 & 0xFF) + div255((destination >> 16 & 0xFF) * inverse);
    const uint32_t g = (source >> 8 & 0xFF) + div255((destination >> 8 & 0xFF) * inverse);
    const uint32_t b = (source & 0xFF) + div255((destination & 0xFF) * inverse);
    const uint32_t da = a + div255((destination >> 24) * inverse);
    return std::min(da, 255u) << 24 | std::min(r, 255u) << 16 | std::min(g, 255u) << 8 | std::min(b, 255u);
}

void fillBoxCoverage(const PixelTarget& target, const PixelBox& clip, float x0, float y0, float x1, float y1,
                     uint32_t colour) {
    if (!(x1 > x0) || !(y1 > y0) || !(colour >> 24)) return;
    PixelBox box = intersect(clip, {0, 0, target.width, target.height});
    box = intersect(box, {floorInt(std::max(x0, -1e6f)), floorInt(std::max(y0, -1e6f)), ceilInt(std::min(x1, 1e6f)),
                          ceilInt(std::min(y1, 1e6f))});
    if (box.empty()) return;
    const int w = box.x1 - box.x0;
    std::vector<float> columns(static_cast<size_t>(w));
    for (int x = box.x0; x < box.x1; ++x)
        columns[static_cast<size_t>(x - box.x0)] =
            std::max(0.0f, std::min(x1, x + 1.0f) - std::max(x0, static_cast<float>(x)));
    std::vector<uint8_t> cover(static_cast<size_t>(w));
    for (int y = box.y0; y < box.y1; ++y) {
        const float cy = std::min(y1, y + 1.0f) - std::max(y0, static_cast<float>(y));
        if (cy <= 0) continue;
        for (int i = 0; i < w; ++i) {
            const float c = columns[static_cast<size_t>(i)] * cy;
            cover[static_cast<size_t>(i)] = c >= 1 ? 255 : static_cast<uint8_t>(c * 255 + 0.5f);
        }
        blendColourRow(target.pixels + static_cast<size_t>(y) * target.stride + box.x0, cover.data(), w, colour);
        markTouched(target, y, box.x0, box.x1);
    }
}

void CoverageRasterizer::addEdge(float x0, float y0, float x1, float y1) {
    if (y0 == y1) return;
    float dir = 1;
    if (y0 > y1) {
        std::swap(x0, x1);
        std::swap(y0, y1);
        dir = -1;
    }
    const float ystart = std::max(y0, 0.0f), yend = std::min(y1, static_cast<float>(height));
    if (ystart >= yend) return;
    const float dxdy = (x1 - x0) / (y1 - y0);
    float x = x0 + (ystart - y0) * dxdy;
    const int rowBegin = floorInt(ystart), rowEnd = ceilInt(yend);
    for (int y = rowBegin; y < rowEnd; ++y) {
        const float dy = std::min(static_cast<float>(y + 1), yend) - std::max(static_cast<float>(y), ystart);
        float xnext = x + dxdy * dy;
        xnext = std::clamp(xnext, 0.0f, static_cast<float>(width));
        const float d = dy * dir;
        const float xa = std::min(x, xnext), xb = std::max(x, xnext);
        const int xai = std::clamp(floorInt(xa), 0, width);
        const int xbi = std::clamp(ceilInt(xb), 0, width + 1);
        float* row = accumulation.data() + static_cast<size_t>(y) * stride;
        rowFirst[static_cast<size_t>(y)] = std::min(rowFirst[static_cast<size_t>(y)], xai);
        rowLast[static_cast<size_t>(y)] = std::max(rowLast[static_cast<size_t>(y)], std::max(xbi, xai + 1));
        if (xbi <= xai + 1) {
            const float xmf = 0.5f * (x + xnext) - xai;
            row[xai] += d - d * xmf;
            row[xai + 1] += d * xmf;
        } else {
            const float s = 1.0f / (xb - xa);
            const float x0f = xa - xai;
            const float a0 = 0.5f * s * (1 - x0f) * (1 - x0f);
            const float x1f = xb - xbi + 1;
            const float am = 0.5f * s * x1f * x1f;
            row[xai] += d * a0;
            if (xbi == xai + 2) {
                row[xai + 1] += d * (1 - a0 - am);
            } else {
                const float a1 = s * (1.5f - x0f);
                row[xai + 1] += d * (a1 - a0);
                for (int xi = xai + 2; xi < xbi - 1; ++xi) row[xi] += d * s;
                const float a2 = a1 + (xbi - xai - 3) * s;
                row[xbi - 1] += d * (1 - a2 - am);
            }
            row[xbi] += d * am;
        }
        x = xnext;
    }
}

// Splits an edge at the box's left and right sides; outside pieces run along the side, which
// keeps the coverage inside exact.
void CoverageRasterizer::addClippedEdge(float x0, float y0, float x1, float y1) {
    const float w = static_cast<float>(width);
    float cuts[4] = {0, 1, 1, 1};
    int n = 1;
    if (x0 != x1) {
        for (float edge : {0.0f, w}) {
            const float t = (edge - x0) / (x1 - x0);
            if (t > 0 && t < 1) cuts[n++] = t;
        }
    }
    if (n == 3 && cuts[1] > cuts[2]) std::swap(cuts[1], cuts[2]);
    cuts[n++] = 1;
    float px = x0, py = y0;
    for (int i = 1; i < n; ++i) {
        const float t = cuts[i];
        const float qx = t >= 1 ? x1 : x0 + (x1 - x0) * t;
        const float qy = t >= 1 ? y1 : y0 + (y1 - y0) * t;
        addEdge(std::clamp(px, 0.0f, w), py, std::clamp(qx, 0.0f, w), qy);
        px = qx;
        py = qy;
    }
}

void CoverageRasterizer::fillPolygon(const PixelTarget& target, const PixelBox& clip, const RasterPoint* points,
                                     size_t count, uint32_t colour, bool evenOdd) {
    fillContours(target, clip, points, &count, 1, colour, evenOdd);
}

void CoverageRasterizer::fillContours(const PixelTarget& target, const PixelBox& clip, const RasterPoint* points,
                                      const size_t* counts, size_t contours, uint32_t colour, bool evenOdd) {
    if (!(colour >> 24) || !contours) return;
    size_t total = 0;
    for (size_t i = 0; i < contours; ++i) total += counts[i];
    if (total < 3) return;
    float minX = points[0].x, maxX = minX, minY = points[0].y, maxY = minY;
    for (size_t i = 1; i < total; ++i) {
        minX = std::min(minX, points[i].x);
        maxX = std::max(maxX, points[i].x);
        minY = std::min(minY, points[i].y);
        maxY = std::max(maxY, points[i].y);
    }
    if (!std::isfinite(minX) || !std::isfinite(maxX) || !std::isfinite(minY) || !std::isfinite(maxY)) return;
    PixelBox box = intersect(clip, {0, 0, target.width, target.height});
    box = intersect(box, {floorInt(std::max(minX, -1e6f)), floorInt(std::max(minY, -1e6f)),
                          ceilInt(std::min(maxX, 1e6f)), ceilInt(std::min(maxY, 1e6f))});
    if (box.empty()) return;
    originX = box.x0;
    originY = box.y0;
    width = box.x1 - box.x0;
    height = box.y1 - box.y0;
    stride = width + 2;
    // Only the cells the edges touch are read and cleared again, so a thin shape costs its
    // outline, not its bounding box.
    if (accumulation.size() < static_cast<size_t>(stride) * height)
        accumulation.resize(static_cast<size_t>(stride) * height, 0.0f);
    coverage.resize(static_cast<size_t>(width));
    rowFirst.assign(static_cast<size_t>(height), stride);
    rowLast.assign(static_cast<size_t>(height), -1);
    size_t start = 0;
    for (size_t k = 0; k < contours; ++k) {
        const size_t n = counts[k];
        for (size_t i = 0; i < n && n >= 2; ++i) {
            const RasterPoint& a = points[start + i];
            const RasterPoint& b = points[start + (i + 1) % n];
            addClippedEdge(a.x - originX, a.y - originY, b.x - originX, b.y - originY);
        }
        start += n;
    }
    for (int y = 0; y < height; ++y) {
        float* row = accumulation.data() + static_cast<size_t>(y) * stride;
        const int first = rowFirst[static_cast<size_t>(y)], last = rowLast[static_cast<size_t>(y)];
        if (last < first) continue;
        // Past the last touched cell the running sum of a closed outline is back to zero.
        const int end = std::min(last + 1, width);
        float sum = 0;
        bool any = false;
        for (int x = first; x < end; ++x) {
            sum += row[x];
            float c = std::fabs(sum);
            if (c > 1) {
                if (evenOdd) {
                    c -= 2 * std::floor(c / 2);
                    if (c > 1) c = 2 - c;
                } else {
                    c = 1;
                }
            }
            const uint8_t v = static_cast<uint8_t>(c * 255 + 0.5f);
            coverage[static_cast<size_t>(x)] = v;
            any |= v != 0;
        }
        std::fill(row + first, row + last + 1, 0.0f);
        if (any) {
            blendColourRow(target.pixels + static_cast<size_t>(y + originY) * target.stride + originX + first,
                     coverage.data() + first, end - first, colour);
            markTouched(target, y + originY, originX + first, originX + end);
        }
    }
}

void fillCircleCoverage(const PixelTarget& target, const PixelBox& clip, float cx, float cy, float radius,
                        float penWidth, bool filled, uint32_t colour) {
    if (!(radius >= 0) || !(colour >> 24) || !std::isfinite(cx) || !std::isfinite(cy) || !std::isfinite(radius) ||
        !std::isfinite(penWidth))
        return;
    float half = filled ? 0 : std::max(penWidth, 0.0f) / 2;
    // A hairline ring is drawn one pixel wide and dimmed by its width.
    float strength = 1;
    if (!filled && half < 0.5f) {
        strength = std::max(penWidth, 0.0f);
        half = 0.5f;
    }
    const float outer = filled ? radius : radius + half;
    PixelBox box = intersect(clip, {0, 0, target.width, target.height});
    box = intersect(
        box, {floorInt(cx - outer - 1), floorInt(cy - outer - 1), ceilInt(cx + outer + 1), ceilInt(cy + outer + 1)});
    if (box.empty()) return;
    const int w = box.x1 - box.x0;
    std::vector<uint8_t> cover(static_cast<size_t>(w));
    // Coverage is 0 beyond reach and, for a ring, inside its hole: each row visits at most two spans.
    const float reach = outer + 0.5f, hole = filled ? 0 : radius - half - 0.5f;
    for (int y = box.y0; y < box.y1; ++y) {
        const float dy = y + 0.5f - cy;
        if (dy * dy >= (reach + 1) * (reach + 1)) continue;
        const float outerSpan = std::sqrt(std::max(reach * reach - dy * dy, 0.0f)) + 1;
        const float holeSpan = hole > 0 && dy * dy < hole * hole ? std::sqrt(hole * hole - dy * dy) - 1 : -1;
        int spans[2][2] = {{std::max(box.x0, floorInt(cx - outerSpan)), std::min(box.x1, ceilInt(cx + outerSpan))},
                           {0, 0}};
        if (holeSpan > 0) {
            spans[1][0] = std::max(spans[0][0], ceilInt(cx + holeSpan));
            spans[1][1] = spans[0][1];
            spans[0][1] = std::min(spans[0][1], floorInt(cx - holeSpan));
        }
        for (const auto& span : spans) {
            if (span[1] <= span[0]) continue;
            bool any = false;
            for (int x = span[0]; x < span[1]; ++x) {
                const float dx = x + 0.5f - cx;
                const float d = std::sqrt(dx * dx + dy * dy);
                float c = filled ? radius - d + 0.5f : half + 0.5f - std::fabs(d - radius);
                c = std::clamp(c, 0.0f, 1.0f) * strength;
                const uint8_t v = static_cast<uint8_t>(c * 255 + 0.5f);
                cover[static_cast<size_t>(x - span[0])] = v;
                any |= v != 0;
            }
            if (any) {
                blendColourRow(target.pixels + static_cast<size_t>(y) * target.stride + span[0], cover.data(),
                         span[1] - span[0], colour);
                markTouched(target, y, span[0], span[1]);
            }
        }
    }
}

void compositeImage(const PixelTarget& target, const PixelBox& clip, int x, int y, const uint32_t* image,
                    int imageWidth, int imageHeight) {
    PixelBox box = intersect(clip, {0, 0, target.width, target.height});
    box = intersect(box, {x, y, x + imageWidth, y + imageHeight});
    if (box.empty()) return;
    for (int row = box.y0; row < box.y1; ++row) {
        uint32_t* out = target.pixels + static_cast<size_t>(row) * target.stride;
        const uint32_t* in = image + static_cast<size_t>(row - y) * imageWidth - x;
        compositeRow(out + box.x0, in + box.x0, box.x1 - box.x0);
        markTouched(target, row, box.x0, box.x1);
    }
}

namespace {

// Weighted sum of four premultiplied pixels, weights in 1/256 summing to 65536.
uint32_t bilinear(uint32_t a, uint32_t b, uint32_t c, uint32_t d, uint32_t wa, uint32_t wb, uint32_t wc, uint32_t wd) {
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const uint32_t v = ((a >> shift & 0xFF) * wa + (b >> shift & 0xFF) * wb + (c >> shift & 0xFF) * wc +
                            (d >> shift & 0xFF) * wd + 32768) >>
                           16;
        out |= std::min(v, 255u) << shift;
    }
    return out;
}

}  // namespace

void compositeImageScaled(const PixelTarget& target, const PixelBox& clip, float x0, float y0, float x1, float y1,
                          const uint32_t* image, int imageWidth, int imageHeight) {
    if (!image || imageWidth < 1 || imageHeight < 1) return;
    if (!(x1 > x0) || !(y1 > y0) || !std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) ||
        !std::isfinite(y1))
        return;
    // Drawn at its own size: a plain copy to the nearest whole pixel.
    if (std::fabs(x1 - x0 - imageWidth) < 0.01f && std::fabs(y1 - y0 - imageHeight) < 0.01f && std::fabs(x0) < 1e8f &&
        std::fabs(y0) < 1e8f) {
        compositeImage(target, clip, static_cast<int>(std::lround(x0)), static_cast<int>(std::lround(y0)), image,
                       imageWidth, imageHeight);
        return;
    }
    PixelBox box = intersect(clip, {0, 0, target.width, target.height});
    // Pixels whose centres lie in the rectangle.
    const float limit = 1e8f;
    box = intersect(box, {static_cast<int>(std::ceil(std::max(x0 - 0.5f, -limit))),
                          static_cast<int>(std::ceil(std::max(y0 - 0.5f, -limit))),
                          static_cast<int>(std::ceil(std::min(x1 - 0.5f, limit))),
                          static_cast<int>(std::ceil(std::min(y1 - 0.5f, limit)))});
    if (box.empty()) return;
    const float sx = imageWidth / (x1 - x0), sy = imageHeight / (y1 - y0);
    std::vector<int> columns(static_cast<size_t>(box.x1 - box.x0) * 2);
    std::vector<uint32_t> weights(static_cast<size_t>(box.x1 - box.x0));
    for (int col = box.x0; col < box.x1; ++col) {
        const float u = std::clamp((col + 0.5f - x0) * sx - 0.5f, 0.0f, imageWidth - 1.0f);
        const int left = static_cast<int>(u);
        const size_t i = static_cast<size_t>(col - box.x0);
        columns[2 * i] = left;
        columns[2 * i + 1] = std::min(left + 1, imageWidth - 1);
        weights[i] = static_cast<uint32_t>((u - left) * 256 + 0.5f);
    }
    for (int row = box.y0; row < box.y1; ++row) {
        const float v = std::clamp((row + 0.5f - y0) * sy - 0.5f, 0.0f, imageHeight - 1.0f);
        const int top = static_cast<int>(v);
        const uint32_t wy = static_cast<uint32_t>((v - top) * 256 + 0.5f);
        const uint32_t* upper = image + static_cast<size_t>(top) * imageWidth;
        const uint32_t* lower = image + static_cast<size_t>(std::min(top + 1, imageHeight - 1)) * imageWidth;
        uint32_t* out = target.pixels + static_cast<size_t>(row) * target.stride;
        for (int col = box.x0; col < box.x1; ++col) {
            const size_t i = static_cast<size_t>(col - box.x0);
            const int l = columns[2 * i], r = columns[2 * i + 1];
            const uint32_t wx = weights[i];
            const uint32_t a = upper[l], b = upper[r], c = lower[l], d = lower[r];
            if (!(a | b | c | d)) continue;
            const uint32_t s = (a == b && a == c && a == d) ? a
                                                            : bilinear(a, b, c, d, (256 - wx) * (256 - wy),
                                                                       wx * (256 - wy), (256 - wx) * wy, wx * wy);
            // Premultiplied channels never exceed alpha after rounding.
            const uint32_t alpha = s >> 24;
            uint32_t fixed = s & 0xFF000000u;
            for (int shift = 0; shift < 24; shift += 8) fixed |= std::min(s >> shift & 0xFF, alpha) << shift;
            if (fixed) out[col] = compositeOver(out[col], fixed);
        }
        markTouched(target, row, box.x0, box.x1);
    }
}

}  // namespace hud
