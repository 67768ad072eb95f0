#pragma once

namespace engine::detail {

// Registers the particle emitter for templates (once; later calls do nothing). It also runs at
// start-up whenever the emitter is linked in.
void RegisterParticleComponents();

}  // namespace engine::detail
