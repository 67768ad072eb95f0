/*
 * Starts an endless turn on the chosen node.
 */
#include "game/screens/RotateAnim.h"

#include "engine/templates/TypeRegistry.h"
#include "engine/tween/NodeTweens.h"

void RotateAnim::Start() {
    engine::Node* target = trans ? trans.Get() : GetNode();
    // Linear easing keeps the speed even across restarts, and the default full turn ends where it
    // began, so no jump shows.
    engine::DORotate(target, targetRotate, time, engine::RotateMode::WorldAxisAdd)
        .SetEase(engine::Ease::Linear)
        .SetLoops(-1, engine::LoopType::Restart);
}

PAWCARE_COMPONENT(RotateAnim, "RotateAnim") {
    f.Ref("trans", &RotateAnim::trans);
    f.Field("targetRotate", &RotateAnim::targetRotate);
    f.Field("time", &RotateAnim::time);
}
