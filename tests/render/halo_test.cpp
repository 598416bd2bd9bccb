#include <gtest/gtest.h>

#include <random>

#include "render/halo.h"

namespace hud {
namespace {

// The halo as written: window sums of the untouched alpha, then the darkening.
std::vector<uint32_t> referenceHalo(const std::vector<uint32_t>& in, int w, int h, const std::vector<PixelBox>& boxes,
                                    int r) {
    std::vector<uint32_t> out = in;
    const int d = 2 * r + 1;
    for (const PixelBox& b : boxes)
        for (int y = b.y0; y < b.y1; ++y)
            for (int x = b.x0; x < b.x1; ++x) {
                int sum = 0;
                for (int v = y - r; v <= y + r; ++v)
                    for (int u = x - r; u <= x + r; ++u)
                        if (u >= 0 && v >= 0 && u < w && v < h) sum += in[static_cast<size_t>(v) * w + u] >> 24;
                const int e = std::min(2 * sum / (d * d), 211);
                const uint32_t p = in[static_cast<size_t>(y) * w + x], a = p >> 24;
                out[static_cast<size_t>(y) * w + x] = (a + e * (255 - a) / 255) << 24 | (p & 0xFFFFFF);
            }
    return out;
}

TEST(Halo, RadiusFollowsTileWidth) {
    EXPECT_EQ(haloRadius(319), 1);
    EXPECT_EQ(haloRadius(320), 2);
    EXPECT_EQ(haloRadius(480), 3);
    EXPECT_EQ(haloRadius(640), 4);
}

// A narrow frame (one word of touched chunks) and a wide one whose marks straddle the words.
TEST(Halo, MatchesTheBoxFilterWithAndWithoutTheTouchedMap) {
    for (const int w : {150, 2200}) {
        const int h = 90, words = (w / kTouchedChunk + 64) / 64;
        std::mt19937 rng(3);
        std::vector<uint32_t> frame(static_cast<size_t>(w) * h, 0);
        std::vector<uint64_t> touched(static_cast<size_t>(h) * words, 0);
        // Sparse marks: a line, a block, scattered translucent pixels, marks beside the 64-chunk seams.
        for (int x = 10; x < 140; ++x) frame[20 * w + x] = 0xFF102030;
        for (int y = 40; y < 50; ++y)
            for (int x = 60; x < 75; ++x) frame[static_cast<size_t>(y) * w + x] = 0x80402010;
        for (int i = 0; i < 60 * w / 150; ++i) frame[rng() % frame.size()] = (rng() % 255 + 1) << 24;
        for (int seam = 64 * kTouchedChunk; seam < w; seam += 64 * kTouchedChunk)
            for (int x : {seam - 1, seam, seam + kTouchedChunk}) frame[static_cast<size_t>(60) * w + x] = 0xFF000000;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (frame[static_cast<size_t>(y) * w + x]) {
                    const int chunk = x / kTouchedChunk;
                    touched[static_cast<size_t>(y) * words + chunk / 64] |= uint64_t(1) << (chunk % 64);
                }
        const std::vector<PixelBox> boxes = {{0, 0, w, 30}, {5, 30, w - 10, 70}, {0, 70, w, 90}};
        for (int r : {1, 2, 3, 4, 6, 20}) {
            const std::vector<uint32_t> expected = referenceHalo(frame, w, h, boxes, r);
            std::vector<uint16_t> scratch;
            std::vector<uint32_t> plain = frame;
            applyBackdropHalo(PixelTarget{plain.data(), w, h, w, nullptr, 0}, boxes, r, scratch);
            size_t diff = 0;
            while (diff < plain.size() && plain[diff] == expected[diff]) ++diff;
            EXPECT_EQ(diff, plain.size()) << w << " wide, radius " << r << " first difference at (" << diff % w
                                          << ", " << diff / w << "): " << std::hex << plain[diff % plain.size()]
                                          << " instead of " << expected[diff % plain.size()] << " from "
                                          << frame[diff % plain.size()];
            std::vector<uint32_t> sparse = frame;
            applyBackdropHalo(PixelTarget{sparse.data(), w, h, w, touched.data(), words}, boxes, r, scratch);
            EXPECT_TRUE(sparse == expected) << w << " wide, radius " << r << " with the touched map";
        }
    }
}

TEST(Halo, OpaquePixelsStayAndIsolatedHolesGetAtMost211) {
    const int w = 9, h = 9;
    std::vector<uint32_t> frame(static_cast<size_t>(w) * h, 0xFF000000);
    frame[4 * w + 4] = 0;
    std::vector<uint16_t> scratch;
    applyBackdropHalo(PixelTarget{frame.data(), w, h, w, nullptr, 0}, {{0, 0, w, h}}, 1, scratch);
    EXPECT_EQ(frame[0] >> 24, 255u);
    EXPECT_EQ(frame[4 * w + 4] >> 24, 211u);
    EXPECT_EQ(frame[4 * w + 4] & 0xFFFFFF, 0u);  // a premultiplied black shadow
}

}  // namespace
}  // namespace hud
