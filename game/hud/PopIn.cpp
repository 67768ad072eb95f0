#include "game/hud/PopIn.h"

#include "engine/core/Node.h"
#include "engine/tween/DOTween.h"
#include "engine/tween/NodeTweens.h"

void PopIn(engine::Node* node, float delay) {
    if (!node) return;
    // A reopening screen may catch the last pop-in still growing.
    engine::DOTween::Kill(node);
    node->SetLocalScale({0, 0, 0});
    node->SetActive(true);
    engine::DOScale(node, 1.f, 0.3f).SetEase(engine::Ease::OutBack).SetDelay(delay);
}
