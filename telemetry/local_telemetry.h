#pragma once
#include <map>
#include <memory>

#include "core/clock.h"
#include "core/config.h"
#include "core/instrument.h"
#include "core/metric.h"

namespace hud {

// The local-telemetry task's long-lived state; one run at a time uses it.
struct LocalProbeState;
// Saves the energy totals, then releases every probe resource.
void destroyLocalProbeState(LocalProbeState* state);
struct LocalProbeStateDeleter {
    void operator()(LocalProbeState* state) const { destroyLocalProbeState(state); }
};
using LocalProbeHandle = std::unique_ptr<LocalProbeState, LocalProbeStateDeleter>;

LocalProbeHandle createLocalProbeState();

// One run of the local probes: the readings of the enabled local metrics that were due.
// `focusHint` is 65 when the audio spectrum is wanted, else the focused reading.
std::map<Metric, Instrument> collectLocalInstruments(LocalProbeState& state, Config config, Seconds1601 now,
                                                     Metric focusHint);

}  // namespace hud
