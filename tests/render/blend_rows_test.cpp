#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "render/blend_rows.h"
#include "render/raster.h"

namespace hud {
namespace {

// Rows of every length up to two vector widths past a multiple of four, so both the four-pixel
// loop and the tail run, with the shortcuts (all clear, all full) mixed in.
TEST(BlendRows, ColourRowEqualsBlendOverForEveryCoverage) {
    std::mt19937 rng(11);
    for (uint32_t colour : {0xFFFFFFFFu, 0xFF2080C0u, 0x46FF4020u, 0x22000000u, 0x01FFFFFFu, 0x80FFFFFFu}) {
        for (int count : {1, 3, 4, 7, 8, 13, 256}) {
            std::vector<uint32_t> row(static_cast<size_t>(count));
            std::vector<uint8_t> cover(static_cast<size_t>(count));
            for (int pass = 0; pass < 40; ++pass) {
                for (int i = 0; i < count; ++i) {
                    row[i] = pass % 4 == 0 ? 0u : rng();
                    const uint32_t kind = rng() % 4;
                    cover[i] = kind == 0 ? 0 : kind == 1 ? 255 : static_cast<uint8_t>(rng());
                    if (pass % 5 == 1) cover[i] = 255;
                    if (pass % 5 == 2) cover[i] = 0;
                }
                std::vector<uint32_t> expected = row;
                for (int i = 0; i < count; ++i)
                    if (cover[i]) expected[i] = blendOver(expected[i], colour, cover[i]);
                blendColourRow(row.data(), cover.data(), count, colour);
                ASSERT_EQ(row, expected) << std::hex << "colour " << colour << std::dec << ", " << count << " pixels";
            }
        }
    }
    // Every coverage against every destination alpha, one channel value each.
    for (uint32_t c = 0; c < 256; ++c) {
        std::vector<uint32_t> row(256), expected(256);
        std::vector<uint8_t> cover(256, static_cast<uint8_t>(c));
        for (uint32_t a = 0; a < 256; ++a) row[a] = a << 24 | (a * 7 % 256) << 16 | (a / 2) << 8 | (255 - a);
        for (uint32_t a = 0; a < 256; ++a) expected[a] = c ? blendOver(row[a], 0xC08040F0u, c) : row[a];
        blendColourRow(row.data(), cover.data(), 256, 0xC08040F0u);
        ASSERT_EQ(row, expected) << "coverage " << c;
    }
}

TEST(BlendRows, CompositeRowEqualsCompositeOverIncludingBrokenPremultipliedPixels) {
    std::mt19937 rng(5);
    auto premultiplied = [&rng]() {
        const uint32_t a = rng() % 256;
        uint32_t p = a << 24;
        for (int shift = 0; shift < 24; shift += 8) p |= (a ? rng() % (a + 1) : 0) << shift;
        return p;
    };
    for (int count : {1, 2, 4, 5, 9, 64, 301}) {
        std::vector<uint32_t> row(static_cast<size_t>(count)), source(static_cast<size_t>(count));
        for (int pass = 0; pass < 60; ++pass) {
            for (int i = 0; i < count; ++i) {
                row[i] = pass % 3 == 0 ? premultiplied() : rng();
                const uint32_t kind = rng() % 5;
                source[i] = kind == 0 ? 0u : kind == 1 ? (0xFF000000u | rng()) : premultiplied();
                if (pass % 7 == 3 && kind == 2) source[i] = rng();  // a channel above its alpha
                if (pass % 7 == 4) source[i] = 0;
                if (pass % 7 == 5) source[i] |= 0xFF000000u;
            }
            std::vector<uint32_t> expected = row;
            for (int i = 0; i < count; ++i)
                if (source[i]) expected[i] = compositeOver(expected[i], source[i]);
            compositeRow(row.data(), source.data(), count);
            ASSERT_EQ(row, expected) << count << " pixels, pass " << pass;
        }
    }
}

}  // namespace
}  // namespace hud
