/*
 * Binds template field names to members of the path finder and the seeker. A static initialiser
 * triggers the registration, and a direct call may come before or after it.
 */
#include "engine/paths/PathComponents.h"

#include "engine/paths/GridPathFinder.h"
#include "engine/templates/TypeRegistry.h"

namespace engine::detail {

void RegisterPathComponents() {
    // Constant-initialised, so the flag is already valid if another file's static initialiser
    // calls in before this file's own has run.
    static bool done = false;
    if (done) return;
    done = true;
    TypeRegistry::Register<GridPathFinder>("GridPathFinder", [](TypeBuilder<GridPathFinder>& f) {
        f.Field("origin", &GridPathFinder::origin);
        f.Field("size", &GridPathFinder::size);
        f.Field("cellSize", &GridPathFinder::cellSize);
        f.Field("obstacleMask", &GridPathFinder::obstacleMask);
        f.Array("walkablePolygons", &GridPathFinder::walkablePolygons);
        f.Field("scanOnStart", &GridPathFinder::scanOnStart);
        f.Field("maxRequestsPerFrame", &GridPathFinder::maxRequestsPerFrame);
    });
    TypeRegistry::Register<Seeker>("Seeker",
                                   [](TypeBuilder<Seeker>& f) { f.Ref("pathFinder", &Seeker::pathFinder); });
}

namespace {
[[maybe_unused]] const bool g_registered = (RegisterPathComponents(), true);
}

}  // namespace engine::detail
