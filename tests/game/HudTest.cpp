/*
 * Exercises the in-game HUD against live service components: notice dots, tutorial hand, balance
 * bars, reward icons, buttons and the top-up popup. The fixture builds a scene with a tiny price
 * list, and a test then prepares the save, opens the HUD through the canvas manager and drives it
 * with balance changes, hub events or click handlers. Time passes when a test calls Run, so the
 * seconds given there decide which animations have finished at the moment of a check. Save and
 * lists are normally filled before Open, because the opening itself reads them. Table tests that
 * need a clean save per row call TearDown and SetUp themselves and fetch the HUD again afterwards.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/storage/Prefs.h"
#include "engine/templates/Templates.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/foundation/DynamicDataManager.h"
#include "game/foundation/StaticDataManager.h"
#include "game/foundation/UIManager.h"
#include "game/guidance/SuggestObject.h"
#include "game/home/CharacterManager.h"
#include "game/home/Furniture.h"
#include "game/home/FurnitureManager.h"
#include "game/hud/CoinsEffect.h"
#include "game/hud/CurrencyBar.h"
#include "game/hud/CurrencyEffect.h"
#include "game/hud/CurrencyReward.h"
#include "game/hud/EffectCurrencyUI.h"
#include "game/hud/FoodObject.h"
#include "game/hud/GamePlayUI.h"
#include "game/hud/MoreCurrencyPopup.h"
#include "game/pets/Character.h"
#include "game/screens/CanvasManager.h"
#include "game/screens/HackManager.h"
#include "game/services/AdsManager.h"
#include "game/services/MediationAdsManager.h"
#include "platform/DeviceClock.h"
#include "platform/desktop/DesktopAdNetwork.h"
#include "platform/desktop/HouseAdverts.h"
#include "tests/game/SceneBuilder.h"

using namespace engine;

namespace {

using PrefSet = std::map<std::string, int>;

// Fills in id and price and leaves the other fields at their defaults. The id is also the save key
// that marks the piece as owned, so the seeds in the tests must spell it the same way.
FurnitureClass Piece(const std::string& id, int price) {
    FurnitureClass f;
    f.id = id;
    f.price = price;
    return f;
}

// The club's counterpart of Piece. The price counts in hearts here: 20 hearts light the club dot
// for 2.Bunbun, 19 do not.
PetClass Pet(const std::string& id, int price) {
    PetClass p;
    p.id = id;
    p.price = price;
    return p;
}

// The home scene's services around the real HUD template, in a data folder of its own. The shop sells
// a free rocking horse and a seat for 10 coins; the club a free pet and one for 20 hearts.
class HudTest : public ::testing::Test, protected SceneBuilder {
protected:
    using SceneBuilder::Run;

    void SetUp() override {
        Build("hud");
        // Both resets are calls on the type and not on a scene component, so a new scene alone
        // would not undo what an earlier test left there.
        CurrencyReward::Reset();
        Templates::ClearCache();
        hub = services->AddComponent<UIManager>();
        data = services->AddComponent<StaticDataManager>();
        save = services->AddComponent<DynamicDataManager>();
        pets = services->AddComponent<CharacterManager>();
        room = services->AddComponent<FurnitureManager>();
        // The free entries make both dots light on an empty save, and the priced ones give each
        // currency an exact boundary to test: 9 against 10 coins, 19 against 20 hearts.
        data->furnitureData.listFurniture = {Piece("fur.RockingHorse", 0), Piece("fur.Seat", 10)};
        data->petData.listPet = {Pet("1.Coco", 0), Pet("2.Bunbun", 20)};
        canvas = Node::Create("Canvas")->AddComponent<API::UI::CanvasManager>();
        // The hand that Pointed looks up. With no hand in the scene Pointed would return null
        // whatever the HUD did, and the cases that expect no hand would prove nothing.
        Templates::Instantiate("Prefabs/SuggestHand", canvas->GetNode());
    }
    // The advert network is installed globally by the top-up test, so it is put back here for each
    // test, including those that never installed one.
    void TearDown() override {
        SceneBuilder::TearDown();
        platform::AdNetworkProvider::Reset();
        Templates::ClearCache();
    }

    // Adds to the save and leaves keys that are not in the set as they were. A test that reuses
    // one save for several rows has to clear the old keys itself.
    void Seed(const PrefSet& prefs) {
        for (auto& [key, value] : prefs) save->SaveDataPrefs(key, value);
    }
    // The pets are bare components put straight into the manager's list, since the HUD rules
    // tested here go by how many there are. Repeated calls add up, and 0 adds none.
    void AddPets(int n) {
        for (int i = 0; i < n; ++i)
            pets->listCharacter.emplace_back(
                Node::Create("Pet" + std::to_string(i))->AddComponent<Character>());
    }
    void AddFurniture(int n) {
        for (int i = 0; i < n; ++i)
            room->ListFurniture.emplace_back(
                Node::Create("Furniture" + std::to_string(i))->AddComponent<Furniture>());
    }
    // The third option is the opening delay in seconds. It is short by default and 1.6 s where the
    // entrance itself is under test. A failed open records a failure and returns null; EXPECT does
    // not stop the caller, which would go on with that null.
    GamePlayUI* Open(float delay = 0.1f) {
        auto* hud = dynamic_cast<GamePlayUI*>(canvas->OpenUI("GamePlayUI", {false, false, delay}));
        EXPECT_NE(hud, nullptr);
        return hud;
    }
    // The exact comparison with 1 works because a check sets the dot in one step, without an
    // animation, so tests may read it with no frame in between. A missing dot counts as unlit.
    static bool Dot(const Ref<Node>& dot) { return dot && dot->LocalScale().x == 1.f; }
    // The 0.99 leaves room for rounding at the end of the pop-in. A node that is still growing, or
    // that sits under an inactive parent, counts as not shown.
    static bool Shown(Node* n) { return n && n->ActiveInHierarchy() && n->LocalScale().x > 0.99f; }
    // Turns an empty reference into a null node, which Shown reads as false. A missing button then
    // fails an expectation instead of crashing the test.
    template <typename T>
    static Node* N(const Ref<T>& r) {
        return r ? r->GetNode() : nullptr;
    }
    // Null stands for two cases, no hand in the scene and a hand without a target. Since SetUp
    // adds the hand, tests read null as the second.
    static Node* Pointed() { return SuggestObject::Ins() ? SuggestObject::Ins()->Target() : nullptr; }

    // Plain pointers into the current scene. Each SetUp fills them again, so a copy taken before a
    // TearDown must not be used after it.
    UIManager* hub = nullptr;
    StaticDataManager* data = nullptr;
    DynamicDataManager* save = nullptr;
    CharacterManager* pets = nullptr;
    FurnitureManager* room = nullptr;
    API::UI::CanvasManager* canvas = nullptr;
};

// Takes one open HUD through a series of saves and asks for two things per check: the value it
// returns and the dot it leaves behind, which must agree.
TEST_F(HudTest, NoticeDotsFollowOwnershipAndBalances) {
    struct Case {
        const char* what;
        PrefSet prefs;
        int coins, hearts;
        bool shop, club, minigame;
    };
    // The second and third rows differ by one unit of each currency: 9 coins and 19 hearts fall
    // short of the seat (10) and 2.Bunbun (20), while 10 and 20 are enough. The last two rows own
    // neither free entry, so shop and club stay lit with empty balances, and what changes between
    // them is the minigame dot: owning 5.Mirin lights it until minigamedriveplay is set.
    const Case cases[] = {
        {"fresh install: the free pieces", {}, 0, 0, true, true, true},
        {"free ones owned, short of the next",
         {{"fur.RockingHorse", 1}, {"1.Coco", 1}, {"minigamememoryplay", 1}},
         9,
         19,
         false,
         false,
         false},
        {"exactly the price",
         {{"fur.RockingHorse", 1}, {"1.Coco", 1}, {"minigamememoryplay", 1}},
         10,
         20,
         true,
         true,
         false},
        {"everything owned, rich",
         {{"fur.RockingHorse", 1},
          {"fur.Seat", 1},
          {"1.Coco", 1},
          {"2.Bunbun", 1},
          {"minigamememoryplay", 1}},
         999,
         999,
         false,
         false,
         false},
        {"drive pet owned, drive game never played",
         {{"minigamememoryplay", 1}, {"5.Mirin", 1}},
         0,
         0,
         true,
         true,
         true},
        {"drive game played too",
         {{"minigamememoryplay", 1}, {"5.Mirin", 1}, {"minigamedriveplay", 1}},
         0,
         0,
         true,
         true,
         false},
    };
    GamePlayUI* hud = Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The rows share one save and Seed only adds, so each key used in the table goes back to
        // 0, which counts as not owned or not played. A key added to a row must be added here too.
        for (const char* key : {"fur.RockingHorse", "fur.Seat", "1.Coco", "2.Bunbun", "minigamememoryplay",
                                "5.Mirin", "minigamedriveplay"})
            save->SaveDataPrefs(key, 0);
        Seed(c.prefs);
        save->NumCoin(c.coins);
        save->NumHeart(c.hearts);
        EXPECT_EQ(hud->CheckNotiShop(), c.shop);
        EXPECT_EQ(hud->CheckNotiClub(), c.club);
        EXPECT_EQ(hud->CheckNotiMinigame(), c.minigame);
        EXPECT_EQ(Dot(hud->NotiShop), c.shop);
        EXPECT_EQ(Dot(hud->NotiClub), c.club);
        EXPECT_EQ(Dot(hud->NotiMinigame), c.minigame);
        // The checks decide from the save alone: running them again changes nothing.
        EXPECT_EQ(hud->CheckNotiShop(), c.shop);
        EXPECT_EQ(Dot(hud->NotiShop), c.shop);
    }
}

// With the free entries owned, price alone decides. No frame is run after the close, so the dots
// must change inside the NumCoin and NumHeart calls themselves: 5 to 10 coins lights the shop, 10
// to 9 turns it off again.
TEST_F(HudTest, BalanceChangesSetTheDotsAtOnceEvenWhileTheHudIsHidden) {
    Seed({{"fur.RockingHorse", 1}, {"1.Coco", 1}});
    save->NumCoin(5);
    GamePlayUI* hud = Open();
    Run(0.1f);
    canvas->CloseUI("GamePlayUI");
    ASSERT_FALSE(hud->GetNode()->ActiveInHierarchy());
    EXPECT_FALSE(hud->CheckNotiShop());
    save->NumCoin(10);
    EXPECT_TRUE(Dot(hud->NotiShop)) << "the coin change runs the shop check";
    save->NumHeart(20);
    EXPECT_TRUE(Dot(hud->NotiClub)) << "the heart change runs the club check";
    save->NumCoin(9);
    EXPECT_FALSE(Dot(hud->NotiShop));
}

TEST_F(HudTest, EachOpenAddsOneRegistrationOfEachCheck) {
    // Counted as a difference, so registrations made before the first open do not matter. Three
    // opens then add three per check, and the two closes in between take none away.
    size_t before = hub->NotiShop.Count();
    Open();
    canvas->CloseUI("GamePlayUI");
    Open();
    canvas->CloseUI("GamePlayUI");
    Open();
    EXPECT_EQ(hub->NotiShop.Count(), before + 3);
    EXPECT_EQ(hub->NotiClub.Count(), before + 3);
    EXPECT_EQ(hub->NotiMinigame.Count(), before + 3);
}

// Fixes the order of the wiring. Straight after Open the bar already reads 12, but the hub's
// reference to it is still empty until frames have run. Code that reaches a bar through the hub
// therefore cannot count on it in the same step as the first open.
TEST_F(HudTest, FirstOpenWiresTheHubAndTheBarsAfterInit) {
    save->NumCoin(12);
    GamePlayUI* hud = Open(1.6f);
    EXPECT_EQ(hud->coinsBar->text->text, "12") << "Init refreshes the bars";
    EXPECT_FALSE(hub->CoinsBar) << "the hub is filled once the HUD is first shown";
    Run(0.1f);
    EXPECT_EQ(hub->CoinsBar.Get(), hud->coinsBar.Get());
    EXPECT_EQ(hub->HeartBar.Get(), hud->heartBar.Get());
    EXPECT_EQ(hub->CoinsBarGamePlay.Get(), hud->coinsBar->GetNode());
    EXPECT_TRUE(hub->isGamePlayUI);
    save->NumHeart(7);
    EXPECT_EQ(hud->heartBar->text->text, "7") << "a balance change refreshes its bar";
    canvas->CloseUI("GamePlayUI");
    // The flag drops within the close call, with no frame run, whereas the bar stays connected to
    // the balance.
    EXPECT_FALSE(hub->isGamePlayUI);
    save->NumCoin(3);
    EXPECT_EQ(hud->coinsBar->text->text, "3") << "also while hidden";
}

// The table separates two conditions. The minigame button needs two pieces and the swipe flag,
// while the snacks go by the eaten flag: one piece with both flags set gives snacks and no button.
TEST_F(HudTest, PopInShowsOnlyWhatTheRoomAndTutorialAllow) {
    struct Case {
        const char* what;
        int furniture;
        PrefSet prefs;
        bool minigame, snacks;
    };
    const Case cases[] = {
        {"fresh install", 0, {}, false, false},
        {"one piece, swiped", 1, {{"firstswipescreen", 1}, {"firsteatpopcorn", 1}}, false, true},
        {"two pieces, not swiped", 2, {}, false, false},
        {"two pieces, swiped", 2, {{"firstswipescreen", 1}}, true, false},
        {"two pieces, swiped and fed", 2, {{"firstswipescreen", 1}, {"firsteatpopcorn", 1}}, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The test framework rebuilds the scene between tests, not between rows, so each row does
        // it by hand. The scene of the last row is left for the framework's own TearDown.
        TearDown();
        SetUp();
        AddFurniture(c.furniture);
        Seed(c.prefs);
        GamePlayUI* hud = Open(1.6f);
        // Measured against the 1.6 s delay given to Open: after 1.6 s nothing has reached full
        // size, and 1.2 s later, at 2.8 s, the pieces that are allowed have passed 0.99.
        Run(1.6f);
        EXPECT_FALSE(Shown(N(hud->ClubBtn))) << "nothing is full size before its delay";
        Run(1.2f);
        EXPECT_TRUE(Shown(N(hud->ClubBtn)));
        EXPECT_TRUE(Shown(N(hud->ShopBtn)));
        EXPECT_TRUE(Shown(N(hud->coinsBar)));
        EXPECT_TRUE(Shown(N(hud->heartBar)));
        EXPECT_EQ(Shown(N(hud->MinigameBtn)), c.minigame);
        // Shown alone cannot tell a button scaled to nothing from one that is switched off. A
        // refused minigame button has to be inactive.
        EXPECT_EQ(N(hud->MinigameBtn)->ActiveSelf(), c.minigame);
        for (auto& food : hud->FoodObject) EXPECT_EQ(Shown(N(food)), c.snacks);
    }
}

TEST_F(HudTest, TutorialCheckTakesTheFirstMatchingRule) {
    // Every dot would light: coins and hearts for all, the memory game never played.
    const PrefSet swiped = {{"firstswipescreen", 1}};
    struct Case {
        const char* what;
        int pets, furniture;
        PrefSet prefs;
        int coins, hearts;
        const char* hand;  // null: no hand
        bool clubChecked, shopChecked, snack0;
    };
    // Read downwards, the rows give the order of the rules. No pet, or one pet with something to
    // buy in the club, points at the club. One pet without that, or two pets, points at the shop.
    // With three pets, two pieces and the swipe flag it is the minigame button, until the hub has
    // been opened. A rule that places a hand ends the search, so later checks do not run; with no
    // match both checks run, and the first snack appears if the swipe was done and no snack eaten.
    const Case cases[] = {
        {"no pet: the club", 0, 0, {}, 99, 99, "ClubBtn", true, false, false},
        {"one pet, club affordable: the club", 1, 5, {}, 99, 99, "ClubBtn", true, false, false},
        {"one pet, nothing in the club: the shop",
         1,
         1,
         {{"1.Coco", 1}},
         99,
         0,
         "ShopBtn",
         true,
         true,
         false},
        {"two pets skip the club check", 2, 1, {}, 99, 99, "ShopBtn", false, true, false},
        {"three pets, swiped, two pieces: the hub", 3, 2, swiped, 99, 99, "MinigameBtn", false, false, false},
        {"hub already opened: no hand",
         3,
         2,
         {{"firstswipescreen", 1}, {"firstopentminigameui", 1}},
         99,
         99,
         nullptr,
         true,
         true,
         true},
        {"not swiped: no hub hand", 3, 2, {}, 99, 99, nullptr, true, true, false},
        {"snack already eaten",
         3,
         2,
         {{"firstswipescreen", 1}, {"firstopentminigameui", 1}, {"firsteatpopcorn", 1}},
         99,
         99,
         nullptr,
         true,
         true,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        AddPets(c.pets);
        AddFurniture(c.furniture);
        Seed(c.prefs);
        save->NumCoin(c.coins);
        save->NumHeart(c.hearts);
        GamePlayUI* hud = Open();
        // Gets the opening out of the way before the dots are cleared. The tutorial check under
        // test falls in the longer run below, so whatever is lit or active after that is its work.
        Run(0.1f);
        // Unset dots tell which checks ran: a check that runs lights its dot here.
        hud->ControlNotiClub(false);
        hud->ControlNotiShop(false);
        for (auto& food : hud->FoodObject) food->GetNode()->SetActive(false);
        Run(2.f);
        Node* pointed = Pointed();
        if (c.hand) {
            ASSERT_NE(pointed, nullptr);
            EXPECT_EQ(pointed->Name(), c.hand);
        } else {
            EXPECT_EQ(pointed, nullptr);
        }
        // The club dot can show that the check ran only when the club has something to offer. With
        // 1.Coco owned and 0 hearts, 2.Bunbun is out of reach, so the dot stays off although the
        // check ran. The shop needs no such term: each row has 99 coins and leaves the free piece
        // unowned.
        bool clubAffordable = !c.prefs.contains("1.Coco") || c.hearts >= 20;
        EXPECT_EQ(Dot(hud->NotiClub), c.clubChecked && clubAffordable);
        EXPECT_EQ(Dot(hud->NotiShop), c.shopChecked);
        EXPECT_EQ(N(hud->FoodObject[0])->ActiveSelf(), c.snack0);
    }
}

TEST_F(HudTest, RequestsStartCountingOnlyOnceTheRoomWasSwiped) {
    AddPets(1);
    for (int swiped : {0, 1}) {
        save->SaveDataPrefs("firstswipescreen", swiped);
        // Cleared by hand, so that a true value after Open can come only from the opening.
        pets->isCounting = false;
        Open();
        EXPECT_EQ(pets->isCounting, swiped == 1) << "swiped " << swiped;
        canvas->CloseUI("GamePlayUI");
        EXPECT_FALSE(pets->isCounting);
    }
}

TEST_F(HudTest, SnackLessonPopsTheOtherTwoSnacks) {
    GamePlayUI* hud = Open();
    Run(0.1f);
    // Raised by hand in place of the lesson. The save is empty, and on an empty save no snack
    // appears by itself, so the two seen below come from this call.
    hub->AcTutorialMinigame.Invoke();
    Run(1.2f);
    EXPECT_FALSE(Shown(N(hud->FoodObject[0])));
    EXPECT_TRUE(Shown(N(hud->FoodObject[1])));
    EXPECT_TRUE(Shown(N(hud->FoodObject[2])));
}

TEST_F(HudTest, DebugSwitchFadesButtonsBarsAndSnacksWhichStillAnswer) {
    HackManager::isOffUIGamePlay = true;
    HackManager::isOffPopcorn = true;
    GamePlayUI* hud = Open();
    // The switches are read while the HUD opens, so they can go back at once and the fade stays.
    // Restoring them here also keeps a failed ASSERT further down from leaving them set for other
    // tests.
    HackManager::isOffUIGamePlay = false;
    HackManager::isOffPopcorn = false;
    Run(0.1f);
    EXPECT_EQ(hud->ClubBtn->targetGraphic->Alpha(), 0.f);
    EXPECT_EQ(hud->bubbleClub->Alpha(), 0.f);
    EXPECT_EQ(hud->coinsBar->GetNode()->GetComponent<Image>()->Alpha(), 0.f);
    EXPECT_EQ(hud->coinsBar->text->Alpha(), 0.f);
    EXPECT_EQ(hud->FoodObject[0]->GetNode()->GetComponent<Image>()->Alpha(), 0.f);
    // The advert badge has its picture on a child node, so fading the snack's own image would not
    // hide it.
    Node* badge = hud->FoodObject[1]->adsObject.Get();
    ASSERT_NE(badge, nullptr);
    EXPECT_EQ(badge->Child(0)->GetComponent<Image>()->Alpha(), 0.f);
    hud->ShopBtnOnClick();
    EXPECT_TRUE(canvas->IsOpen("ShopUI")) << "a faded button still answers";
    canvas->CloseUI("ShopUI");
    // Opening again brings back the same HUD object, which is why the old pointer can still be
    // read below.
    Open();
    EXPECT_EQ(hud->ClubBtn->targetGraphic->Alpha(), 1.f) << "switched back on at the next open";
    EXPECT_EQ(hud->FoodObject[0]->GetNode()->GetComponent<Image>()->Alpha(), 1.f);
}

TEST_F(HudTest, RewardsArePaidAtOnceAndTheIconsOnlyCountThemIntoView) {
    GamePlayUI* hud = Open();
    Run(0.1f);
    Node* target = hud->heartBar->GetNode();
    // The place given here is also the rest position: the heart has to be back at {100, 50, 0}
    // once its flight is over.
    auto make = [&](const char* name, Vec3 at) {
        Node* n = Node::Create(name, hud->GetNode());
        n->AddComponent<RectTransform>();
        n->SetLocalPosition(at);
        return n;
    };
    auto* heart = make("Heart", {100, 50, 0})->AddComponent<CurrencyEffect>();
    heart->unit = CurrencyUnit::heart;
    heart->Setup(true);
    EXPECT_TRUE(heart->GetNode()->ActiveSelf());
    auto* spare = make("Spare", {0, 0, 0})->AddComponent<CurrencyEffect>();
    spare->Setup(false);
    EXPECT_FALSE(spare->GetNode()->ActiveSelf()) << "an icon outside the reward hides";
    // A result popup pays its whole reward, then lets its icons fly.
    CurrencyReward::Pay(CurrencyUnit::heart, 2);
    // Claim and ForceEffect each fly one icon for the two hearts just paid and add nothing
    // themselves, so the balance stays 2. ForcePlayEffect on the coin is different: no Pay comes
    // before it, and it credits its one coin itself.
    heart->Claim(target);
    auto* forced = make("Forced", {-100, 50, 0})->AddComponent<CurrencyEffect>();
    forced->unit = CurrencyUnit::heart;
    forced->ForceEffect(target);
    auto* coin = make("Coin", {0, -200, 0})->AddComponent<CoinsEffect>();
    coin->ForcePlayEffect();
    Run(0.3f);
    EXPECT_EQ(save->NumHeart(), 2) << "credited before anything arrives";
    EXPECT_EQ(save->NumCoin(), 1);
    EXPECT_EQ(Prefs::GetInt("NumHeart"), 2) << "and written";
    EXPECT_EQ(hud->heartBar->ShownCount(), 0) << "the bar still shows the old balance";
    Run(2.5f);
    EXPECT_EQ(save->NumHeart(), 2) << "landing pays nothing more";
    EXPECT_EQ(save->NumCoin(), 1);
    EXPECT_EQ(hud->heartBar->ShownCount(), 2);
    EXPECT_EQ(hud->coinsBar->ShownCount(), 1);
    EXPECT_FALSE(heart->GetNode()->ActiveSelf());
    EXPECT_EQ(heart->GetNode()->LocalPosition(), (Vec3{100, 50, 0})) << "back at rest for the next reward";
    EXPECT_FALSE(forced->GetNode()->ActiveSelf());
    EXPECT_FALSE(coin->GetNode()->ActiveSelf());

    // An icon that never lands (its popup hidden on the way) leaves the bar short only for a while.
    CurrencyReward::Pay(CurrencyUnit::heart, 1);
    // The balance is now 3 but no icon was sent, so the bar waits at 2. Once kMaxFlight seconds
    // have passed it stops waiting and shows 3.
    Run(0.1f);
    EXPECT_EQ(hud->heartBar->ShownCount(), 2);
    Run(static_cast<float>(CurrencyReward::kMaxFlight));
    EXPECT_EQ(hud->heartBar->ShownCount(), 3);
}

TEST_F(HudTest, ButtonsOpenTheirScreensAndCloseTheHudWhereTheyShould) {
    AddPets(2);
    AddFurniture(2);
    Seed({{"firstswipescreen", 1}});
    GamePlayUI* hud = Open();
    Run(0.1f);
    // Set by hand, so the false seen after the clicks does not depend on what the opening left.
    pets->isCounting = true;
    hud->ClubBtnOnClick();
    EXPECT_TRUE(canvas->IsOpen("ClubPopup"));
    EXPECT_TRUE(canvas->IsOpen("GamePlayUI")) << "the club opens over the HUD";
    canvas->CloseUI("ClubPopup");
    hud->ShopBtnOnClick();
    EXPECT_TRUE(canvas->IsOpen("ShopUI"));
    EXPECT_FALSE(canvas->IsOpen("GamePlayUI"));
    EXPECT_FALSE(pets->isCounting);
    EXPECT_EQ(Pointed(), nullptr) << "the hand is put away";
}

TEST_F(HudTest, SwipeHintShowsWithExactlyTwoPieces) {
    GamePlayUI* hud = Open();
    Run(0.1f);
    for (int pieces : {1, 2, 3}) {
        TearDown();
        SetUp();
        hud = Open();
        Run(0.1f);
        // Added after the opening, so the hint can come only from the AcCheckSwipe call, which
        // must go by the pieces present at that moment. One is too few and three are too many.
        AddFurniture(pieces);
        hub->AcCheckSwipe.Invoke();
        EXPECT_EQ(hud->SwipeScreen->ActiveSelf(), pieces == 2) << pieces << " pieces";
    }
}

TEST_F(HudTest, SixPickupsAtOnceGrowTheBarsPoolAndAllLand) {
    GamePlayUI* hud = Open();
    Run(0.1f);
    CurrencyBar* bar = hud->coinsBar.Get();
    ASSERT_EQ(bar->effectCurrencyUIPool.size(), size_t{CurrencyBar::kPoolStart});
    // The sixth pickup leaves 5/12 s after the first, about 0.42 s, while the earlier icons are
    // still in the air. The pool has no free icon left and must make one.
    for (int i = 0; i < 6; ++i) {
        bar->AddCurrency({3, -2, 0}, true, 0.5f);
        Run(1.f / 12);
    }
    EXPECT_EQ(bar->effectCurrencyUIPool.size(), 6u) << "the sixth icon is a new one";
    EXPECT_EQ(save->NumCoin(), 6) << "each pickup is paid as it leaves";
    EXPECT_LT(bar->ShownCount(), 6) << "and shown as it lands";
    Run(0.6f);
    EXPECT_EQ(save->NumCoin(), 6);
    EXPECT_EQ(bar->FlyingCount(), 0);
    EXPECT_EQ(bar->text->text, "6");
    EXPECT_EQ(bar->effectCurrencyUIPool.size(), 6u) << "the pool never shrinks";
}

TEST_F(HudTest, TopUpIgnoresTapsWhileMovingAndPaysAfterTheAdvert) {
    struct Case {
        CurrencyUnit unit;
        int coins, hearts;
    };
    // Each row expects the other currency to stay at 0, so a reward paid into the wrong balance
    // fails as well.
    for (const Case& c : {Case{CurrencyUnit::coins, 30, 0}, Case{CurrencyUnit::heart, 0, 20}}) {
        SCOPED_TRACE(static_cast<int>(c.unit));
        TearDown();
        SetUp();
        // A quick house network on the frame clock: the rewarded advert loads at once, rewards after
        // 0.5 s and can be closed after 0.2 s.
        platform::DeviceClock::UseFrameTime(
            *platform::DeviceClock::ParseDate(platform::DeviceClock::kDefaultStart));
        auto network = std::make_unique<platform::DesktopAdNetwork>();
        // The timings are set before Install, because the move there hands the network over and
        // leaves this pointer empty.
        network->Settings(platform::AdFormat::Rewarded).latency = 0.1;
        network->closeSeconds = 0.2;
        network->watchSeconds = 0.5;
        platform::AdNetworkProvider::Install(std::move(network));
        auto* ads = Node::Create("Services")->AddComponent<MediationAdsManager>();
        ads->Init();
        // Far longer than the 0.1 s latency, so a rewarded advert is ready when the popup asks for
        // one.
        Run(2.f);
        Open();
        Run(0.1f);
        auto* popup = dynamic_cast<MoreCurrencyPopup*>(canvas->OpenUI("MoreCurrencyPopup", {c.unit}));
        ASSERT_NE(popup, nullptr);
        Run(0.1f);
        // At 0.1 s the popup is still moving in, so both taps must be dropped. The same reward tap
        // is accepted 0.5 s later.
        popup->RewardBtnOnClick();
        popup->CloseBtnOnClick();
        EXPECT_FALSE(ads->IsShowingRewarded()) << "taps during the entrance do nothing";
        EXPECT_TRUE(canvas->IsOpen("MoreCurrencyPopup"));
        Run(0.5f);
        popup->RewardBtnOnClick();
        EXPECT_TRUE(ads->IsShowingRewarded());
        // 0.3 s into the advert is short of the 0.5 s to watch. The next 0.4 s bring it to 0.7 s,
        // past that mark, and it still waits for its close button.
        Run(0.3f);
        EXPECT_EQ(save->NumCoin() + save->NumHeart(), 0) << "nothing before the advert ends";
        Run(0.4f);
        Node* advert = platform::HouseAdverts::Showing(platform::AdFormat::Rewarded);
        ASSERT_NE(advert, nullptr) << "a watched advert stays until it is closed";
        advert->Find("Panel/CloseBtn")->GetComponent<Button>()->onClick.Invoke();
        Run(0.1f);
        EXPECT_FALSE(ads->IsShowingRewarded());
        EXPECT_EQ(save->NumCoin(), c.coins) << "the whole reward is credited as the advert ends";
        EXPECT_EQ(save->NumHeart(), c.hearts);
        // The hub holds the bars because the HUD was opened and shown before the popup. Without
        // that step these references would be empty.
        UIManager* shared = UIManager::Ins();
        CurrencyBar* bar = c.unit == CurrencyUnit::heart ? shared->HeartBar.Get() : shared->CoinsBar.Get();
        // Counted from the close of the advert: the balance is full at 0.1 s, the popup is gone at
        // 0.7 s with the bar still behind, and at 3.2 s the bar has caught up.
        Run(0.6f);
        EXPECT_FALSE(canvas->IsOpen("MoreCurrencyPopup")) << "the popup leaves once the advert rewards";
        EXPECT_LT(bar->ShownCount(), c.coins + c.hearts) << "the bar counts up icon by icon";
        Run(2.5f);
        EXPECT_EQ(bar->ShownCount(), c.coins + c.hearts);
        EXPECT_EQ(save->NumCoin(), c.coins) << "and nothing is paid twice";
        EXPECT_EQ(save->NumHeart(), c.hearts);
        EXPECT_GT(bar->effectCurrencyUIPool.size(), size_t{CurrencyBar::kPoolStart});
        // The sprite is looked up by the numeric value of the unit, so the order of CurrencyUnit
        // and the order of iconSprite have to match.
        for (auto& icon : bar->effectCurrencyUIPool)
            EXPECT_EQ(icon->GetNode()->GetComponent<Image>()->sprite,
                      bar->iconSprite[static_cast<size_t>(c.unit)])
                << "every icon, the extra ones too, shows the bar's currency";
    }
}

}  // namespace
