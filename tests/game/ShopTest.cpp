#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/templates/Templates.h"
#include "engine/tween/DOTween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/guidance/SuggestObject.h"
#include "game/home/Furniture.h"
#include "game/home/GiftBox.h"
#include "game/hud/CurrencyBar.h"
#include "game/screens/CanvasManager.h"
#include "game/services/HandleAnalytics.h"
#include "game/services/MediationAdsManager.h"
#include "game/shop/BuyUI.h"
#include "game/shop/ClubPopup.h"
#include "game/shop/ItemPetClub.h"
#include "game/shop/ItemShopFurniture.h"
#include "game/shop/ShopUI.h"
#include "tests/game/Occurrences.h"
#include "tests/game/RoomSupport.h"
#include "tests/game/TestAds.h"

using namespace engine;

namespace {

FurnitureClass Piece(const std::string& name, int price, Payment payment, float x) {
    FurnitureClass f;
    f.name = name;
    f.id = "fur." + name;
    f.objectBlueprints = "Prefabs/Furniture/" + name;
    f.objectUI = "Prefabs/FurnitureUI/" + name;
    f.position = {x, -1.5f, 0};
    f.price = price;
    f.payment = payment;
    return f;
}

PetClass Kind(const std::string& name, const std::string& id, int price, Payment payment) {
    PetClass p;
    p.name = name;
    p.id = id;
    p.sprAva =
        "Sprites/Pets/ava_" + std::string(1, static_cast<char>(std::tolower(name[0]))) + name.substr(1);
    p.price = price;
    p.payment = payment;
    p.skin = PetSkinSave(name, "pad_0");
    return p;
}

// The room with the real shop, club and reveal templates on a canvas, the suggestion hand and an advert
// service that answers at once. The shop sells a free horse, a seat for 10, a bean bag for an advert
// (priced 40) and a trampoline for 30; the club a free pet, one for 20 hearts and one for an advert.
class ShopTest : public RoomTest {
protected:
    void SetUp() override {
        RoomTest::SetUp();
        Node* services = hub->GetNode();
        ads = services->AddComponent<TestAds>();
        ads->echoes = 2;
        services->AddComponent<HandleAnalytics>();
        canvas = Node::Create("Canvas")->AddComponent<API::UI::CanvasManager>();
        Templates::Instantiate("Prefabs/SuggestHand", canvas->GetNode());
        gm->PetBoxBlueprints.path = "Prefabs/GiftBox";
        data->furnitureData.listFurniture = {
            Piece("RockingHorse", 0, Payment::currency, -5), Piece("Seat", 10, Payment::currency, 5),
            Piece("BeanBag", 40, Payment::ads, -11), Piece("Trampoline", 30, Payment::currency, 11)};
        data->petData.listPet = {Kind("Coco", "1.Coco", 0, Payment::currency),
                                 Kind("Bunbun", "2.Bunbun", 20, Payment::currency),
                                 Kind("Tofu", "3.Tofu", 30, Payment::ads)};
        Frames(1);
    }

    ShopUI* OpenShop() {
        auto* shop = dynamic_cast<ShopUI*>(canvas->OpenUI("ShopUI", {0}));
        EXPECT_NE(shop, nullptr);
        Frames(1);  // the buttons are wired on the first frame
        return shop;
    }
    ClubPopup* OpenClub(const API::UI::InitParams& params = {}) {
        auto* club = dynamic_cast<ClubPopup*>(canvas->OpenUI("ClubPopup", params));
        EXPECT_NE(club, nullptr);
        Frames(1);
        return club;
    }
    static Node* Hand() { return SuggestObject::Ins() ? SuggestObject::Ins()->Target() : nullptr; }
    static Node* Btn(const Ref<Button>& b) { return b ? b->GetNode() : nullptr; }
    static bool Pulses(ShopItemRow* row) { return DOTween::IsTweening(row->HandTarget()); }
    // A tap as the button takes it.
    static void Tap(const Ref<Button>& b) { b->onClick.Invoke(); }

