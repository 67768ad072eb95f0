// Templates: any text either instantiates or is reported; nothing it names may crash the loader.
#include "FuzzSupport.h"
#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/templates/Templates.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Quiet();
    engine::Templates::ClearCache();
    engine::Templates::Preload("Prefabs/Fuzz", fuzz::Text(data, size));
    if (engine::Node* n = engine::Templates::Instantiate("Prefabs/Fuzz")) engine::Node::Destroy(n);
    engine::Engine::Shutdown();
    return 0;
}
