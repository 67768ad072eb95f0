/*
 * Handles taps, hints and the purchase for a shop row, leaving its look and delivery to the
 * derived class. A tap on the currency button checks the balance, and a tap on the advert button
 * waits for the reward; both end in Buy. Buy records the purchase first and only then changes the
 * row and calls Deliver.
 */
#include "game/shop/ShopItemRow.h"

#include "engine/core/Log.h"
#include "engine/templates/TypeRegistry.h"
#include "engine/tween/DOTween.h"
#include "engine/tween/NodeTweens.h"
#include "engine/ui/Button.h"
#include "game/foundation/DynamicDataManager.h"
#include "game/foundation/StaticClass.h"
#include "game/screens/AudioManager.h"
#include "game/screens/CanvasManager.h"
#include "game/services/AdsManager.h"
#include "game/services/HandleAnalytics.h"

using namespace engine;

PAWCARE_COMPONENT(ShopItemRow, "ShopItemRow") {
    f.Ref("BuyBtn", &ShopItemRow::BuyBtn);
    f.Ref("BuyAdsBtn", &ShopItemRow::BuyAdsBtn);
}

namespace {

Node* NodeOf(const Ref<Button>& b) {
    return b ? b->GetNode() : nullptr;
}

}  // namespace

void ShopItemRow::Start() {
    if (wired_) return;
    wired_ = true;
    Ref<ShopItemRow> self = this;
    if (BuyBtn)
        BuyBtn->onClick.Add([self] {
            if (self) self->BuyBtnOnClick();
        });
    if (BuyAdsBtn)
        BuyAdsBtn->onClick.Add([self] {
            if (self) self->BuyAdsBtnOnClick();
        });
}

Node* ShopItemRow::HandTarget() const {
    return PaymentKind() == Payment::ads ? NodeOf(BuyAdsBtn) : NodeOf(BuyBtn);
}

bool ShopItemRow::IsAffordable() const {
    // A price equal to the balance is affordable: 50 against 50 passes, 51 does not.
    return !IsSold() && price <= CurrencyBalance(Unit());
}

void ShopItemRow::SuggestBuy() {
    for (Node* n : {NodeOf(BuyBtn), NodeOf(BuyAdsBtn)}) {
        if (!n) continue;
        // The endless tween of an earlier call is removed and the scale reset. Otherwise a second
        // call would add another tween and start from a half-grown button.
        DOTween::Kill(n);
        n->SetLocalScale({1, 1, 1});
        DOScale(n, 1.1f, 0.2f).SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo);
    }
}

void ShopItemRow::UnSuggestBuy() {
    for (Node* n : {NodeOf(BuyBtn), NodeOf(BuyAdsBtn)}) {
        if (!n) continue;
        DOTween::Kill(n);
        n->SetLocalScale({1, 1, 1});
    }
}

bool ShopItemRow::Buy(int cost) {
    DynamicDataManager* save = DynamicDataManager::Ins();
    if (!save || IsSold()) return false;
    BeforeOwned();
    // The cost goes to one currency and the other stays 0. A heart row costing 30 passes 0 coins
    // and 30 hearts; a rewarded advert passes 0 and 0.
    int coins = Unit() == CurrencyUnit::coins ? cost : 0;
    int hearts = Unit() == CurrencyUnit::heart ? cost : 0;
    if (!save->Purchase(id, coins, hearts)) return false;
    Log::Info("buy_{}", ItemName());
    if (HandleAnalytics* analytics = HandleAnalytics::Instance())
        analytics->LogEventWithString("buy_" + ItemName());
    // Marked before delivery, so a further tap or reward already finds the row sold.
    MarkSold();
    if (AudioManager* audio = AudioManager::Ins()) audio->PlaySFX(15);
    Deliver();
    return true;
}

void ShopItemRow::BuyBtnOnClick() {
    if (IsSold()) return;
    // Too small a balance leads to the popup for this row's currency and ends the tap without a
    // purchase.
    if (price > CurrencyBalance(Unit())) {
        if (auto* canvas = API::UI::CanvasManager::Ins())
            canvas->OpenUI(StaticClass::MoreCurrencyPopup, {Unit()}, 99, true);
        return;
    }
    // The very first piece or pet comes without an interstitial.
    if (RoomHasAny())
        if (AdsManager* ads = AdsManager::Instance()) ads->ShowInterstitial(false);
    // Comes after the RoomHasAny check, since delivery can add the very item that check looks for.
    Buy(price);
}

void ShopItemRow::BuyAdsBtnOnClick() {
    if (IsSold()) return;
    AdsManager* ads = AdsManager::Instance();
    if (!ads) return;
    // Each request rewards at most once, and a row sold meanwhile is not bought again. The advert is
    // the whole price.
    auto rewarded = std::make_shared<bool>(false);
    Ref<ShopItemRow> self = this;
    ads->ShowRewarded(
        [self, rewarded] {
            // The flag is shared by every copy of this callback, so a repeated call sees that the
            // reward was already taken.
            if (!self || *rewarded) return;
            *rewarded = true;
            self->Buy(0);
        },
        "", {});
}
