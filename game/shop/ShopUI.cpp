/*
 * Runs the shop screen. Init builds the furniture rows first, because the badge, the guiding hand
 * and the state picture all read listItemShopFur, then chooses the tab and slides the list in. Tab
 * clicks go through OpentScroll, which keeps tab_ in step with the visible panel. CheckFurniture
 * and CheckSuggestHand depend on how many pieces stand in the room, so a new player sees a simpler
 * shop. Closing leads through an advert request to the game-play screen.
 */
#include "game/shop/ShopUI.h"

#include <any>

#include "engine/core/Log.h"
#include "engine/harness/StatePicture.h"
#include "engine/render/Sprite.h"
#include "engine/templates/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "game/foundation/DynamicDataManager.h"
#include "game/foundation/StaticClass.h"
#include "game/foundation/StaticDataManager.h"
#include "game/guidance/SuggestObject.h"
#include "game/home/FurnitureManager.h"
#include "game/hud/CurrencyBar.h"
#include "game/screens/CanvasManager.h"
#include "game/services/AdsManager.h"
#include "game/shop/ItemShopFurniture.h"

using namespace engine;

PAWCARE_COMPONENT(ShopUI, "ShopUI") {
    f.template Base<ShopListMenu>();
    f.Field("itemShopFurnitureBlueprints", &ShopUI::itemShopFurnitureBlueprints);
    f.Ref("CloseBtn", &ShopUI::CloseBtn);
    f.Array("Scroll", &ShopUI::Scroll);
    f.Ref("FurnitureBtn", &ShopUI::FurnitureBtn);
    f.Ref("ClothesBtn", &ShopUI::ClothesBtn);
    f.Ref("ContentFur", &ShopUI::ContentFur);
    f.Array("ImgBtn", &ShopUI::ImgBtn);
    f.Array("SprBtn", &ShopUI::SprBtn);
    f.Ref("notiFur", &ShopUI::notiFur);
    f.Ref("scrollFurniture", &ShopUI::scrollFurniture);
    f.Ref("contentFurniture", &ShopUI::contentFurniture);
}

namespace {

// The pointer form of any_cast returns null on a type mismatch instead of throwing, and it accepts
// exactly int: a bool or a long falls through to the warning. The range is not checked here;
// OpentScroll does that.
int TabParam(const API::UI::InitParams& params) {
    if (params.empty()) return ShopUI::kFurnitureTab;
    if (auto* i = std::any_cast<int>(&params[0])) return *i;
    Log::Warning("ShopUI opened without a tab number; showing the furniture");
    return ShopUI::kFurnitureTab;
}

size_t FurnitureInRoom() {
    FurnitureManager* room = FurnitureManager::Ins();
    return room ? room->ListFurniture.size() : 0;
}

// A hidden node is scaled to zero in x and y but stays active.
void ShowScaled(Node* node, bool shown) {
    if (node) node->SetLocalScale(shown ? Vec3{1, 1, 1} : Vec3{0, 0, 1});
}

}  // namespace

void ShopUI::Awake() {
    StatePicture::AddSection(
        "shop",
        [this] {
            nlohmann::json picture = RowsPicture(listItemShopFur);
            picture["open"] = GetNode()->ActiveInHierarchy();
            picture["badge"] = notiFur && notiFur->ActiveSelf();
            picture["tab"] = tab_;
            // ShowScaled writes an x scale of 0 or 1, so 0.5 tells the two apart without comparing
            // floats for equality.
            picture["bars"] = CoinsBar && CoinsBar->GetNode()->LocalScale().x > 0.5f;
            return picture;
        },
        this);
}

void ShopUI::Start() {
    // A second pass would add every handler again, and one click would then run its action twice.
    if (wired_) return;
    wired_ = true;
    Ref<ShopUI> self = this;
    auto wire = [self](const Ref<Button>& button, void (ShopUI::*handler)()) {
        if (button)
            button->onClick.Add([self, handler] {
                if (self) (self.Get()->*handler)();
            });
    };
    wire(CloseBtn, &ShopUI::CloseBtnOnClick);
    wire(FurnitureBtn, &ShopUI::FurnitureBtnOnClick);
    wire(ClothesBtn, &ShopUI::ClothesBtnOnClick);
    WireList(scrollFurniture.Get());
}

