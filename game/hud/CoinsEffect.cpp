/*
 * Flies a coin node to the HUD's coin bar. Both entry points pay first and finish in Land, which
 * releases one held-back coin to the shown number, plays a sound and hides the node.
 */
#include "game/hud/CoinsEffect.h"

#include "engine/core/Node.h"
#include "engine/core/Random.h"
#include "engine/templates/TypeRegistry.h"
#include "engine/tween/DOTween.h"
#include "engine/tween/NodeTweens.h"
#include "game/foundation/UIManager.h"
#include "game/hud/CurrencyReward.h"
#include "game/screens/AudioManager.h"

using namespace engine;

PAWCARE_COMPONENT(CoinsEffect, "CoinsEffect") {}

namespace {

// Without a bar the target is the node's own place, so the tween still completes and Land still
// runs.
Vec3 CoinBarPosition(Node* fallback) {
    UIManager* hub = UIManager::Ins();
    if (hub && hub->CoinsBarGamePlay) return hub->CoinsBarGamePlay->Position();
    return fallback->Position();
}

}  // namespace

void CoinsEffect::PlayEffect() {
    CurrencyReward::Pay(CurrencyUnit::coins, 1);
    Node* node = GetNode();
    Vec3 p = node->Position();
    Vec3 scatter{p.x + Random::Range(-1.f, 1.f), p.y + Random::Range(-1.f, 1.f), 0};
    DOMove(node, scatter, 1.f).SetLink(this).OnComplete([this] {
        // The bar's position is read after the scatter, so a bar that moved during that second is
        // still hit. The coin lands 1.5 to 2.5 s after the start, well within
        // CurrencyReward::kMaxFlight.
        DOMove(GetNode(), CoinBarPosition(GetNode()), 0.5f)
            .SetEase(Ease::InBack)
            .SetDelay(Random::Range(0.f, 1.f))
            .SetLink(this)
            .OnComplete([this] { Land(); });
    });
}

void CoinsEffect::ForcePlayEffect() {
    CurrencyReward::Pay(CurrencyUnit::coins, 1);
    DOMove(GetNode(), CoinBarPosition(GetNode()), 0.5f)
        .SetEase(Ease::Linear)
        .SetLink(this)
        .OnComplete([this] { Land(); });
}

void CoinsEffect::Land() {
    CurrencyReward::Landed(CurrencyUnit::coins);
    if (AudioManager* audio = AudioManager::Ins()) audio->PlaySFX(6);
    GetNode()->SetActive(false);
}
