#pragma once

namespace engine::detail {

// Registers the physics components for templates (once; later calls do nothing). It also runs at
// start-up whenever the physics is linked in, which anything using Physics2D or a collider does.
void RegisterPhysicsComponents();

}  // namespace engine::detail
