#include "render/halo.h"

#include <algorithm>
#include <array>
#include <bit>

#include "core/mul_div.h"
#include "core/panel_grid.h"
#include "core/panel_types.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace hud {

namespace {

// out[i] = a[i] + ... + a[i + D - 1]: unrolled for the usual windows so the loop vectorizes.
template <int D>
void fixedWindowSums(const uint8_t* __restrict a, uint16_t* __restrict out, int count) {
    for (int i = 0; i < count; ++i) {
        uint16_t sum = 0;
        for (int k = 0; k < D; ++k) sum = static_cast<uint16_t>(sum + a[i + k]);
        out[i] = sum;
    }
}

// a[i] = pixels[i] >> 24.
void alphaOf(const uint32_t* __restrict pixels, uint8_t* __restrict a, int count) {
    int i = 0;
#if defined(__SSE2__)
    for (; i + 16 <= count; i += 16) {
        const auto* p = reinterpret_cast<const __m128i*>(pixels + i);
        const __m128i low = _mm_packs_epi32(_mm_srli_epi32(_mm_loadu_si128(p), 24),
                                            _mm_srli_epi32(_mm_loadu_si128(p + 1), 24));
        const __m128i high = _mm_packs_epi32(_mm_srli_epi32(_mm_loadu_si128(p + 2), 24),
                                             _mm_srli_epi32(_mm_loadu_si128(p + 3), 24));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(a + i), _mm_packus_epi16(low, high));
    }
#endif
    for (; i < count; ++i) a[i] = static_cast<uint8_t>(pixels[i] >> 24);
}

void windowSums(const uint8_t* a, uint16_t* out, int count, int window) {
    switch (window) {
        case 3: fixedWindowSums<3>(a, out, count); return;
        case 5: fixedWindowSums<5>(a, out, count); return;
        case 7: fixedWindowSums<7>(a, out, count); return;
        case 9: fixedWindowSums<9>(a, out, count); return;
        case 11: fixedWindowSums<11>(a, out, count); return;
        default: break;
    }
    uint32_t sum = 0;
    for (int i = 0; i < window; ++i) sum += a[i];
    for (int i = 0; i < count; ++i) {
        out[i] = static_cast<uint16_t>(sum);
        sum += a[i + window] - a[i];
    }
}

// columns += fresh - leaving, then leaving = fresh: the ring slot takes the new row's sums.
void addRowSums(int32_t* __restrict columns, const uint16_t* __restrict fresh, uint16_t* __restrict leaving,
                int count) {
    for (int i = 0; i < count; ++i) {
        columns[i] += static_cast<int32_t>(fresh[i]) - leaving[i];
        leaving[i] = fresh[i];
    }
}

// The same in 16-bit column sums, for windows small enough that a sum fits.
void addRowSums(uint16_t* __restrict columns, const uint16_t* __restrict fresh, uint16_t* __restrict leaving,
                int count) {
    for (int i = 0; i < count; ++i) {
        columns[i] = static_cast<uint16_t>(columns[i] + fresh[i] - leaving[i]);
        leaving[i] = fresh[i];
    }
}

// How the darkening finds e = min(sum 2 / D^2, 211).
struct ShadeScale {
    float perSum = 0, nudge = 0;  // e = sum perSum + nudge, truncated
    uint16_t multiplier = 0;      // or e = (sum multiplier) >> (16 + shift) where that is exact
    int shift = 0;
};

constexpr ShadeScale shadeScale(int window) {
    const int d2 = window * window;
    ShadeScale scale;
    scale.perSum = 2.0f / static_cast<float>(d2);
    // Half a step of 2 / D^2 keeps the floor exact against float rounding.
    scale.nudge = 0.5f / static_cast<float>(d2);
    if (d2 * 255 > 65535) return scale;
    for (int shift = 15; shift >= 0; --shift) {
        const uint64_t m = ((uint64_t(2) << (16 + shift)) + d2 - 1) / d2;
        if (m > 65535) continue;
        bool exact = true;
        for (uint32_t sum = 0; sum <= static_cast<uint32_t>(d2) * 255 && exact; ++sum)
            exact = std::min<uint64_t>(sum * m >> (16 + shift), 211) == std::min<uint32_t>(2 * sum / d2, 211);
        if (!exact) continue;
        scale.multiplier = static_cast<uint16_t>(m);
        scale.shift = shift;
        break;
    }
    return scale;
}

