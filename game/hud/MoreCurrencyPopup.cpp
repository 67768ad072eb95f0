/*
 * Takes one currency through a rewarded advert: Init picks the unit and its picture, the reward
 * button asks AdsManager for the advert, and the advert's callback pays a fixed amount and closes
 * the popup. The unit stored on opening decides the icon, the advert's placement name and the sum.
 * Taps are ignored while the popup's own animation is playing.
 */
#include "game/hud/MoreCurrencyPopup.h"

#include <any>
#include <string>

#include "engine/core/Log.h"
#include "engine/render/Sprite.h"
#include "engine/templates/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/foundation/UIManager.h"
#include "game/hud/AnimPopup.h"
#include "game/hud/CurrencyBar.h"
#include "game/hud/CurrencyReward.h"
#include "game/screens/CanvasManager.h"
#include "game/services/AdsManager.h"
#include "game/services/HandleAnalytics.h"

using namespace engine;

PAWCARE_COMPONENT(MoreCurrencyPopup, "MoreCurrencyPopup") {
    f.template Base<API::UI::BaseUIMenu>();
    f.Ref("Anim", &MoreCurrencyPopup::Anim);
    f.Ref("CloseBtn", &MoreCurrencyPopup::CloseBtn);
    f.Ref("RewardBtn", &MoreCurrencyPopup::RewardBtn);
    f.Ref("Panel", &MoreCurrencyPopup::Panel);
    f.Ref("icon", &MoreCurrencyPopup::icon);
    f.Array("spr", &MoreCurrencyPopup::spr);
    f.Field("unitCur", &MoreCurrencyPopup::unitCur);
}

namespace {

// The unit may come as the enum or as a plain int, since any_cast does not convert between them.
// On false, out is left untouched, so Init goes on with the unit the popup already had.
bool ReadUnit(const API::UI::InitParams& params, CurrencyUnit& out) {
    if (params.empty()) return false;
    if (auto* u = std::any_cast<CurrencyUnit>(&params[0])) {
        out = *u;
        return true;
    }
    if (auto* i = std::any_cast<int>(&params[0])) {
        out = static_cast<CurrencyUnit>(*i);
        return true;
    }
    return false;
}

}  // namespace

void MoreCurrencyPopup::Start() {
    if (wired_) return;
    wired_ = true;
    auto onClose = [this] { CloseBtnOnClick(); };
    if (Panel) Panel->onClick.Add(this, onClose);
    if (CloseBtn) CloseBtn->onClick.Add(this, onClose);
    if (RewardBtn) RewardBtn->onClick.Add(this, [this] { RewardBtnOnClick(); });
}

void MoreCurrencyPopup::Init(const API::UI::InitParams& initParams) {
    if (!ReadUnit(initParams, unitCur)) Log::Warning("MoreCurrencyPopup opened without a currency unit");
    auto index = static_cast<size_t>(unitCur);
    // The unit doubles as the index into spr. The two tests keep an int outside the known units,
    // or a short list, from reading past the sprites; the icon then keeps its last picture.
    if (icon && (unitCur == CurrencyUnit::coins || unitCur == CurrencyUnit::heart) && index < spr.size()) {
        icon->sprite = spr[index];
        icon->SetNativeSize();
    }
    if (Anim) Anim->OpentAnim();
}

void MoreCurrencyPopup::CloseBtnOnClick() {
    if (Anim && Anim->isAnimPlaying) return;
    AnimPopup::ExitAndClose(Anim.Get(), this);
}

void MoreCurrencyPopup::RewardBtnOnClick() {
    if (Anim && Anim->isAnimPlaying) return;
    std::string placement = unitCur == CurrencyUnit::coins   ? "MoreCoins"
                            : unitCur == CurrencyUnit::heart ? "MoreHeart"
                                                             : "MoreCurrency - error";
    AdsManager* ads = AdsManager::Instance();
    if (!ads) return;
    // The advert can outlast the popup, so the callback holds a ref and pays only if the popup is
    // still there.
    Ref<MoreCurrencyPopup> self = this;
    ads->ShowRewarded(
        [self] {
            if (self) self->Reward();
        },
        placement, {});
}

void MoreCurrencyPopup::Reward() {
    bool hearts = unitCur == CurrencyUnit::heart;
    int amount = hearts ? kRewardHearts : kRewardCoins;
    UIManager* hub = UIManager::Ins();
    CurrencyBar* bar = hub ? (hearts ? hub->HeartBar.Get() : hub->CoinsBar.Get()) : nullptr;
    if (bar) {
        // Paid at once; the reward then pours out of the popup's picture into the bar.
        Vec3 from = icon ? icon->GetNode()->Position() : GetNode()->Position();
        bar->PayCurrency(from, amount, false, 0.5f);
    } else {
        // With no bar to fly into, paying and landing are reported one right after the other, with
        // the same unit and amount.
        CurrencyReward::Pay(unitCur, amount);
        CurrencyReward::Landed(unitCur, amount);
    }
    if (HandleAnalytics* analytics = HandleAnalytics::Instance())
        analytics->LogEventWithString(hearts ? "reward_heart" : "reward_coin");
    // Leaves by the same path as a tap on the close button, including its animation check.
    CloseBtnOnClick();
}
