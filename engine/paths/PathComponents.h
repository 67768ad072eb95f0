#pragma once

namespace engine::detail {

// Registers the path finder and seeker for templates (once; later calls do nothing). It also runs at
// start-up whenever the path finder is linked in.
void RegisterPathComponents();

}  // namespace engine::detail
