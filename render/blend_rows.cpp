#include "render/blend_rows.h"

#include <cstring>

#include "render/raster.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace hud {

#if defined(__SSE2__)

namespace {

// (x + 128 + ((x + 128) >> 8)) >> 8 in every 16-bit lane: x / 255 rounded, exact for x <= 65025.
inline __m128i div255(__m128i x) {
    const __m128i t = _mm_add_epi16(x, _mm_set1_epi16(128));
    return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
}

// Two pixels of blendOver: `cover` holds each pixel's coverage in its four 16-bit lanes.
inline __m128i blendTwo(__m128i destination, __m128i cover, __m128i colourAlpha, __m128i colourChannels) {
    const __m128i a = div255(_mm_mullo_epi16(colourAlpha, cover));
    const __m128i inverse = _mm_sub_epi16(_mm_set1_epi16(255), a);
    const __m128i source = div255(_mm_mullo_epi16(colourChannels, a));
    return _mm_add_epi16(source, div255(_mm_mullo_epi16(destination, inverse)));
}

}  // namespace

void blendColourRow(uint32_t* row, const uint8_t* cover, int count, uint32_t colour) {
    const uint32_t alpha = colour >> 24;
    const __m128i zero = _mm_setzero_si128();
    const __m128i colourAlpha = _mm_set1_epi16(static_cast<short>(alpha));
    // The colour's channels, with 255 in the alpha lane: the result's alpha is a + d (255 - a) / 255.
    const __m128i channels =
        _mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int>(colour | 0xFF000000u)), zero);
    const __m128i solid = _mm_set1_epi32(static_cast<int>(colour));
    int i = 0;
    for (; i + 4 <= count; i += 4) {
        uint32_t four;
        std::memcpy(&four, cover + i, 4);
        if (!four) continue;
        if (four == 0xFFFFFFFFu && alpha == 255) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(row + i), solid);
            continue;
        }
        const __m128i c16 = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(four)), zero);
        const __m128i c32 = _mm_unpacklo_epi16(c16, c16);  // c0 c0 c1 c1 c2 c2 c3 c3
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + i));
        const __m128i low = blendTwo(_mm_unpacklo_epi8(d, zero), _mm_unpacklo_epi32(c32, c32), colourAlpha, channels);
        const __m128i high = blendTwo(_mm_unpackhi_epi8(d, zero), _mm_unpackhi_epi32(c32, c32), colourAlpha, channels);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(row + i), _mm_packus_epi16(low, high));
    }
    for (; i < count; ++i)
        if (cover[i]) row[i] = cover[i] == 255 && alpha == 255 ? colour : blendOver(row[i], colour, cover[i]);
}

void compositeRow(uint32_t* row, const uint32_t* source, int count) {
    const __m128i zero = _mm_setzero_si128(), opaque = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    int i = 0;
    for (; i + 4 <= count; i += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + i));
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(s, zero)) == 0xFFFF) continue;
        const __m128i alpha = _mm_srli_epi32(s, 24);
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(s, opaque), opaque)) == 0xFFFF) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(row + i), s);
            continue;
        }
        __m128i alpha4 = _mm_or_si128(alpha, _mm_slli_epi32(alpha, 8));
        alpha4 = _mm_or_si128(alpha4, _mm_slli_epi32(alpha4, 16));
        // A channel above its alpha is no valid premultiplied pixel: those take the exact path.
        if (_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_max_epu8(s, alpha4), alpha4)) != 0xFFFF) {
            for (int k = i; k < i + 4; ++k)
                if (source[k]) row[k] = compositeOver(row[k], source[k]);
            continue;
        }
        const __m128i inverse = _mm_sub_epi8(_mm_set1_epi8(-1), alpha4);
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + i));
        const __m128i low = div255(_mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), _mm_unpacklo_epi8(inverse, zero)));
        const __m128i high = div255(_mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), _mm_unpackhi_epi8(inverse, zero)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(row + i), _mm_add_epi8(s, _mm_packus_epi16(low, high)));
    }
    for (; i < count; ++i)
        if (source[i]) row[i] = compositeOver(row[i], source[i]);
}

#else

void blendColourRow(uint32_t* row, const uint8_t* cover, int count, uint32_t colour) {
    const uint32_t alpha = colour >> 24;
    for (int i = 0; i < count; ++i)
        if (cover[i]) row[i] = cover[i] == 255 && alpha == 255 ? colour : blendOver(row[i], colour, cover[i]);
}

void compositeRow(uint32_t* row, const uint32_t* source, int count) {
    for (int i = 0; i < count; ++i)
        if (source[i]) row[i] = compositeOver(row[i], source[i]);
}

#endif

}  // namespace hud
