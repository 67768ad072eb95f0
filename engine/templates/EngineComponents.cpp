#include "engine/templates/TypeRegistry.h"

namespace engine::detail {

// The engine's own components, registered under the names templates use.
void RegisterEngineComponents() {}

}  // namespace engine::detail
