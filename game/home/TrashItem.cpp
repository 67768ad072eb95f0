/*
 * Runs a floor item from its drop to its collection. DropFrom puts the node at the given point,
 * starts a jump to a nearby landing spot and calls Setup, which chooses a picture and may start a
 * wobble. Pickup stops that wobble, pays through Pay, hides the node and sets off a star and a
 * sound. Pay prefers the HUD bar, which credits the save itself, and writes to the save directly
 * only when there is no bar.
 */
#include "game/home/TrashItem.h"

#include <algorithm>

#include "engine/core/Node.h"
#include "engine/core/Random.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/templates/TypeRegistry.h"
#include "engine/tween/DOTween.h"
#include "engine/tween/NodeTweens.h"
#include "game/foundation/DynamicDataManager.h"
#include "game/foundation/UIManager.h"
#include "game/home/CharacterManager.h"
#include "game/home/ParticleEffect.h"
#include "game/home/PoolController.h"
#include "game/hud/CurrencyBar.h"
#include "game/hud/CurrencyUnit.h"
#include "game/screens/AudioManager.h"
#include "game/screens/GameManager.h"
#include "game/services/AdsManager.h"

using namespace engine;

PAWCARE_COMPONENT(TrashItem, "TrashItem") {
    f.Ref("spriteImg", &TrashItem::spriteImg);
    f.Array("sprTrash", &TrashItem::sprTrash);
    f.Array("sprHeart", &TrashItem::sprHeart);
}

namespace {
constexpr Vec3 kRest{0, 0.132f, 0};
// How much nearer the child a dropped item lands than the feet it fell from, and the floor's front edge.
constexpr float kInFront = 0.35f;
constexpr float kFloorBottom = -4.5f;
}  // namespace

void TrashItem::Setup(bool iscoin) {
    isCoin = iscoin;
    const auto& pictures = iscoin ? sprTrash : sprHeart;
    if (spriteImg && !pictures.empty())
        spriteImg->sprite = pictures[Random::Range(0, static_cast<int>(pictures.size()))];
    GameManager* gm = GameManager::Ins();
    // The flag lives in GameManager, so only the first item set up while it is clear gets the
    // wobble. An item without a sprite leaves the flag unset for the next one.
    if (!gm || gm->isFirstTrashEffect || !spriteImg) return;
    gm->isFirstTrashEffect = true;
    Node* picture = spriteImg->GetNode();
    // Each round rests for 2 s, rises until 2.2 s, shakes until 2.7 s and is back at rest height
    // by 2.9 s. It repeats without end, so Pickup has to kill it.
    trashTween = DOTween::Sequence(this)
                     .Insert(2.f, DOLocalMoveY(picture, 0.5f, 0.2f).SetEase(Ease::Linear))
                     .Insert(2.2f, DOShakeRotation(picture, 0.5f, 90, 10, 90, true))
                     .Insert(2.7f, DOLocalMoveY(picture, kRest.y, 0.2f).SetEase(Ease::Linear))
                     .SetLoops(-1, LoopType::Restart);
}

void TrashItem::DropFrom(Vec3 from, bool iscoin) {
    Node* node = GetNode();
    node->SetPosition(from);
    // Below the floor band's bottom edge the item would leave the floor.
    Vec3 to{Random::Range(from.x - 1, from.x + 1), std::max(from.y - kInFront, kFloorBottom), from.z};
    // With from.y = -2 the item lands at -2.35; with from.y = -4.3 the sum would be -4.65, so it
    // lands on the edge at -4.5.
    DOJump(node, to, 1, 1, 0.5f);
    Setup(iscoin);
}

void TrashItem::LateUpdate() {
    // Drawn just in front of a pet standing on the same line of the floor (see Character::LateUpdate).
    if (!spriteImg) return;
    // The lower an item lies, the higher its order, so nearer items cover those behind. At y =
    // -2.55 the depth is 7.5, cut to 7, which gives order 18; the clamp keeps orders within 11 to
    // 39.
    float depth = (-1.8f - GetNode()->Position().y) * 10.f;
    spriteImg->orderInLayer = 11 + std::clamp(static_cast<int>(depth), 0, 28);
}

void TrashItem::Pay(bool coin, Vec3 from) {
    if (UIManager* hub = UIManager::Ins())
        if (CurrencyBar* bar = coin ? hub->CoinsBar.Get() : hub->HeartBar.Get()) {
            // AddCurrency already credits the unit, so returning here keeps it from being paid
            // twice.
            bar->AddCurrency({from.x, from.y, 0}, true, 0.5f);
            return;
        }
    // No bar on screen to fly to: the unit still reaches the save.
    AddCurrencyBalance(coin ? CurrencyUnit::coins : CurrencyUnit::heart, 1);
}

void TrashItem::Pickup() {
    if (AdsManager* ads = AdsManager::Instance()) ads->ShowInterstitial(false);
    trashTween.Kill();
    if (spriteImg) {
        // The loop may have been stopped in mid-rise or mid-shake, so position and rotation go
        // back to rest for the next time the item is shown.
        spriteImg->GetNode()->SetLocalPosition(kRest);
        spriteImg->GetNode()->SetLocalEulerAngles({0, 0, 0});
    }
    Vec3 p = GetNode()->Position();
    Pay(isCoin, p);
    if (CharacterManager* pets = CharacterManager::Ins()) pets->countTrash -= 1;
    GetNode()->SetActive(false);
    if (PoolController* pools = PoolController::Ins())
        if (ParticleEffect* star = pools->GetStarEffect()) {
            star->GetNode()->SetPosition(p);
            star->PlayEffect();
        }
    if (AudioManager* audio = AudioManager::Ins()) audio->PlaySFX(18);
}
