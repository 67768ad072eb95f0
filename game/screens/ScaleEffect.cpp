/*
 * Starts an endless pulse on the chosen node.
 */
#include "game/screens/ScaleEffect.h"

#include "engine/templates/TypeRegistry.h"
#include "engine/tween/NodeTweens.h"

void ScaleEffect::Start() {
    engine::Node* target = trans ? trans.Get() : GetNode();
    // Yoyo plays every second loop backwards, so the scale returns to its start without a jump.
    engine::DOScale(target, targetScale, time)
        .SetEase(engine::Ease::OutBack)
        .SetLoops(-1, engine::LoopType::Yoyo);
}

PAWCARE_COMPONENT(ScaleEffect, "ScaleEffect") {
    f.Ref("trans", &ScaleEffect::trans);
    f.Field("targetScale", &ScaleEffect::targetScale);
    f.Field("time", &ScaleEffect::time);
}
