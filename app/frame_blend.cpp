#include "app/frame_blend.h"

#include <cmath>

namespace hud {

void blendFrames(const uint32_t* previous, const uint32_t* next, uint32_t* out, size_t count, uint32_t weight) {
    if (weight > 256) weight = 256;
    const uint32_t keep = 256 - weight;
    for (size_t i = 0; i < count; ++i) {
        uint32_t c = previous[i], d = next[i];
        if (c == d) {
            out[i] = d;
            continue;
        }
        // Two channels at a time: alpha with green, red with blue.
        uint32_t ag = (((c >> 8) & 0x00FF00FFu) * keep + ((d >> 8) & 0x00FF00FFu) * weight) >> 8;
        uint32_t rb = ((c & 0x00FF00FFu) * keep + (d & 0x00FF00FFu) * weight) >> 8;
        out[i] = ((ag & 0x00FF00FFu) << 8) | (rb & 0x00FF00FFu);
    }
}

void liftTransparentPixels(uint32_t* pixels, size_t count) {
    for (size_t i = 0; i < count; ++i)
        if (pixels[i] < 0x01000000u) pixels[i] = kNearlyTransparent;
}

int slideOffsetRows(int top, int bottom, double progress) {
    if (progress < 0) progress = 0;
    if (progress > 1) progress = 1;
    double g = (bottom - top) * progress * progress * (3 - 2 * progress);
    return static_cast<int>(std::lround(g));
}

}  // namespace hud
