// Temporary bodies until the system sampler lands: an empty snapshot (no built-in reading present).
#include "telemetry/sampler.h"

namespace hud {

struct SamplerContext {};

void SamplerContextDeleter::operator()(SamplerContext* context) const { delete context; }

SamplerContextHandle createSamplerContext() { return SamplerContextHandle(new SamplerContext()); }

SystemSnapshot sampleSystem(SamplerContext&, uint32_t, const std::wstring&, bool, bool) { return SystemSnapshot{}; }

}  // namespace hud