// Worked out at compile time for the radii whose sums fit in 16 bits (tile widths up to 1279 pixels).
constexpr int kTabledRadii = 7;
constexpr std::array<ShadeScale, kTabledRadii + 1> kShadeScales = [] {
    std::array<ShadeScale, kTabledRadii + 1> table{};
    for (int r = 1; r <= kTabledRadii; ++r) table[r] = shadeScale(2 * r + 1);
    return table;
}();
static_assert([] {
    for (int r = 1; r <= kTabledRadii; ++r)
        if (!kShadeScales[r].multiplier) return false;
    return true;
}(), "every tabled radius has an exact 16-bit multiplier");

// a' = a + e (255 - a) / 255, floored, without a division.
inline uint32_t darkened(uint32_t p, int e) {
    e = e > 211 ? 211 : e;
    const uint32_t a = p >> 24, m = static_cast<uint32_t>(e) * (255 - a);
    return (a + ((m + 1 + ((m + 1) >> 8)) >> 8)) << 24 | (p & 0xFFFFFFu);
}

// Darkens n pixels by 16-bit window sums, eight at a time.
void darkenRow(uint32_t* out, const uint16_t* sums, int n, const ShadeScale& scale) {
    int i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128(), most = _mm_set1_epi16(211), full = _mm_set1_epi16(255);
    const __m128i one = _mm_set1_epi16(1), colour = _mm_set1_epi32(0xFFFFFF);
    const __m128i multiplier = _mm_set1_epi16(static_cast<short>(scale.multiplier));
    const __m128i shift = _mm_cvtsi32_si128(scale.shift);
    for (; i + 8 <= n; i += 8) {
        const __m128i sum = _mm_loadu_si128(reinterpret_cast<const __m128i*>(sums + i));
        if (_mm_movemask_epi8(_mm_cmpeq_epi16(sum, zero)) == 0xFFFF) continue;  // nothing near
        const __m128i e = _mm_min_epi16(_mm_srl_epi16(_mm_mulhi_epu16(sum, multiplier), shift), most);
        const __m128i p0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(out + i));
        const __m128i p1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(out + i + 4));
        const __m128i a = _mm_packs_epi32(_mm_srli_epi32(p0, 24), _mm_srli_epi32(p1, 24));
        // e (255 - a) <= 211 * 255 fits in 16 bits, and so does the rounding below.
        const __m128i m = _mm_add_epi16(_mm_mullo_epi16(e, _mm_sub_epi16(full, a)), one);
        const __m128i lifted = _mm_add_epi16(a, _mm_srli_epi16(_mm_add_epi16(m, _mm_srli_epi16(m, 8)), 8));
        const __m128i low = _mm_slli_epi32(_mm_unpacklo_epi16(lifted, zero), 24);
        const __m128i high = _mm_slli_epi32(_mm_unpackhi_epi16(lifted, zero), 24);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_or_si128(low, _mm_and_si128(p0, colour)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i + 4), _mm_or_si128(high, _mm_and_si128(p1, colour)));
    }
#endif
    for (; i < n; ++i)
        if (sums[i])
            out[i] = darkened(out[i], static_cast<int>(uint32_t(sums[i]) * scale.multiplier >> (16 + scale.shift)));
}

