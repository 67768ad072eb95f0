/*
 * Feeds pets from the snack buttons of the room's HUD with hand-built pointer events, and runs the
 * snack demonstration popup through simulated time. The fixture opens the HUD on a canvas, and its
 * helpers turn a drag or tap into down, move and up calls on the button. Outcomes are read from
 * pet states, saved keys, the advert counters of the test service and the log history, where
 * analytics events are counted as text. Animations, flights and popup entrances move on only while
 * a test runs frames or time, so checks made right after a release see its immediate effect.
 */
#include <gtest/gtest.h>

#include <any>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/skeleton/AnimationState.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/skeleton/SkeletonGraphic.h"
#include "engine/templates/Templates.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEvent.h"
#include "game/care/CharacterUI.h"
#include "game/guidance/TutPopcornPopup.h"
#include "game/hud/AnimPopup.h"
#include "game/hud/FoodObject.h"
#include "game/hud/GamePlayUI.h"
#include "game/pets/Character.h"
#include "game/pets/CharacterControl.h"
#include "game/screens/CanvasManager.h"
#include "game/services/HandleAnalytics.h"
#include "game/services/MediationAdsManager.h"
#include "tests/game/Occurrences.h"
#include "tests/game/RoomSupport.h"
#include "tests/game/TestAds.h"

using namespace engine;

namespace {

// The room with the real HUD over it, past the lessons that hide the snack buttons.
class SnackTest : public RoomTest {
protected:
    void SetUp() override {
        RoomTest::SetUp();
        Node* services = Node::Create("Services");
        services->AddComponent<HandleAnalytics>();
        ads = services->AddComponent<TestAds>();
        Node* root = Node::Create("Canvas");
        root->AddComponent<Canvas>();
        canvas = root->AddComponent<API::UI::CanvasManager>();
        Templates::Instantiate("Prefabs/SuggestHand", canvas->GetNode());
        save->LoadData();  // a first launch: the save as the loading screen reads it
        for (const char* key :
             {"firstswipescreen", "completetutorial", "firsteatpopcorn", "firstcompleteeatui"})
            save->SaveDataPrefs(key, 1);
        hud = dynamic_cast<GamePlayUI*>(canvas->OpenUI("GamePlayUI", {false, false, 0.1f}));
        // A fatal assertion here keeps the test body from running, so the tests can use the HUD
        // and its three snacks without checking them again.
        ASSERT_NE(hud, nullptr);
        ASSERT_EQ(hud->FoodObject.size(), 3u);
        RunFor(2);
    }

    FoodObject* Snack(size_t i) { return hud->FoodObject.at(i).Get(); }
    // Every event carries the same finger id, so down, drag and up belong to one gesture. With
    // `over` left null the finger is on no node, whatever its position.
    static PointerEvent At(Vec3 world, Node* over = nullptr) {
        PointerEvent e;
        e.fingerId = 1;
        e.worldPosition = {world.x, world.y};
        e.hitNode = over;
        return e;
    }
    // Down on the button, dragged to `to` (world), up there.
    static void DragTo(FoodObject* snack, Vec3 to) {
        // The release names no node, so it is not a release over the button; what is under the
        // drop has to be found from the world position.
        snack->OnPointerDown(At(snack->GetNode()->Position(), snack->GetNode()));
        snack->OnDrag(At(to));
        snack->OnPointerUp(At(to));
    }
    // With `releasedOver` false the finger stays on the same spot and only the hit node is
    // missing, which separates that condition from any movement.
    static void Tap(FoodObject* snack, bool releasedOver = true) {
        Node* button = snack->GetNode();
        snack->OnPointerDown(At(button->Position(), button));
        snack->OnPointerUp(At(button->Position(), releasedOver ? button : nullptr));
    }
    // A point inside the pet's body collider.
    static Vec3 Body(Character* pet) { return pet->GetNode()->Position() + Vec3{0, 1, 0}; }
    static bool Home(FoodObject* snack) { return snack->Picture()["home"].get<bool>(); }
    // Counts over the whole log history, not since the last call, so a repeated zero check also
    // covers the earlier steps of the test.
    static int Events(const std::string& name) {
        return Occurrences(Log::History(), "analytics event " + name);
    }
    static CharacterState State(Character* pet) { return pet->characterControl->state; }
    // An empty track gives an empty string, so a comparison fails with a readable message instead
    // of dereferencing null.
    static std::string AnimationOf(Character* pet) {
        TrackEntry* entry = pet->anim->GetAnimationState()->GetCurrent(0);
        return entry && entry->GetAnimation() ? std::string(entry->GetAnimation()->Name()) : std::string();
    }

