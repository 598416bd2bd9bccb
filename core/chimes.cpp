#include "core/chimes.h"

#include <windows.h>
#include <mmsystem.h>

#include <cmath>
#include <cstring>
#include <numbers>

namespace hud {
namespace {

constexpr uint32_t kSampleRate = 22050;

void putLittleEndian(uint8_t* at, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) at[i] = static_cast<uint8_t>(value >> (8 * i));
}

ChimeImage buildChime(double frequency, double amplitude) {
    ChimeImage image{};
    uint8_t* p = image.data();
    constexpr uint32_t dataBytes = 2 * kChimeSampleCount;
    std::memcpy(p, "RIFF", 4);
    putLittleEndian(p + 4, 36 + dataBytes, 4);
    std::memcpy(p + 8, "WAVE", 4);
    std::memcpy(p + 12, "fmt ", 4);
    putLittleEndian(p + 16, 16, 4);
    putLittleEndian(p + 20, 1, 2);  // PCM
    putLittleEndian(p + 22, 1, 2);  // mono
    putLittleEndian(p + 24, kSampleRate, 4);
    putLittleEndian(p + 28, kSampleRate * 2, 4);
    putLittleEndian(p + 32, 2, 2);
    putLittleEndian(p + 34, 16, 2);
    std::memcpy(p + 36, "data", 4);
    putLittleEndian(p + 40, dataBytes, 4);
    for (size_t j = 0; j < kChimeSampleCount; ++j) {
        const double tone = std::sin(2 * std::numbers::pi * frequency * static_cast<double>(j) / kSampleRate);
        const double envelope = std::sin(std::numbers::pi * static_cast<double>(j) / kChimeSampleCount);
        const auto sample = static_cast<int16_t>(std::trunc(tone * amplitude * envelope));
        putLittleEndian(p + 44 + 2 * j, static_cast<uint16_t>(sample), 2);
    }
    return image;
}

struct ChimeImages {
    ChimeImage images[3] = {buildChime(660, 1050), buildChime(1100, 1050), buildChime(440, 370)};
};

}  // namespace

const ChimeImage* chimeImage(int kind) {
    if (kind < 0 || kind > 2) return nullptr;
    static const ChimeImages chimes;  // thread-safe one-time initialisation
    return &chimes.images[kind];
}

void playChimeSound(int kind) {
    const ChimeImage* image = chimeImage(kind);
    if (!image) return;
    PlaySoundW(reinterpret_cast<LPCWSTR>(image->data()), nullptr, SND_MEMORY | SND_ASYNC | SND_NODEFAULT | SND_NOSTOP);
}

}  // namespace hud
