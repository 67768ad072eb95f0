/*
 * Shows one currency's balance and flies an icon into the bar for each unit paid. PayCurrency
 * credits the whole amount through CurrencyReward, then launches icons from a pool; each landing
 * releases one unit and LoadCurrency reads the number again. Held-back units are counted per
 * currency, not per bar, so Update also watches for changes made elsewhere. The pool is built
 * once, by Start or by the first payment, whichever comes first.
 */
#include "game/hud/CurrencyBar.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/render/Sprite.h"
#include "engine/templates/TypeRegistry.h"
#include "engine/tween/NodeTweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/foundation/DynamicDataManager.h"
#include "game/foundation/StaticClass.h"
#include "game/hud/CurrencyReward.h"
#include "game/hud/EffectCurrencyUI.h"
#include "game/screens/AudioManager.h"
#include "game/screens/CanvasManager.h"

using namespace engine;

PAWCARE_COMPONENT(CurrencyBar, "CurrencyBar") {
    f.Ref("curBtn", &CurrencyBar::curBtn);
    f.Field("unit", &CurrencyBar::unit);
    f.Array("iconSprite", &CurrencyBar::iconSprite);
    f.Ref("text", &CurrencyBar::text);
    f.Ref("plus", &CurrencyBar::plus);
    f.Ref("poolEffectParent", &CurrencyBar::poolEffectParent);
    f.Field("effectCurrencyUIBlueprints", &CurrencyBar::effectCurrencyUIBlueprints);
}

namespace {

// Adds the marker component when the template lacks it, so the pool can hold typed references.
// Returns null when no node could be made.
EffectCurrencyUI* MakeIcon(const Prefab& blueprint, Node* parent) {
    Node* node = blueprint.Instantiate(parent);
    if (!node) return nullptr;
    EffectCurrencyUI* icon = node->GetComponent<EffectCurrencyUI>();
    if (!icon) icon = node->AddComponent<EffectCurrencyUI>();
    return icon;
}

}  // namespace

void CurrencyBar::FollowBalances(CurrencyBar* coins, CurrencyBar* hearts) {
    DynamicDataManager* save = DynamicDataManager::Ins();
    if (!save) return;
    // The handler captures the bar as a plain pointer, so the bar is also passed as the owner that
    // the subscription is tied to.
    if (coins) save->OnNumCoinChange.Add(coins, [coins] { coins->LoadCurrency(); });
    if (hearts) save->OnNumHeartChange.Add(hearts, [hearts] { hearts->LoadCurrency(); });
}

void CurrencyBar::Start() {
    SetupOnce();
}

void CurrencyBar::SetupOnce() {
    // Start and every FlyIcon call come here; without the flag each would add five more icons and
    // another click handler.
    if (setup_) return;
    setup_ = true;
    Node* parent = poolEffectParent ? poolEffectParent.Get() : GetNode();
    if (!effectCurrencyUIBlueprints)
        Log::Error("CurrencyBar '{}' has no flying icon template", GetNode()->Path());
    // The enum value doubles as the index into iconSprite. When the array is too short, the icons
    // keep their template's picture.
    auto index = static_cast<size_t>(unit);
    std::shared_ptr<Sprite> picture = index < iconSprite.size() ? iconSprite[index] : nullptr;
    for (int i = 0; i < kPoolStart && effectCurrencyUIBlueprints; ++i) {
        EffectCurrencyUI* icon = MakeIcon(effectCurrencyUIBlueprints, parent);
        if (!icon) break;
        Node* node = icon->GetNode();
        // Inactive means free: TakeIcon and FlyingCount both go by the active state, and there is
        // no separate flag to keep in step.
        node->SetActive(false);
        node->SetLocalPosition({0, 0, 0});
        if (auto* image = node->GetComponent<Image>(); image && picture) {
            image->sprite = picture;
            image->SetNativeSize();
        }
        effectCurrencyUIPool.emplace_back(icon);
    }
    if (curBtn) {
        // A copy of the unit is captured, so the click handler does not depend on the bar.
        CurrencyUnit offered = unit;
        curBtn->onClick.Add([offered] {
            if (auto* canvas = API::UI::CanvasManager::Ins())
                canvas->OpenUI(StaticClass::MoreCurrencyPopup, {offered}, 99, true);
        });
    }
}

