#include "game/hud/PopIn.h"

#include "engine/core/Node.h"
#include "engine/tween/DOTween.h"
#include "engine/tween/NodeTweens.h"

void PopIn(engine::Node* node, float delay) {
    if (!node) return;
    // A reopening screen may catch the last pop-in still growing.
    engine::DOTween::Kill(node);
    // Not quite zero (well under a pixel): the hit test cannot invert a rectangle scaled to nothing and
    // would hand it taps meant for anything else on screen.
    constexpr float kNothing = 0.003f;
    node->SetLocalScale({kNothing, kNothing, kNothing});
    node->SetActive(true);
    engine::DOScale(node, 1.f, 0.3f).SetEase(engine::Ease::OutBack).SetDelay(delay);
}