// Darkens n pixels by their window sums: e = min(sum 2 / D^2, 211), a' = a + e (255 - a) / 255 floored.
void darkenRow(uint32_t* out, const int32_t* sums, int n, const ShadeScale& scale) {
    const float perSum = scale.perSum, nudge = scale.nudge;
    int i = 0;
#if defined(__SSE2__)
    // The same float steps as below, four lanes at a time; every product fits in 16 bits.
    const __m128 factor = _mm_set1_ps(perSum), offset = _mm_set1_ps(nudge);
    const __m128i most = _mm_set1_epi32(211), full = _mm_set1_epi32(255), one = _mm_set1_epi32(1);
    const __m128i colour = _mm_set1_epi32(0xFFFFFF);
    for (; i + 4 <= n; i += 4) {
        const __m128i sum = _mm_loadu_si128(reinterpret_cast<const __m128i*>(sums + i));
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(sum, _mm_setzero_si128())) == 0xFFFF) continue;  // nothing near
        __m128i e = _mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(_mm_cvtepi32_ps(sum), factor), offset));
        e = _mm_min_epi16(e, most);  // e is below 2^15, so its upper half is zero
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(out + i));
        const __m128i a = _mm_srli_epi32(p, 24);
        const __m128i m = _mm_add_epi32(_mm_mullo_epi16(e, _mm_sub_epi32(full, a)), one);
        const __m128i shade = _mm_srli_epi32(_mm_add_epi32(m, _mm_srli_epi32(m, 8)), 8);
        const __m128i result = _mm_or_si128(_mm_slli_epi32(_mm_add_epi32(a, shade), 24), _mm_and_si128(p, colour));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), result);
    }
#endif
    for (; i < n; ++i) out[i] = darkened(out[i], static_cast<int>(static_cast<float>(sums[i]) * perSum + nudge));
}

}  // namespace

int haloRadius(int tileWidthPx) { return tileWidthPx >= 320 ? tileWidthPx / 160 : 1; }

std::vector<PixelBox> haloRectangles(const PanelGrid& grid, const PanelBoard& board) {
    std::vector<PixelBox> boxes;
    const int tw = grid.tileWidth;
    auto px = [tw](int units) { return designToPixels(units, tw); };
    if (grid.columns * grid.rows == 1) {
        boxes.push_back({0, 0, tw, grid.height()});
        return boxes;
    }
    const int rowsInUse = grid.rowsInUse < 0 ? grid.rows : grid.rowsInUse;
    const int bands = grid.tableCount != 0 ? grid.columns : 1;
    const int tiles = static_cast<int>(board.tiles.size()), strips = static_cast<int>(board.strips.size());
    const int separators = separatorCount(grid.columns, grid.rows);
    for (int band = 0; band < bands; ++band) {
        const int x0 = bands == 1 ? 0 : band * tw, x1 = bands == 1 ? tw * grid.columns : (band + 1) * tw;
        for (int k = 0; k < rowsInUse; ++k) {
            const int row = grid.corner & 2 ? rowsInUse - 1 - k : k;
            if (row * grid.columns >= tiles) continue;
            const int top = grid.rowTop(k, band);
            boxes.push_back({x0, px(top), x1, px(top + 176)});
        }
        for (int i = 0; i < separators; ++i) {
            if (band + i * grid.columns >= strips) continue;
            boxes.push_back({x0, px(grid.slotTop(i, band)), x1, px(grid.cellBottom(i, band))});
        }
    }
    return boxes;
}

namespace {

bool maskTest(const uint64_t* mask, int chunk) { return mask[chunk >> 6] >> (chunk & 63) & 1; }

// Bits from..to (inclusive) of a mask of `words` words.
void rangeMask(uint64_t* mask, int words, int from, int to) {
    for (int word = 0; word < words; ++word) {
        const int lo = std::max(from - 64 * word, 0), hi = std::min(to - 64 * word, 63);
        mask[word] = lo > hi ? 0 : (~uint64_t(0) >> (63 - hi)) & (~uint64_t(0) << lo);
    }
}

// out = the chunks within `reach` chunks of a set one in `in`, limited to `limit`.
void dilateMask(const uint64_t* in, uint64_t* out, const uint64_t* limit, int words, int reach) {
    for (int word = 0; word < words; ++word) out[word] = in[word];
    for (int k = 1; k <= reach; ++k)
        for (int word = 0; word < words; ++word) {
            // Bit c of the shifted masks is bit c - k and bit c + k of the input.
            const int whole = k >> 6, part = k & 63;
            auto at = [&](int index) { return index >= 0 && index < words ? in[index] : uint64_t(0); };
            uint64_t up = at(word - whole) << part, down = at(word + whole) >> part;
            if (part) {
                up |= at(word - whole - 1) >> (64 - part);
                down |= at(word + whole + 1) << (64 - part);
            }
            out[word] |= up | down;
        }
    for (int word = 0; word < words; ++word) out[word] &= limit[word];
}

// Calls run(first, last) for each run of set chunks.
template <typename Run>
void forRuns(const uint64_t* mask, int words, Run run) {
    int start = -1;
    for (int word = 0; word < words; ++word) {
        uint64_t bits = mask[word];
        int at = 0;
        while (at < 64) {
            if (start < 0) {
                if (!bits) break;
                const int zeros = std::countr_zero(bits);
                at += zeros;
                bits >>= zeros;
                start = 64 * word + at;
            }
            const int ones = std::countr_one(bits);
            at += ones;
            bits = ones >= 64 ? 0 : bits >> ones;
            if (at >= 64) break;  // the run may go on in the next word
            run(start, 64 * word + at - 1);
            start = -1;
        }
    }
    if (start >= 0) run(start, 64 * words - 1);
}

}  // namespace

