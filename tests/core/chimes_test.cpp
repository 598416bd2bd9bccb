#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>

#include "core/chimes.h"

namespace hud {
namespace {

uint32_t readLittleEndian(const uint8_t* at, int bytes) {
    uint32_t value = 0;
    for (int i = bytes - 1; i >= 0; --i) value = (value << 8) | at[i];
    return value;
}

int16_t sampleAt(const ChimeImage& image, size_t j) {
    return static_cast<int16_t>(readLittleEndian(image.data() + 44 + 2 * j, 2));
}

}  // namespace

TEST(Chimes, ImagesAreEightyMillisecondWaveFiles) {
    for (int kind = 0; kind < 3; ++kind) {
        const ChimeImage* image = chimeImage(kind);
        ASSERT_NE(image, nullptr);
        const uint8_t* p = image->data();
        EXPECT_EQ(std::memcmp(p, "RIFF", 4), 0);
        EXPECT_EQ(readLittleEndian(p + 4, 4), 3564u);
        EXPECT_EQ(std::memcmp(p + 8, "WAVEfmt ", 8), 0);
        EXPECT_EQ(readLittleEndian(p + 16, 4), 16u);
        EXPECT_EQ(readLittleEndian(p + 20, 2), 1u);
        EXPECT_EQ(readLittleEndian(p + 22, 2), 1u);
        EXPECT_EQ(readLittleEndian(p + 24, 4), 22050u);
        EXPECT_EQ(readLittleEndian(p + 28, 4), 44100u);
        EXPECT_EQ(readLittleEndian(p + 32, 2), 2u);
        EXPECT_EQ(readLittleEndian(p + 34, 2), 16u);
        EXPECT_EQ(std::memcmp(p + 36, "data", 4), 0);
        EXPECT_EQ(readLittleEndian(p + 40, 4), 3528u);
        EXPECT_EQ(image->size(), 3572u);
    }
    EXPECT_EQ(chimeImage(3), nullptr);
    EXPECT_EQ(chimeImage(-1), nullptr);
    EXPECT_EQ(chimeImage(1), chimeImage(1));  // built once
}

TEST(Chimes, SamplesAreAToneUnderAHalfSineEnvelope) {
    // Hand-computed samples: j = 0, 5, 100, 882 (envelope peak), 1000, 1763.
    struct Case {
        int kind;
        double frequency;
        double amplitude;
        int16_t known[6];
    };
    const Case cases[] = {
        {0, 660, 1050, {0, 7, -7, 617, -425, -1}},
        {1, 1100, 1050, {0, 9, -13, 0, -671, 0}},
        {2, 440, 370, {0, 1, -1, -217, -101, 0}},
    };
    const size_t knownAt[6] = {0, 5, 100, 882, 1000, 1763};
    for (const Case& c : cases) {
        const ChimeImage& image = *chimeImage(c.kind);
        for (int k = 0; k < 6; ++k) EXPECT_NEAR(sampleAt(image, knownAt[k]), c.known[k], 1) << c.kind << " " << k;
        int peak = 0;
        for (size_t j = 0; j < kChimeSampleCount; ++j) {
            const double expected = std::trunc(std::sin(2 * std::numbers::pi * c.frequency * j / 22050) * c.amplitude *
                                               std::sin(std::numbers::pi * j / 1764));
            ASSERT_NEAR(sampleAt(image, j), expected, 1) << c.kind << " sample " << j;
            peak = std::max(peak, std::abs(static_cast<int>(sampleAt(image, j))));
        }
        EXPECT_LE(peak, c.amplitude);
        EXPECT_GT(peak, c.amplitude * 0.95);
    }
}

}  // namespace hud
