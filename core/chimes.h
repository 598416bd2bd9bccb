#pragma once
#include <array>
#include <cstdint>

namespace hud {

// A chime as a complete WAV file: 44-byte header and 1764 16-bit mono samples at 22050 Hz.
constexpr size_t kChimeSampleCount = 1764;
constexpr size_t kChimeImageSize = 44 + 2 * kChimeSampleCount;
using ChimeImage = std::array<uint8_t, kChimeImageSize>;

// Chime 0 (660 Hz, confirmation), 1 (1100 Hz, events and alerts), 2 (440 Hz, soft, focus
// change); built once on first use. Null for any other kind.
const ChimeImage* chimeImage(int kind);

// Plays a chime asynchronously unless a sound is already playing.
void playChimeSound(int kind);

}  // namespace hud