namespace {

// One sweep over the boxes with column sums of type Column.
template <typename Column>
void sweepHalo(PixelTarget frame, const std::vector<PixelBox>& rectangles, int r, std::vector<uint16_t>& scratch,
               const ShadeScale& scale) {
    const int w = frame.width, h = frame.height, window = 2 * r + 1;
    const int chunks = (w + kTouchedChunk - 1) / kTouchedChunk, words = (chunks + 63) / 64;
    const int reach = (r + kTouchedChunk - 1) / kTouchedChunk;  // chunks a window reaches sideways

    // Each box keeps a ring of its last D row sums, their chunk masks and its column sums.
    struct BoxState {
        PixelBox box;
        int c0 = 0, c1 = 0;
        size_t rows = 0, columns = 0;  // offsets into scratch (uint16 units)
        std::vector<uint64_t> masks;   // per ring row: chunks where its sums can be non-zero
        std::vector<uint64_t> range;   // the box's chunks
    };
    std::vector<BoxState> states;
    size_t used = 0;
    int top = h, bottom = 0;
    for (const PixelBox& unclipped : rectangles) {
        const PixelBox b = intersect(unclipped, {0, 0, w, h});
        if (b.empty()) continue;
        BoxState state;
        state.box = b;
        state.c0 = b.x0 / kTouchedChunk;
        state.c1 = (b.x1 - 1) / kTouchedChunk;
        const size_t bw = static_cast<size_t>(b.x1 - b.x0);
        state.rows = used;
        used += static_cast<size_t>(window) * bw;
        state.columns = used;
        used += 2 * bw + 2;  // column sums, at most 32 bits each
        state.masks.assign(static_cast<size_t>(window) * words, 0);
        state.range.resize(static_cast<size_t>(words));
        rangeMask(state.range.data(), words, state.c0, state.c1);
        states.push_back(std::move(state));
        top = std::min(top, b.y0);
        bottom = std::max(bottom, b.y1);
    }
    if (states.empty()) return;
    const size_t freshAt = used;
    used += static_cast<size_t>(w);
    const size_t alphaAt = used;
    used += static_cast<size_t>(w + 2 * r + 2) / 2 + 1;
    scratch.resize(used);
    for (const BoxState& state : states) {
        auto* columns = reinterpret_cast<Column*>(scratch.data() + state.columns);
        std::fill(columns, columns + (state.box.x1 - state.box.x0), Column(0));
    }
    uint16_t* fresh = scratch.data() + freshAt;
    auto* alpha = reinterpret_cast<uint8_t*>(scratch.data() + alphaAt);
    std::vector<uint64_t> freshMask(static_cast<size_t>(words)), windowMask(static_cast<size_t>(words));
    std::vector<uint64_t> eitherMask(static_cast<size_t>(words));
    auto slotIndex = [&](int y) { return static_cast<size_t>(((y % window) + window) % window); };

    // Row sums over [x - r, x + r] of row y for one box, only near the chunks written in that row.
    auto rowSums = [&](const BoxState& state, int y, uint16_t* out, uint64_t* mask) {
        if (y < 0 || y >= h) {
            std::fill(mask, mask + words, 0);
            return;
        }
        const PixelBox& b = state.box;
        if (frame.touched)
            dilateMask(frame.touched + static_cast<size_t>(y) * frame.touchedWords, mask, state.range.data(), words,
                       reach);
        else
            std::copy(state.range.begin(), state.range.end(), mask);
        const uint32_t* row = frame.pixels + static_cast<size_t>(y) * frame.stride;
        forRuns(mask, words, [&](int first, int last) {
            const int x0 = std::max(b.x0, first * kTouchedChunk), x1 = std::min(b.x1, (last + 1) * kTouchedChunk);
            const int n = x1 - x0;
            // alpha[i] is the pixel at x0 - r + i, 0 outside the frame.
            const int from = std::max(0, x0 - r), to = std::min(w, x1 + r);
            uint8_t* a = alpha - (x0 - r);
            for (int x = x0 - r; x < from; ++x) a[x] = 0;
            if (to > from) alphaOf(row + from, a + from, to - from);
            for (int x = to; x < x1 + r; ++x) a[x] = 0;
            windowSums(alpha, out + (x0 - b.x0), n, window);
        });
    };

    // One sweep down the frame: at step y every box takes in the sums of row y + r, then the boxes
    // darken row y. A row is summed before any box darkens it, so the sums see the frame as it was.
    for (int y = top - 2 * r; y < bottom; ++y) {
        for (BoxState& state : states) {
            const PixelBox& b = state.box;
            if (y < b.y0 - 2 * r || y >= b.y1) continue;
            const int bw = b.x1 - b.x0;
            const size_t slot = slotIndex(y + r);  // holds row y - r - 1, which leaves the window
            uint16_t* sums = scratch.data() + state.rows + slot * bw;
            uint64_t* leaving = state.masks.data() + slot * words;
            auto* columns = reinterpret_cast<Column*>(scratch.data() + state.columns);
            rowSums(state, y + r, fresh, freshMask.data());
            // Where only one side has sums the other counts as zero; then one pass over each run.
            for (int word = 0; word < words; ++word) eitherMask[word] = freshMask[word] | leaving[word];
            forRuns(eitherMask.data(), words, [&](int first, int last) {
                const int i0 = std::max(b.x0, first * kTouchedChunk) - b.x0;
                const int i1 = std::min(b.x1, (last + 1) * kTouchedChunk) - b.x0;
                for (int c = first; c <= last; ++c) {
                    const bool in = maskTest(freshMask.data(), c), out = maskTest(leaving, c);
                    if (in && out) continue;
                    const int c0 = std::max(b.x0, c * kTouchedChunk) - b.x0;
                    const int c1 = std::min(b.x1, (c + 1) * kTouchedChunk) - b.x0;
                    std::fill((in ? sums : fresh) + c0, (in ? sums : fresh) + c1, uint16_t(0));
                }
                addRowSums(columns + i0, fresh + i0, sums + i0, i1 - i0);
            });
            std::copy(freshMask.begin(), freshMask.end(), leaving);
        }
        if (y < top) continue;
        uint32_t* row = frame.pixels + static_cast<size_t>(y) * frame.stride;
        for (BoxState& state : states) {
            const PixelBox& b = state.box;
            if (y < b.y0 || y >= b.y1) continue;
            std::fill(windowMask.begin(), windowMask.end(), 0);
            for (int k = 0; k < window; ++k)
                for (int word = 0; word < words; ++word)
                    windowMask[word] |= state.masks[static_cast<size_t>(k) * words + word];
            const auto* columns = reinterpret_cast<const Column*>(scratch.data() + state.columns);
            forRuns(windowMask.data(), words, [&](int first, int last) {
                const int x0 = std::max(b.x0, first * kTouchedChunk), x1 = std::min(b.x1, (last + 1) * kTouchedChunk);
                darkenRow(row + x0, columns + (x0 - b.x0), x1 - x0, scale);
            });
        }
    }
}

}  // namespace

void applyBackdropHalo(PixelTarget frame, const std::vector<PixelBox>& rectangles, int radius,
                       std::vector<uint16_t>& scratch) {
    if (!frame.pixels || frame.width <= 0 || frame.height <= 0 || radius < 1) return;
    const ShadeScale scale = radius <= kTabledRadii ? kShadeScales[radius] : shadeScale(2 * radius + 1);
    if (scale.multiplier)
        sweepHalo<uint16_t>(frame, rectangles, radius, scratch, scale);
    else
        sweepHalo<int32_t>(frame, rectangles, radius, scratch, scale);
}

}  // namespace hud
