/*
 * Ends its step by raising the level's action index and playing the action at that index, with a
 * flag that ignores repeated completions.
 */
#include "game/home/HandAndStar.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/templates/TypeRegistry.h"
#include "game/home/Level.h"

using namespace engine;

PAWCARE_COMPONENT(HandAndStar, "HandAndStar") {
    f.template Base<ActionModule>();
}

void HandAndStar::Init() {
    // Cleared on each Init, or a replayed step could not complete again.
    done_ = false;
    ActionModule::Init();
    Log::Info("Init {}", GetNode()->Name());
}

void HandAndStar::Complete() {
    if (done_) return;
    done_ = true;
    Level* level = levelContain.Get();
    if (!level) {
        Log::Error("HandAndStar {}: no level to move on", GetNode()->Name());
        return;
    }
    level->curOrderAction += 1;
    level->PlayActionModule(level->curOrderAction);
}
