#pragma once
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Node.h"
#include "game/foundation/Payment.h"
#include "game/hud/CurrencyUnit.h"

namespace engine {
class Button;
}

// What a furniture row of the shop and a pet row of the club share: a buy button for the currency and
// one for a rewarded advert, the pulse that marks an affordable item, and the purchase itself. A
// purchase is written to the save in one step (ownership and price together) before anything is
// staged, so a kill leaves either the old state or the new one; a sold row and a repeated reward buy
// nothing.
class ShopItemRow : public engine::Component {
public:
    engine::Ref<engine::Button> BuyBtn;
    engine::Ref<engine::Button> BuyAdsBtn;
    std::string id;
    int price = 0;

    void BuyBtnOnClick();
    void BuyAdsBtnOnClick();
    // Both buttons breathe between scale 1 and 1.1; UnSuggestBuy stops them at 1.
    void SuggestBuy();
    void UnSuggestBuy();

    virtual bool IsSold() const = 0;
    virtual Payment PaymentKind() const = 0;
    // The button a child sees on an unsold row: the advert one on advert rows.
    engine::Node* HandTarget() const;
    // Unsold and within the balance (whatever the payment).
    bool IsAffordable() const;

    void Start() override;

protected:
    virtual CurrencyUnit Unit() const = 0;
    virtual const std::string& ItemName() const = 0;
    // Whether the room already holds one of its kind (the first never asks for an interstitial).
    virtual bool RoomHasAny() const = 0;
    // Files the purchase needs before ownership is recorded (a pet's skin file).
    virtual void BeforeOwned() {}
    virtual void MarkSold() = 0;
    // Brings the bought item into the room; the save already holds the purchase.
    virtual void Deliver() = 0;

private:
    // Log, save (ownership and `cost` in one write), sold look, sound, then the room. False when the
    // balance does not cover `cost`.
    bool Buy(int cost);
    bool wired_ = false;
};