void ShopUI::Init(const API::UI::InitParams& initParams) {
    BaseUIMenu::Init(initParams);
    LoadBalances();
    LoadContentShopFurniture();
    tab_ = TabParam(initParams);
    // OpentScroll may correct the tab: a parameter of 5 with two panels leaves tab_ at 0.
    OpentScroll(tab_);
    CheckSuggestItem();
    CheckFurniture();
    SlideIn(contentFurniture.Get(), scrollFurniture.Get(), {-1500, 0}, {0, 0});
}

void ShopUI::OnListArrived() {
    // The hand points at a furniture row, which is hidden while the clothes tab shows. tab_ is
    // read at this moment, so a tab switch made since Init counts.
    if (tab_ == kFurnitureTab) CheckSuggestHand();
}

void ShopUI::LoadContentShopFurniture() {
    StaticDataManager* data = StaticDataManager::Ins();
    // Without the static data the rows stay as they were, and the rest of Init still runs on them.
    if (!data) return;
    list.Build(listItemShopFur, data->furnitureData.listFurniture, itemShopFurnitureBlueprints,
               ContentFur.Get(), "ItemShopFurniture");
}

void ShopUI::OpentScroll(int index) {
    // With two panels, -1 and 2 both become 0. The cast to int matters: compared as size_t, a
    // negative index would turn into a huge number.
    if (index < 0 || index >= static_cast<int>(Scroll.size())) index = kFurnitureTab;
    tab_ = index;
    for (size_t i = 0; i < Scroll.size(); ++i)
        if (Scroll[i]) Scroll[i]->SetActive(static_cast<int>(i) == index);
    for (size_t i = 0; i < ImgBtn.size(); ++i) {
        // For index 1, button 0 gets SprBtn[1] and button 1 gets SprBtn[0]. If that sprite slot
        // does not exist, the button keeps its present picture.
        size_t look = static_cast<int>(i) == index ? 0 : 1;
        if (ImgBtn[i] && look < SprBtn.size()) ImgBtn[i]->sprite = SprBtn[look];
    }
}

void ShopUI::CheckSuggestItem() {
    bool any = PulseAffordable(listItemShopFur);
    if (notiFur) notiFur->SetActive(any);
}

// An empty room hides both currency bars and the clothes button; one piece is enough to show them.
// A missing FurnitureManager counts as an empty room.
void ShopUI::CheckFurniture() {
    bool shown = FurnitureInRoom() > 0;
    ShowScaled(CoinsBar ? CoinsBar->GetNode() : nullptr, shown);
    ShowScaled(HeartBar ? HeartBar->GetNode() : nullptr, shown);
    ShowScaled(ClothesBtn ? ClothesBtn->GetNode() : nullptr, shown);
}

void ShopUI::CheckSuggestHand() {
    // The hand helps with zero or one piece in the room and stops from the second on.
    if (FurnitureInRoom() > 1) return;
    SuggestFirstAffordable(listItemShopFur, "Shop");
}

void ShopUI::FurnitureBtnOnClick() {
    OpentScroll(kFurnitureTab);
}

void ShopUI::ClothesBtnOnClick() {
    // The hand may be pointing into the furniture panel, which is about to be hidden.
    if (SuggestObject* hand = SuggestObject::Ins()) hand->CloseSuggest();
    OpentScroll(kClothesTab);
}

void ShopUI::CloseBtnOnClick() {
    if (SuggestObject* hand = SuggestObject::Ins()) hand->CloseSuggest();
    auto* canvas = API::UI::CanvasManager::Ins();
    // Without a canvas manager the shop closes itself, and no game-play screen is opened below.
    if (canvas)
        canvas->CloseUI(this);
    else
        Close();
    if (AdsManager* ads = AdsManager::Instance()) ads->ShowInterstitial(false);
    if (canvas) canvas->OpenUI(StaticClass::GamePlayUI, {false, false, 0.1f}, 99, true);
}
