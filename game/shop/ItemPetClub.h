#pragma once
#include "game/foundation/PetClass.h"
#include "game/shop/ItemPetStage.h"
#include "game/shop/ShopItemRow.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

// One pet kind in the club: its picture, a heart price or an advert, and an owned badge once bought.
// Buying brings the pet into the room in a gift box.
class ItemPetClub : public ShopItemRow {
public:
    ItemPetStage state = ItemPetStage::Sell;
    engine::Ref<engine::Image> Img;
    engine::Ref<engine::Text> priceText;
    engine::Ref<engine::Node> ownedBadge;  // template setting: shown once the kind is owned
    ::PetClass PetClass;

    void SetupItem(const ::PetClass& petClass);
    void ChangeState(ItemPetStage s);

    bool IsSold() const override { return state == ItemPetStage::Sold; }
    Payment PaymentKind() const override { return PetClass.payment; }

protected:
    CurrencyUnit Unit() const override { return CurrencyUnit::heart; }
    const std::string& ItemName() const override { return PetClass.name; }
    bool RoomHasAny() const override;
    void BeforeOwned() override;
    void MarkSold() override { ChangeState(ItemPetStage::Sold); }
    void Deliver() override;
};
