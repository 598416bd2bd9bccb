#pragma once
#include <cstdint>

#include "core/clock.h"
#include "core/model.h"

namespace hud {

// The two clocks of one application: the tick count drives the board's rotations, the
// wall-clock seconds become the model time.
struct ApplyTime {
    uint64_t tickMs = 0;
    Seconds1601 wallSeconds = 0;
};

// Moves a snapshot into the model, filtered by the configuration: histories, drive rotation,
// sensor and system-information rotation, the catalogue strip, one board step and a rebuild.
// `sampleArrived`: a new worker sample came with it; `advance`: the user asked for the next reading.
// True when the board changed.
bool applySnapshot(Model& model, const Config& config, SystemSnapshot snapshot, ApplyTime time, bool sampleArrived,
                   bool advance);

}  // namespace hud
