/*
 * Fills a furniture row from its data and hands a bought piece to the room. SetupItem refreshes
 * text, picture and price, then takes the sold or unsold look from the save. After a purchase the
 * base row calls MarkSold, which changes only the look, and then Deliver, which passes the stored
 * copy of the data on.
 */
#include "game/shop/ItemShopFurniture.h"

#include <string>

#include "engine/templates/Templates.h"
#include "engine/templates/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/foundation/DynamicDataManager.h"
#include "game/foundation/StaticClass.h"
#include "game/home/FurnitureManager.h"
#include "game/screens/GameManager.h"

using namespace engine;

PAWCARE_ENUM(BuyBtnState, {"Sell", BuyBtnState::Sell}, {"Sold", BuyBtnState::Sold});

PAWCARE_COMPONENT(ItemShopFurniture, "ItemShopFurniture") {
    f.template Base<ShopItemRow>();
    f.Field("state", &ItemShopFurniture::state);
    f.Ref("Name", &ItemShopFurniture::Name);
    f.Ref("AvaParent", &ItemShopFurniture::AvaParent);
    f.Ref("Price", &ItemShopFurniture::Price);
    f.Array("sprBtn", &ItemShopFurniture::sprBtn);
    f.Ref("icon", &ItemShopFurniture::icon);
}

void ItemShopFurniture::SetupItem(const FurnitureClass& furClass) {
    furnitureClass = furClass;
    if (Name) Name->text = furClass.name;
    // A reused row keeps its picture while it shows the same piece.
    if (!picture_ || picturePath_ != furClass.objectUI) {
        // The old picture goes first, or two would lie under AvaParent when the row changes its
        // piece.
        if (picture_) Node::Destroy(picture_.Get());
        picture_ = AvaParent ? Templates::Instantiate(furClass.objectUI, AvaParent.Get()) : nullptr;
        // Remembered so that the next SetupItem can tell whether the piece has changed.
        picturePath_ = furClass.objectUI;
    }
    id = furClass.id;
    price = furClass.price;
    if (Price) Price->text = std::to_string(price);
    DynamicDataManager* save = DynamicDataManager::Ins();
    if (save && save->LoadDataPrefs(id) != 0) {
        ChangeState(BuyBtnState::Sold);
        return;
    }
    ChangeState(BuyBtnState::Sell);
    // Must follow ChangeState, which switches both buttons on. A piece paid with an advert ends up
    // with BuyAdsBtn alone.
    if (BuyBtn) BuyBtn->GetNode()->SetActive(furClass.payment == Payment::currency);
    if (BuyAdsBtn) BuyAdsBtn->GetNode()->SetActive(furClass.payment == Payment::ads);
}

void ItemShopFurniture::ChangeState(BuyBtnState s) {
    state = s;
    bool sell = s == BuyBtnState::Sell;
    if (BuyBtn) {
        size_t look = sell ? 0 : 1;
        // With fewer than two sprites set, the owned look is skipped and the button keeps its
        // present sprite.
        if (auto* image = BuyBtn->GetNode()->GetComponent<Image>(); image && look < sprBtn.size()) {
            image->sprite = sprBtn[look];
            image->SetNativeSize();
        }
        // The button stays visible when sold, because it carries the owned look. This also brings
        // it back on an advert row, where SetupItem had hidden it.
        BuyBtn->GetNode()->SetActive(true);
    }
    if (icon) icon->SetActive(sell);
    if (Price) Price->GetNode()->SetActive(sell);
    if (BuyAdsBtn) BuyAdsBtn->GetNode()->SetActive(sell);
}

bool ItemShopFurniture::RoomHasAny() const {
    FurnitureManager* room = FurnitureManager::Ins();
    return room && !room->ListFurniture.empty();
}

void ItemShopFurniture::Deliver() {
    if (GameManager* gm = GameManager::Ins()) gm->BuyFurniture(furnitureClass, StaticClass::ShopUI);
}
