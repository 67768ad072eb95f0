/*
 * Animates a reward icon from its rest in a popup to a target. Setup shows or hides it, Claim
 * flies it, and ForceEffect joins the pop-in and the flight in one sequence. Both flights end in
 * Land, which releases one held-back unit and puts the icon back. No balance is credited here.
 */
#include "game/hud/CurrencyEffect.h"

#include "engine/core/Random.h"
#include "engine/templates/TypeRegistry.h"
#include "engine/tween/DOTween.h"
#include "engine/tween/NodeTweens.h"
#include "engine/ui/Image.h"
#include "game/hud/CurrencyReward.h"
#include "game/screens/AudioManager.h"
#include "game/screens/HackManager.h"

using namespace engine;

PAWCARE_COMPONENT(CurrencyEffect, "CurrencyEffect") {
    f.Field("unit", &CurrencyEffect::unit);
    f.Field("haveClaim", &CurrencyEffect::haveClaim);
    f.Field("localPos", &CurrencyEffect::localPos);
}

void CurrencyEffect::Setup(bool haveC) {
    haveClaim = haveC;
    Node* node = GetNode();
    if (haveClaim) {
        node->SetLocalScale({0, 0, 0});
        node->SetActive(true);
        DOScale(node, 1.f, 0.5f).SetEase(Ease::OutBack);
    } else {
        node->SetActive(false);
    }
    // Land returns the icon to this place. Claim does not record it, so Setup has to run first.
    localPos = node->LocalPosition();
    ApplyHack();
}

void CurrencyEffect::Claim(Node* targetPos) {
    Node* node = GetNode();
    node->SetActive(true);
    // Without a target the icon is shown but Land never runs; its unit appears once
    // CurrencyReward's time limit passes.
    if (!targetPos) return;
    DOMove(node, targetPos->Position(), 0.7f)
        .SetEase(Ease::InBack)
        .SetDelay(Random::Range(0.2f, 0.7f))
        .SetLink(this)
        .OnComplete([this] { Land(); });
}

void CurrencyEffect::ForceEffect(Node* targetPos) {
    Node* node = GetNode();
    localPos = node->LocalPosition();
    node->SetLocalScale({0, 0, 0});
    node->SetActive(true);
    // Here a missing target means flying on the spot, so Land still runs.
    Vec3 target = targetPos ? targetPos->Position() : node->Position();
    // Counting each delay from its insert time, the pop-in ends between 0.9 and 1.4 s and the
    // flight starts between 1.4 and 1.9 s, so the two do not overlap.
    DOTween::Sequence(this)
        .Insert(0, DOScale(node, 1.f, 0.5f).SetEase(Ease::OutBack).SetDelay(Random::Range(0.4f, 0.9f)))
        .Insert(1, DOMove(node, target, 0.7f).SetEase(Ease::InBack).SetDelay(Random::Range(0.4f, 0.9f)))
        .OnComplete([this] { Land(); });
    ApplyHack();
}

void CurrencyEffect::Land() {
    CurrencyReward::Landed(unit);
    if (AudioManager* audio = AudioManager::Ins()) audio->PlaySFX(6);
    GetNode()->SetLocalPosition(localPos);
    GetNode()->SetActive(false);
}

void CurrencyEffect::ApplyHack() {
    // The icon is made transparent rather than inactive, so its flight and landing still go ahead.
    if (auto* image = GetNode()->GetComponent<Image>())
        image->SetAlpha(HackManager::isOffUIGamePlay ? 0.f : 1.f);
}
