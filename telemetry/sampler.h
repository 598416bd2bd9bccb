#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "core/model.h"

namespace hud {

// Baselines and caches of the system sampler; lives on the worker thread.
struct SamplerContext;
struct SamplerContextDeleter {
    void operator()(SamplerContext* context) const;
};
using SamplerContextHandle = std::unique_ptr<SamplerContext, SamplerContextDeleter>;

// Joins the calling thread to the COM multithreaded apartment; released with the handle.
SamplerContextHandle createSamplerContext();

// Samples this machine: `readings` is the 22-bit mask of built-in readings, `monitor` the
// windshield's display device, `forceSystemInfo` set after a display change.
SystemSnapshot sampleSystem(SamplerContext& context, uint32_t readings, const std::wstring& monitor,
                            bool forceSystemInfo, bool nowPlaying);

}  // namespace hud