    API::UI::CanvasManager* canvas = nullptr;
    GamePlayUI* hud = nullptr;
    TestAds* ads = nullptr;
};

TEST_F(SnackTest, OneSnackOverTwoFreePetsFeedsOneAndIsBackAtOnce) {
    Character* first = AddPet({2, -3.2f, 0});
    // Only 0.1 away from the first pet, so that the one drop point lies over both bodies.
    Character* second = AddPet({2.1f, -3.2f, 0});
    Frames(2);
    FoodObject* popcorn = Snack(0);
    DragTo(popcorn, Body(first));
    // Each comparison adds 0 or 1. Which of the two pets eats is left open; only the sum must be
    // 1.
    int eating = (State(first) == CharacterState::Playing) + (State(second) == CharacterState::Playing);
    EXPECT_EQ(eating, 1) << "the first pet under the finger eats, the other is left alone";
    EXPECT_EQ(Events("eat_popcorn"), 1) << Log::History();
    EXPECT_TRUE(Home(popcorn)) << "back in its place at once";
    EXPECT_FLOAT_EQ(popcorn->GetNode()->LocalScale().x, 1);
    Character* eater = State(first) == CharacterState::Playing ? first : second;
    EXPECT_EQ(Events("eat_popcorn"), popcorn->Picture()["fed"].get<int>());
    RunFor(0.1f);
    EXPECT_EQ(AnimationOf(eater), "eat_popcorn");
}

TEST_F(SnackTest, ADropOnTheFloorOrOnABusyPetFliesBackAndFeedsNoOne) {
    Character* pet = AddPet({2, -3.2f, 0});
    Frames(2);
    struct Case {
        const char* what;
        bool onPet;
        CharacterState state;
    };
    // The same pet serves all three cases with its state forced each time. In the floor case it is
    // free, so only the place of the drop can keep it from eating.
    for (Case c :
         {Case{"the floor", false, CharacterState::Free}, Case{"a held pet", true, CharacterState::Selected},
          Case{"a busy pet", true, CharacterState::Playing}}) {
        SCOPED_TRACE(c.what);
        pet->characterControl->state = c.state;
        FoodObject* milkshake = Snack(2);
        // The floor point lies 5 units to the left of the pet, which stands at x = 2.
        Vec3 to = c.onPet ? Body(pet) : Vec3{-3, -4.2f, 0};
        DragTo(milkshake, to);
        EXPECT_FALSE(Home(milkshake));
        RunFor(0.25f);
        EXPECT_TRUE(Home(milkshake)) << "flown back";
        EXPECT_EQ(State(pet), c.state);
        EXPECT_EQ(Events("eat_milkshake"), 0);
        EXPECT_FALSE(canvas->IsOpen("TutPopcornPopup")) << "a drag is not a tap";
    }
}

TEST_F(SnackTest, ATapOpensTheDemonstrationOfThatSnackAndFeedsNoPetBehindTheButton) {
    FoodObject* milkshake = Snack(2);
    // Page 0 is also what the popup falls back to, so a snack with id 0 could not show that its
    // own page was passed on.
    ASSERT_NE(milkshake->idTut, 0);
    // A pet standing right behind the button in the room.
    Character* pet = AddPet(milkshake->GetNode()->Position() - Vec3{0, 1, 0});
    Frames(2);
    Tap(milkshake);
    EXPECT_TRUE(canvas->IsOpen("TutPopcornPopup"));
    auto* lesson = dynamic_cast<TutPopcornPopup*>(canvas->LoadedUI["TutPopcornPopup"].Get());
    ASSERT_NE(lesson, nullptr);
    EXPECT_EQ(lesson->index, milkshake->idTut);
    EXPECT_EQ(lesson->nameAnim.at(static_cast<size_t>(lesson->index)), milkshake->nameAnim)
        << "the page shows the snack the button holds";
    EXPECT_EQ(State(pet), CharacterState::Free);
    EXPECT_EQ(Events(milkshake->nameAnim), 0);
    RunFor(0.25f);
    EXPECT_TRUE(Home(milkshake));
}

TEST_F(SnackTest, TheAdvertSnackIsFreeOnAFreshSaveRelocksAfterEachUseAndUnlocksThroughAnAdvert) {
    FoodObject* cream = Snack(1);
    ASSERT_TRUE(cream->isAdsFood);
    ASSERT_EQ(cream->nameAnim, "eat_cream");
    EXPECT_FALSE(cream->Picture()["locked"].get<bool>()) << "a fresh save has it unlocked";
    Character* pet = AddPet({2, -3.2f, 0});
    Frames(2);
    // This one feeding uses up the free unlock: the saved key drops to 0 and the badge returns,
    // which sets up the locked half of the test.
    DragTo(cream, Body(pet));
    EXPECT_EQ(State(pet), CharacterState::Playing);
    EXPECT_TRUE(cream->adsObject->ActiveSelf()) << "the advert badge is back";
    EXPECT_EQ(save->LoadDataPrefs("adslockeat_cream"), 0);
    EXPECT_EQ(ads->interstitials, 0) << "an advert snack brings no interstitial";

    // Locked: a drag does not move it, a release off the button asks for nothing.
    pet->characterControl->state = CharacterState::Free;
    Vec3 home = cream->GetNode()->Position();
    cream->OnPointerDown(At(home, cream->GetNode()));
    cream->OnDrag(At(Body(pet)));
    EXPECT_EQ(cream->GetNode()->Position(), home);
    cream->OnPointerUp(At(Body(pet)));
    EXPECT_EQ(ads->rewardedRequests, 0) << "no advert without a clear tap";
    EXPECT_EQ(State(pet), CharacterState::Free);
    // Differs from the next tap only in the missing hit node, so the release target alone decides
    // whether an advert is requested.
    Tap(cream, false);
    EXPECT_EQ(ads->rewardedRequests, 0);
    Tap(cream);
    ASSERT_EQ(ads->rewardedRequests, 1) << "released over the button: the advert is asked for";
    EXPECT_FALSE(canvas->IsOpen("TutPopcornPopup"));
    EXPECT_TRUE(cream->Picture()["locked"].get<bool>()) << "not before the advert rewards";
    // `echoes` is still 0 in this fixture, so the request has been held since the tap and pays out
    // only now.
    ads->Reward();
    EXPECT_FALSE(cream->Picture()["locked"].get<bool>());
    EXPECT_EQ(save->LoadDataPrefs("adslockeat_cream"), 1);
    // The unlock is kept: the HUD's next opening reads it back.
    cream->ChangeState(StatusFoodButton::AdsLock);
    // The button was just forced to locked while the save holds 1, so an unlocked picture can only
    // come from this call reading the key.
    cream->InitSetup();
    EXPECT_FALSE(cream->Picture()["locked"].get<bool>());
}

TEST_F(SnackTest, AnInterstitialFollowsASnackOnlyOnceTheHubWasOpenedAndASnackWasEaten) {
    struct Case {
        int hubOpened, eatenBefore;
        int interstitials;
    };
    // A first snack counts as eaten by the time the rule is read.
    for (Case c : {Case{0, 1, 0}, Case{1, 1, 1}, Case{1, 0, 1}, Case{0, 0, 0}}) {
        SCOPED_TRACE(testing::Message() << c.hubOpened << c.eatenBefore);
        save->SaveDataPrefs("firstopentminigameui", c.hubOpened);
        save->SaveDataPrefs("firsteatpopcorn", c.eatenBefore);
        // The service lives through all the cases, so its counter starts from zero for each.
        ads->interstitials = 0;
        Character* pet = AddPet({2, -3.2f, 0});
        Frames(2);
        DragTo(Snack(0), Body(pet));
        ASSERT_EQ(State(pet), CharacterState::Playing);
        // The count follows `hubOpened` alone: {1, 0} gives 1 just as {1, 1} does, because the
        // feeding itself has already marked a snack as eaten.
        EXPECT_EQ(ads->interstitials, c.interstitials);
        // The next pet is added at the same spot; this one, still playing, must not be there to
        // take the drop.
        pet->GetNode()->SetActive(false);
    }
}

// The snack demonstration: the close button comes after 4.5 s or on the first tap; the next tap closes.
TEST_F(SnackTest, TheDemonstrationsFirstTapBringsTheCloseButtonAndTheSecondCloses) {
    struct Case {
        bool tapEarly;
    };
    for (Case c : {Case{true}, Case{false}}) {
        SCOPED_TRACE(c.tapEarly);
        auto* lesson = dynamic_cast<TutPopcornPopup*>(canvas->OpenUI("TutPopcornPopup", {2}, 99, true));
        ASSERT_NE(lesson, nullptr);
        EXPECT_EQ(save->LoadDataPrefs("firstopenttutpopcorn"), 1);
        EXPECT_EQ(lesson->ItemImage->sprite, lesson->spriteImage.at(2)) << "the third snack's picture";
        Node* close = lesson->CloseBtn->GetNode();
        EXPECT_FALSE(close->ActiveSelf());
        lesson->CloseBtnOnClick();  // during the entrance: nothing
        EXPECT_FALSE(lesson->enableClose);
        RunFor(1.f);
        if (c.tapEarly) {
            lesson->CloseBtnOnClick();
            EXPECT_TRUE(lesson->enableClose);
            EXPECT_TRUE(close->ActiveSelf()) << "the first tap brings the close button";
            EXPECT_TRUE(canvas->IsOpen("TutPopcornPopup")) << "and does not close";
        } else {
            // 1.0 + 3.9 = 4.9 s since opening, just short of 0.5 + 4.5 = 5.0 s; the next 0.2 s
            // reach 5.1 s and cross it.
            RunFor(3.9f);  // the entrance took 0.5 s of the first second
            EXPECT_FALSE(close->ActiveSelf());
            RunFor(0.2f);
            EXPECT_TRUE(close->ActiveSelf()) << "4.5 s after the entrance";
        }
        RunFor(0.6f);
        EXPECT_NEAR(close->LocalScale().x, 1, 0.01f);
        // The pet eats the third snack in the demonstration (1 s delay, 1.8 s in).
        RunFor(c.tapEarly ? 1.4f : 0.1f);
        // Now 3.0 s after opening in the early case and 5.8 s in the late one. The close button is
        // already out in both, so this call closes the popup.
        lesson->CloseBtnOnClick();
        RunFor(1.f);
        EXPECT_FALSE(canvas->IsOpen("TutPopcornPopup"));
    }
}

TEST_F(SnackTest, TheDemonstrationFeedsThePetTheSnackOfItsPageAndLoops) {
    auto* lesson = dynamic_cast<TutPopcornPopup*>(canvas->OpenUI("TutPopcornPopup", {2}, 99, true));
    ASSERT_NE(lesson, nullptr);
    SkeletonView* pet = lesson->CharAnim->CharAnim.Get();
    ASSERT_NE(pet, nullptr);
    auto playing = [&] {
        TrackEntry* e = pet->GetAnimationState()->GetCurrent(0);
        return e && e->GetAnimation() ? std::string(e->GetAnimation()->Name()) : std::string();
    };
    // Ends at 3.2 s with the pet still idle; the following 0.2 s reach 3.4 s, so the switch to
    // eating must fall between the two checks.
    RunFor(0.5f + 1 + 1.7f);  // entrance, delay, the hand's carry
    EXPECT_EQ(playing(), "idle");
    RunFor(0.2f);
    EXPECT_EQ(playing(), lesson->nameAnim.at(2));
    EXPECT_FLOAT_EQ(lesson->Popcorn->LocalScale().x, 1) << "the snack is back on the table";
    RunFor(5);
    EXPECT_GT(lesson->EffectAddCoins->LocalPosition().y, -130) << "the coins rise";
    // About 11.4 s after opening, long enough for at least one full round to be counted.
    RunFor(3);
    EXPECT_EQ(Occurrences(Log::History(), "TutPopcornPopup"), 0) << Log::History();
    EXPECT_GE(lesson->Picture()["loops"].get<int>(), 1) << "it starts again";
}

TEST_F(SnackTest, TheDemonstrationShowsTheFirstSnackForAPageItDoesNotHave) {
    struct Case {
        std::any page;
        int warnings;
    };
    // 7 lies past the last page and -1 before the first, and each logs one warning. A value that
    // is not a number falls back to page 0 silently.
    for (const Case& c : {Case{7, 1}, Case{-1, 1}, Case{std::string("popcorn"), 0}}) {
        // Warnings are counted per case, so those of the previous page must be cleared first.
        Log::ResetCounts();
        auto* lesson = dynamic_cast<TutPopcornPopup*>(canvas->OpenUI("TutPopcornPopup", {c.page}, 99, true));
        ASSERT_NE(lesson, nullptr);
        EXPECT_EQ(lesson->index, 0);
        EXPECT_EQ(lesson->ItemImage->sprite, lesson->spriteImage.at(0));
        EXPECT_EQ(Log::Count(LogLevel::Warning), c.warnings) << Log::History();
        EXPECT_EQ(Log::Count(LogLevel::Error), 0);
        // Closed so that the next case opens the popup anew with its own page.
        canvas->CloseUI(lesson);
    }
}

}  // namespace