void CurrencyBar::LoadCurrency() {
    shown_ = CurrencyReward::Shown(unit);
    if (text) text->text = std::to_string(shown_);
}

void CurrencyBar::Update() {
    // shown_ is -1 until the first LoadCurrency, so before that Update leaves the template's text
    // alone.
    if (shown_ >= 0 && CurrencyReward::Shown(unit) != shown_) LoadCurrency();
}

// The icon comes back already active, and so counts as taken. The caller must fly it and hide it
// again, or it never returns to the pool.
EffectCurrencyUI* CurrencyBar::TakeIcon() {
    for (auto& ref : effectCurrencyUIPool)
        if (ref && !ref->GetNode()->ActiveSelf()) {
            ref->GetNode()->SetActive(true);
            return ref.Get();
        }
    // Every icon is in the air: the pool grows for good.
    EffectCurrencyUI* icon =
        MakeIcon(effectCurrencyUIBlueprints, poolEffectParent ? poolEffectParent.Get() : GetNode());
    if (icon) effectCurrencyUIPool.emplace_back(icon);
    return icon;
}

void CurrencyBar::AddCurrency(Vec3 pos, bool isForce, float timeEffect) {
    PayCurrency(pos, 1, isForce, timeEffect);
}

void CurrencyBar::PayCurrency(Vec3 pos, int amount, bool isForce, float timeEffect) {
    // Pay must come before the flights, because FlyIcon may call Landed at once and would find
    // nothing held back. With a balance of 10, paying 3 makes it 13 while the bar still shows 10,
    // then 11, 12 and 13 as the icons land.
    CurrencyReward::Pay(unit, amount);
    for (int i = 0; i < amount; ++i) FlyIcon(pos, isForce, timeEffect);
    LoadCurrency();
}

void CurrencyBar::FlyIcon(Vec3 pos, bool isForce, float timeEffect) {
    // A bar can be paid into before its first frame (a reward arriving as its screen opens).
    SetupOnce();
    EffectCurrencyUI* icon = TakeIcon();
    if (!icon) {
        // No picture to fly: the number shows at once.
        CurrencyReward::Landed(unit);
        return;
    }
    Node* node = icon->GetNode();
    // An icon that never flew takes its template place at its first layout; lay it out first so the
    // start given here is the one that stays.
    if (auto* rect = node->GetComponent<RectTransform>(); rect && !rect->IsLaidOut())
        Canvas::ForceUpdateCanvases();
    node->SetPosition(pos);
    // The start is set in world space, but the end is the parent's local origin, so the icon still
    // meets a bar that moves during the flight. Delay plus timeEffect should stay below
    // CurrencyReward::kMaxFlight, or the number counts up before the icon arrives.
    Tween fly = DOLocalMove(node, {0, 0, 0}, timeEffect);
    if (isForce)
        fly.SetEase(Ease::Linear);
    else
        fly.SetEase(Ease::InBack).SetDelay(Random::Range(0.9f, 2.1f));
    // The callback holds its own copy of the unit and Refs to the icon and bar, so a landing is
    // still counted when either of them is gone.
    CurrencyUnit paid = unit;
    Ref<Node> flying = node;
    Ref<CurrencyBar> self = this;
    fly.OnComplete([flying, paid, self] {
        if (flying) flying->SetActive(false);
        CurrencyReward::Landed(paid);
        if (self) self->LoadCurrency();
        if (AudioManager* audio = AudioManager::Ins()) audio->PlaySFX(6);
    });
}

void CurrencyBar::FadeAll(float alpha) {
    if (auto* image = GetNode()->GetComponent<Image>()) image->SetAlpha(alpha);
    if (text) text->SetAlpha(alpha);
    if (plus) plus->SetAlpha(alpha);
}

int CurrencyBar::FlyingCount() const {
    int n = 0;
    for (auto& ref : effectCurrencyUIPool)
        if (ref && ref->GetNode()->ActiveSelf()) ++n;
    return n;
}