    TestAds* ads = nullptr;
    API::UI::CanvasManager* canvas = nullptr;
};

TEST_F(ShopTest, RowsPulseAndTheTabBadgeShowsWhatTheBalanceCovers) {
    struct Case {
        const char* what;
        std::vector<const char*> owned;
        int coins;
        std::vector<bool> pulse;  // horse, seat, bean bag, trampoline
        bool badge;
    };
    const Case cases[] = {
        {"fresh install: the free horse", {}, 0, {true, false, false, false}, true},
        {"horse owned, one coin short of the seat",
         {"fur.RockingHorse"},
         9,
         {false, false, false, false},
         false},
        {"exactly the seat's price", {"fur.RockingHorse"}, 10, {false, true, false, false}, true},
        // An advert item's price counts for the pulse although the advert buys it.
        {"rich enough for all", {"fur.RockingHorse"}, 40, {false, true, true, true}, true},
        {"everything owned",
         {"fur.RockingHorse", "fur.Seat", "fur.BeanBag", "fur.Trampoline"},
         999,
         {false, false, false, false},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (auto& f : data->furnitureData.listFurniture) save->SaveDataPrefs(f.id, 0);
        for (const char* id : c.owned) save->SaveDataPrefs(id, 1);
        save->NumCoin(c.coins);
        ShopUI* shop = OpenShop();
        ASSERT_EQ(shop->listItemShopFur.size(), 4u);
        for (size_t i = 0; i < 4; ++i) {
            ItemShopFurniture* row = shop->listItemShopFur[i].Get();
            EXPECT_EQ(Pulses(row), c.pulse[i]) << i;
            EXPECT_EQ(row->IsSold(), std::find(c.owned.begin(), c.owned.end(), row->id) != c.owned.end())
                << i;
        }
        EXPECT_EQ(shop->notiFur->ActiveSelf(), c.badge);
        canvas->CloseUI("ShopUI");
    }
}

TEST_F(ShopTest, RowsShowTheirPaymentAndSoldRowsTheOwnedLook) {
    save->SaveDataPrefs("fur.Seat", 1);
    ShopUI* shop = OpenShop();
    ItemShopFurniture* horse = shop->listItemShopFur[0].Get();
    ItemShopFurniture* seat = shop->listItemShopFur[1].Get();
    ItemShopFurniture* bag = shop->listItemShopFur[2].Get();
    EXPECT_TRUE(Btn(horse->BuyBtn)->ActiveSelf());
    EXPECT_FALSE(Btn(horse->BuyAdsBtn)->ActiveSelf());
    EXPECT_EQ(horse->Price->text, "0");
    // An advert row shows only the advert button; the hand would point there.
    EXPECT_FALSE(Btn(bag->BuyBtn)->ActiveSelf());
    EXPECT_TRUE(Btn(bag->BuyAdsBtn)->ActiveSelf());
    EXPECT_EQ(bag->HandTarget(), Btn(bag->BuyAdsBtn));
    // Sold: the owned look on the buy button, no price, no coin, no advert button.
    EXPECT_TRUE(seat->IsSold());
    EXPECT_TRUE(Btn(seat->BuyBtn)->ActiveSelf());
    EXPECT_FALSE(seat->Price->GetNode()->ActiveSelf());
    EXPECT_FALSE(seat->icon->ActiveSelf());
    EXPECT_FALSE(Btn(seat->BuyAdsBtn)->ActiveSelf());
    EXPECT_EQ(seat->BuyBtn->GetNode()->GetComponent<Image>()->sprite, seat->sprBtn[1]);
}

TEST_F(ShopTest, ReopenedScreensReuseTheirRowsWithOnePictureEach) {
    ShopUI* shop = OpenShop();
    std::vector<ItemShopFurniture*> first;
    for (auto& r : shop->listItemShopFur) first.push_back(r.Get());
    canvas->CloseUI("ShopUI");
    Frames(2);
    shop = OpenShop();
    Frames(2);
    ASSERT_EQ(shop->listItemShopFur.size(), first.size());
    for (size_t i = 0; i < first.size(); ++i) {
        ItemShopFurniture* row = shop->listItemShopFur[i].Get();
        EXPECT_EQ(row, first[i]);
        EXPECT_EQ(row->GetNode()->Name(), "ItemShopFurniture" + std::to_string(i));
        EXPECT_EQ(row->AvaParent->ChildCount(), 1) << i;
    }
    ClubPopup* club = OpenClub();
    std::vector<ItemPetClub*> rows;
    for (auto& r : club->listItemPetClub) rows.push_back(r.Get());
    canvas->CloseUI("ClubPopup");
    club = OpenClub();
    ASSERT_EQ(club->listItemPetClub.size(), 3u);
    for (size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(club->listItemPetClub[i].Get(), rows[i]);
    EXPECT_EQ(club->content->ChildCount(), 3);
}

TEST_F(ShopTest, TheHandPointsAtTheFirstAffordableVisibleButtonOnceTheListHasArrived) {
    struct Case {
        const char* what;
        int furniture;  // pieces already in the room
        std::vector<const char*> owned;
        int coins;
        const char* row;    // the row pointed at, or nullptr for no hand
        bool advertButton;  // the hand is on the row's advert button
    };
    const Case cases[] = {
        {"new player: the free horse", 0, {}, 0, "ItemShopFurniture0", false},
        {"one piece: the next affordable",
         1,
         {"fur.RockingHorse", "fur.Seat"},
         45,
         "ItemShopFurniture2",
         true},
        {"one piece, nothing affordable", 1, {"fur.RockingHorse"}, 5, nullptr, false},
        {"two pieces: no hand", 2, {"fur.RockingHorse"}, 45, nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        furniture->ListFurniture.clear();
        for (int i = 0; i < c.furniture; ++i)
            furniture->ListFurniture.emplace_back(
                Node::Create("Piece" + std::to_string(i))->AddComponent<Furniture>());
        for (auto& f : data->furnitureData.listFurniture) save->SaveDataPrefs(f.id, 0);
        for (const char* id : c.owned) save->SaveDataPrefs(id, 1);
        save->NumCoin(c.coins);
        ShopUI* shop = OpenShop();
        RunFor(0.5f);
        EXPECT_EQ(Hand(), nullptr) << "still sliding";
        RunFor(0.6f);
        if (!c.row) {
            EXPECT_EQ(Hand(), nullptr);
        } else {
            ASSERT_NE(Hand(), nullptr);
            EXPECT_EQ(Hand()->Parent()->Name(), c.row);
            EXPECT_EQ(Hand()->Name(), c.advertButton ? "BuyAdsBtn" : "BuyBtn");
        }
        // The bars and the clothes tab only once the room has furniture.
        EXPECT_EQ(shop->CoinsBar->GetNode()->LocalScale().x, c.furniture > 0 ? 1.f : 0.f);
        EXPECT_EQ(shop->ClothesBtn->GetNode()->LocalScale().x, c.furniture > 0 ? 1.f : 0.f);
        Tap(shop->CloseBtn);
        EXPECT_EQ(Hand(), nullptr);
        EXPECT_TRUE(canvas->IsOpen("GamePlayUI"));
        canvas->CloseUI("GamePlayUI");
    }
}

TEST_F(ShopTest, ClosingDuringTheSlideLeavesNoHandBehind) {
    ShopUI* shop = OpenShop();
    RunFor(0.4f);
    Tap(shop->CloseBtn);
    RunFor(1.5f);
    EXPECT_EQ(Hand(), nullptr);
    ClubPopup* club = OpenClub();
    // While the popup swings in, neither its close button nor its backdrop closes it.
    Tap(club->CloseBtn);
    Tap(club->Panel);
    RunFor(0.6f);  // the popup's own entrance is over, the list still slides
    EXPECT_TRUE(canvas->IsOpen("ClubPopup"));
    Tap(club->CloseBtn);
    RunFor(1.5f);
    EXPECT_EQ(Hand(), nullptr);
    EXPECT_FALSE(canvas->IsOpen("ClubPopup"));
}

TEST_F(ShopTest, TheClubPointsAtTheFreePetOrAtThePetItWasOpenedFor) {
    ClubPopup* club = OpenClub();
    RunFor(1.1f);
    ASSERT_NE(Hand(), nullptr);
    EXPECT_EQ(Hand()->Parent()->Name(), "ItemPetClub0");
    canvas->CloseUI("ClubPopup");
    SuggestObject::Ins()->CloseSuggest();
    // Two pets in the room, opened for the advert pet the player cannot afford: the hand still goes
    // there, on the button it shows, and the list rests where it was asked to.
    save->SaveDataPrefs("1.Coco", 1);
    AddPet();
    AddPet();
    club = OpenClub({std::string("3.Tofu"), Vec3{0, 177, 0}});
    RunFor(1.1f);
    ASSERT_NE(Hand(), nullptr);
    EXPECT_EQ(Hand()->Parent()->Name(), "ItemPetClub2");
    EXPECT_EQ(Hand()->Name(), "BuyAdsBtn");
    EXPECT_FLOAT_EQ(club->content->GetComponent<RectTransform>()->anchoredPosition.y, 177);
    canvas->CloseUI("ClubPopup");
    SuggestObject::Ins()->CloseSuggest();
    club = OpenClub();
    RunFor(1.1f);
    EXPECT_EQ(Hand(), nullptr) << "two pets: no hand unless asked";
}

TEST_F(ShopTest, BuyingWithCoinsTakesThePriceAndTheFirstPieceAsksForNoInterstitial) {
    save->NumCoin(25);
    ShopUI* shop = OpenShop();
    Tap(shop->listItemShopFur[0]->BuyBtn);
    EXPECT_EQ(save->LoadDataPrefs("fur.RockingHorse"), 1);
    EXPECT_EQ(save->NumCoin(), 25);
    EXPECT_EQ(ads->interstitials, 0) << "the very first piece";
    EXPECT_FALSE(canvas->IsOpen("ShopUI"));
    EXPECT_TRUE(canvas->IsOpen("BuyUI"));
    EXPECT_TRUE(Log::Contains("buy_RockingHorse"));
    // The reveal, the pan and the pop-in bring the horse into the room and the HUD back.
    RunFor(6.f);
    EXPECT_FALSE(canvas->IsOpen("BuyUI"));
    EXPECT_TRUE(canvas->IsOpen("GamePlayUI"));
    ASSERT_EQ(furniture->ListFurniture.size(), 1u);
    EXPECT_FLOAT_EQ(cam->GetNode()->Position().x, -5);
    canvas->CloseUI("GamePlayUI");

    shop = OpenShop();
    Tap(shop->listItemShopFur[1]->BuyBtn);
    EXPECT_EQ(save->NumCoin(), 15);
    EXPECT_EQ(save->LoadDataPrefs("fur.Seat"), 1);
    EXPECT_EQ(ads->interstitials, 1) << "later pieces ask for one";
}

TEST_F(ShopTest, ShortOfCoinsOpensTheTopUpAndSoldRowsBuyNothing) {
    save->NumCoin(9);
    save->SaveDataPrefs("fur.RockingHorse", 1);
    ShopUI* shop = OpenShop();
    Tap(shop->listItemShopFur[1]->BuyBtn);
    EXPECT_TRUE(canvas->IsOpen("MoreCurrencyPopup"));
    EXPECT_EQ(save->NumCoin(), 9);
    EXPECT_EQ(save->LoadDataPrefs("fur.Seat"), 0);
    EXPECT_TRUE(canvas->IsOpen("ShopUI"));
    canvas->CloseUI("MoreCurrencyPopup");
    Log::ResetCounts();
    Tap(shop->listItemShopFur[0]->BuyBtn);
    EXPECT_TRUE(canvas->IsOpen("ShopUI"));
    EXPECT_FALSE(canvas->IsOpen("BuyUI"));
    EXPECT_FALSE(Log::Contains("buy_"));
}

TEST_F(ShopTest, AnAdvertPurchaseCostsOnlyTheAdvertAndARepeatedRewardBuysNothing) {
    // The bean bag is priced 40 but paid by the advert; the network rewards twice.
    save->NumCoin(80);
    ShopUI* shop = OpenShop();
    Tap(shop->listItemShopFur[2]->BuyAdsBtn);
    EXPECT_EQ(ads->rewardedRequests, 1);
    EXPECT_EQ(save->NumCoin(), 80);
    EXPECT_EQ(save->LoadDataPrefs("fur.BeanBag"), 1);
    EXPECT_TRUE(canvas->IsOpen("BuyUI"));
    EXPECT_EQ(Occurrences(Log::History(), "analytics event buy_BeanBag"), 1) << "bought once";
    canvas->CloseUI("BuyUI");
    // A second tap on the now sold row asks for no advert.
    Tap(shop->listItemShopFur[2]->BuyAdsBtn);
    EXPECT_EQ(ads->rewardedRequests, 1);

    // The club's advert pet: hearts untouched, the pet owned, one box.
    save->NumHeart(20);
    ClubPopup* club = OpenClub();
    Tap(club->listItemPetClub[2]->BuyAdsBtn);
    EXPECT_EQ(save->NumHeart(), 20);
    EXPECT_EQ(save->LoadDataPrefs("3.Tofu"), 1);
    EXPECT_EQ(pets->listCharacter.size(), 1u);
}

TEST_F(ShopTest, ABoughtPetComesInAGiftBoxThatOpensByItself) {
    save->NumHeart(30);
    // The camera away from the entry, so the box waits for the pan.
    cam->GetNode()->SetPosition({3, 0, -10});
    ClubPopup* club = OpenClub();
    Tap(club->listItemPetClub[1]->BuyBtn);
    EXPECT_EQ(save->NumHeart(), 10);
    EXPECT_EQ(save->LoadDataPrefs("2.Bunbun"), 1);
    EXPECT_EQ(ads->interstitials, 0) << "the very first pet";
    // The pet's file is written with the purchase, before the reveal.
    EXPECT_TRUE(save->LoadPetData("Bunbun").has_value());
    EXPECT_FALSE(canvas->IsOpen("ClubPopup"));
    ASSERT_EQ(pets->listCharacter.size(), 1u);
    Character* pet = pets->listCharacter[0].Get();
    EXPECT_EQ(pet->GetNode()->LocalScale().x, 0) << "hidden until the box opens";
    ASSERT_TRUE(gm->curGiftBox);
    GiftBox* box = gm->curGiftBox.Get();
    // A tap on the covered screen wobbles the box and logs, but does not open it.
    box->OpentBox();
    EXPECT_TRUE(Log::Contains("click_gift"));
    RunFor(0.2f);
    EXPECT_FALSE(box->IsOpening()) << "the camera is still on its way";
    RunFor(0.4f);
    EXPECT_TRUE(box->IsOpening());
    RunFor(3.f);
    EXPECT_FALSE(gm->curGiftBox);
    EXPECT_EQ(pet->GetNode()->Name(), "Bunbun");
    EXPECT_EQ(pet->kindName, "Bunbun");
    EXPECT_FLOAT_EQ(pet->GetNode()->LocalScale().x, 1);
    EXPECT_TRUE(canvas->IsOpen("GamePlayUI"));

    club = OpenClub();
    EXPECT_TRUE(club->listItemPetClub[1]->IsSold());
    EXPECT_TRUE(club->listItemPetClub[1]->ownedBadge->ActiveSelf());
    EXPECT_FALSE(Btn(club->listItemPetClub[1]->BuyBtn)->ActiveSelf());
    Tap(club->listItemPetClub[0]->BuyBtn);
    EXPECT_EQ(ads->interstitials, 1) << "later pets ask for one";
}

TEST_F(ShopTest, AGiftBoxWithoutItsOpeningStillOpensOnATimer) {
    bool revealed = false;
    Node* node = Templates::Instantiate("Prefabs/GiftBox", map);
    GiftBox* box = node->GetComponent<GiftBox>();
    ASSERT_NE(box, nullptr);
    // A box whose skeleton is missing.
    box->anim->SetEnabled(false);
    box->anim = nullptr;
    gm->curGiftBox = box;
    box->Setup([&] { revealed = true; });
    box->AutoOpent();
    RunFor(box->openTimeout - 0.1f);
    EXPECT_FALSE(revealed);
    RunFor(0.2f);
    EXPECT_TRUE(revealed);
    EXPECT_FALSE(gm->curGiftBox);
    EXPECT_TRUE(canvas->IsOpen("GamePlayUI"));
}

}  // namespace
