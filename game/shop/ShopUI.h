#pragma once
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Node.h"
#include "engine/templates/Templates.h"
#include "game/shop/ShopListMenu.h"

namespace engine {
class Button;
class Image;
class ScrollRect;
class Sprite;
}  // namespace engine
class ItemShopFurniture;

// The furniture shop: a full screen with a furniture tab listing every piece for coins or an advert,
// and a clothes tab that is still to come.
class ShopUI : public ShopListMenu {
public:
    engine::Prefab itemShopFurnitureBlueprints;
    engine::Ref<engine::Button> CloseBtn;
    std::vector<engine::Ref<engine::Node>> Scroll;  // the tab panels: furniture, clothes
    engine::Ref<engine::Button> FurnitureBtn;
    engine::Ref<engine::Button> ClothesBtn;
    engine::Ref<engine::Node> ContentFur;
    std::vector<engine::Ref<ItemShopFurniture>> listItemShopFur;
    std::vector<engine::Ref<engine::Image>> ImgBtn;       // one per tab button
    std::vector<std::shared_ptr<engine::Sprite>> SprBtn;  // [0] the chosen tab, [1] the others
    engine::Ref<engine::Node> notiFur;
    engine::Ref<engine::ScrollRect> scrollFurniture;
    engine::Ref<engine::Node> contentFurniture;

    static constexpr int kFurnitureTab = 0;
    static constexpr int kClothesTab = 1;

    // Parameter: the tab shown first (a whole number).
    void Init(const API::UI::InitParams& initParams) override;
    void CloseBtnOnClick();
    void FurnitureBtnOnClick();
    void ClothesBtnOnClick();

    void Awake() override;
    void Start() override;

protected:
    void OnListArrived() override;

private:
    void OpentScroll(int index);
    void LoadContentShopFurniture();
    void CheckSuggestItem();
    void CheckSuggestHand();
    void CheckFurniture();
    int tab_ = kFurnitureTab;
    bool wired_ = false;
};
