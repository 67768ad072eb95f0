#pragma once
#include <memory>
#include <vector>

#include "game/foundation/FurnitureClass.h"
#include "game/shop/BuyBtnState.h"
#include "game/shop/ShopItemRow.h"

namespace engine {
class Sprite;
class Text;
}  // namespace engine

// One piece of furniture in the shop: its picture, a coin price or an advert, and a check once owned.
// Buying plays the reveal and brings the piece into the room.
class ItemShopFurniture : public ShopItemRow {
public:
    BuyBtnState state = BuyBtnState::Sell;
    engine::Ref<engine::Text> Name;
    engine::Ref<engine::Node> AvaParent;
    engine::Ref<engine::Text> Price;
    std::vector<std::shared_ptr<engine::Sprite>> sprBtn;  // [0] the buy look, [1] the owned look
    engine::Ref<engine::Node> icon;
    FurnitureClass furnitureClass;

    void SetupItem(const FurnitureClass& furClass);
    void ChangeState(BuyBtnState s);

    bool IsSold() const override { return state == BuyBtnState::Sold; }
    Payment PaymentKind() const override { return furnitureClass.payment; }
    // The row's picture under AvaParent (for tests: one per row however often the shop opens).
    engine::Node* Picture() const { return picture_.Get(); }

protected:
    CurrencyUnit Unit() const override { return CurrencyUnit::coins; }
    const std::string& ItemName() const override { return furnitureClass.name; }
    bool RoomHasAny() const override;
    void MarkSold() override { ChangeState(BuyBtnState::Sold); }
    void Deliver() override;

private:
    engine::Ref<engine::Node> picture_;
    std::string picturePath_;
};
