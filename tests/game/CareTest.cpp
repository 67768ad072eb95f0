#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Random.h"
#include "engine/render/Sprite.h"
#include "engine/storage/Prefs.h"
#include "engine/storage/Storage.h"
#include "engine/templates/Templates.h"
#include "engine/tween/DOTween.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEvent.h"
#include "engine/ui/RectTransform.h"
#include "game/care/BaseCareUI.h"
#include "game/care/CharacterUI.h"
#include "game/care/InteractiveObjectUI.h"
#include "game/care/TargetTool.h"
#include "game/care/brushteeth/CharacterBrushTeeth.h"
#include "game/care/eat/CharacterEatUI.h"
#include "game/care/eat/DrinkToolUI.h"
#include "game/care/eat/EatUI.h"
#include "game/care/eat/TowelFoodToolUI.h"
#include "game/care/endoscopy/Bacteria.h"
#include "game/care/endoscopy/EndoscopicUI.h"
#include "game/care/endoscopy/Pill.h"
#include "game/care/nail/CharacterHandUI.h"
#include "game/care/nail/Nail.h"
#include "game/care/nail/Pad.h"
#include "game/care/nail/PadItem.h"
#include "game/care/nail/PaintJarsToolUI.h"
#include "game/care/treatment/CharacterTreatmentUI.h"
#include "game/care/treatment/TypeMedicineTool.h"
#include "game/foundation/DynamicDataManager.h"
#include "game/foundation/StaticDataManager.h"
#include "game/foundation/UIManager.h"
#include "game/guidance/SuggestObject.h"
#include "game/home/CharacterManager.h"
#include "game/home/HeartProcessBar.h"
#include "game/hud/CurrencyReward.h"
#include "game/pets/Character.h"
#include "game/screens/CanvasManager.h"
#include "game/screens/Clock.h"
#include "game/screens/GameManager.h"
#include "game/screens/VictoryMRECTop.h"
#include "game/services/HandleAnalytics.h"
#include "game/services/MediationAdsManager.h"
#include "tests/game/Occurrences.h"
#include "tests/game/SceneBuilder.h"

using namespace engine;

namespace {

// Every care screen built on the framework; each rule below runs over all of them.
const std::vector<std::string> kCareScreens = {"FeverUI", "TreatmentUI", "EndoscopicUI", "BrushTeethUI",
                                               "CleanUI", "MaskUI",      "NailUI",       "EatUI"};

// The home scene's services around a real care screen template, in a data folder of its own, with one
// pet whose request is being served.
class CareTest : public ::testing::TestWithParam<std::string>, protected SceneBuilder {
protected:
    using SceneBuilder::Run;

    void SetUp() override {
        Build("care");
        CurrencyReward::Reset();
        Templates::ClearCache();
        hub = services->AddComponent<UIManager>();
        // The germ kinds the endoscopy draws from, the nails' designs.
        auto* data = services->AddComponent<StaticDataManager>();
        data->LoadAsset("PillAndBacterialData");
        data->LoadAsset("PadData");
        save = services->AddComponent<DynamicDataManager>();
        pets = services->AddComponent<CharacterManager>();
        // The flow's slots without its start-up (which would open the loading screen).
        services->AddComponent<GameManager>()->SetEnabled(false);
        services->AddComponent<HandleAnalytics>();
        services->AddComponent<MediationAdsManager>();
        canvas = AddCanvas();
        Templates::Instantiate("Prefabs/SuggestHand", canvas->GetNode());
        pet = Node::Create("Coco")->AddComponent<Character>();
        pets->listCharacter.emplace_back(pet);
        SpeakContent fever;
        fever.id = "fever";
        fever.serviceType = ServiceType::service;
        pet->listSpeak.push_back(fever);
        pets->characterPlayingService = pet;
    }
    void TearDown() override {
        SceneBuilder::TearDown();
        Tweens::KillAll();
        Templates::ClearCache();
    }

    BaseCareUI* Open() {
        auto* screen = dynamic_cast<BaseCareUI*>(canvas->OpenUI(GetParam(), {pet->petSkinSave}, 99, false));
        EXPECT_NE(screen, nullptr) << GetParam();
        return screen;
    }
    // Runs until `done` holds, at most `limit` seconds; the seconds it took.
    template <typename F>
    static float RunUntil(F done, float limit = 30) {
        float t = 0;
        while (!done() && t < limit) {
            Engine::Frame(1.f / 60.f);
            t += 1.f / 60.f;
        }
        return t;
    }
    static PointerEvent At(Vec3 world, int finger = 1) {
        PointerEvent e;
        e.fingerId = finger;
        e.worldPosition = {world.x, world.y};
        return e;
    }
    static Vec3 Drop(BaseCareUI* screen) {
        TargetTool* figure = screen->Character.Get();
        Node* at = figure->suggestPoint ? figure->suggestPoint.Get() : figure->GetNode();
        return at->Position();
    }
    // A finger takes the tool where it stands and moves it by `by`, or onto `to`.
    static void Grab(InteractiveObjectUI* tool, int finger = 1) {
        tool->OnPointerDown(At(tool->GetNode()->Position(), finger));
    }
    static void MoveTo(InteractiveObjectUI* tool, Vec3 to, int finger = 1) {
        tool->OnDrag(At(to + tool->offset, finger));
    }
    // What a prompt child does next on a screen that is not waiting for a drag: the nails' first design
    // as soon as the panel is still, then their complete button.
    static void PressWhatIsOffered(BaseCareUI* screen) {
        auto* paw = dynamic_cast<CharacterHandUI*>(screen->Character.Get());
        if (!paw) return;
        if (paw->CompleteButton && paw->CompleteButton->GetNode()->ActiveSelf())
            paw->CompleteBtnOnClick();
        else if (paw->PanelOpen() && !paw->isAnim && !paw->padTmp && !paw->listPadCur.empty())
            paw->listPadCur[0]->BtnOnClick();
    }
    static bool HandShows(Node* from) {
        SuggestObject* hand = SuggestObject::Ins();
        return hand && hand->Target() == from && hand->hand->ActiveSelf();
    }

    UIManager* hub = nullptr;
    DynamicDataManager* save = nullptr;
    CharacterManager* pets = nullptr;
    API::UI::CanvasManager* canvas = nullptr;
    Character* pet = nullptr;
};

TEST_P(CareTest, NoToolCanBePickedDuringTheIntro) {
    BaseCareUI* screen = Open();
    InteractiveObjectUI* first = screen->GetToolCurrent();
    ASSERT_NE(first, nullptr);
    Run(0.5f);
    Grab(first);
    EXPECT_FALSE(first->IsPicked);
    EXPECT_FALSE(screen->clock->GetNode()->ActiveSelf()) << "the clock waits for the first ready tool";
    RunUntil([&] { return first->IsReady; });
    EXPECT_TRUE(screen->clock->IsRunning());
    EXPECT_TRUE(screen->heartProcessBar->GetNode()->ActiveSelf());
    first->OnPointerUp(At(first->GetNode()->Position()));
    Grab(first);
    EXPECT_TRUE(first->IsPicked);
}

TEST_P(CareTest, ADropOffTheFigureFliesBackAndIsOfferedAgain) {
    BaseCareUI* screen = Open();
    InteractiveObjectUI* tool = screen->GetToolCurrent();
    RunUntil([&] { return tool->IsReady && screen->Character->Hittable(); });
    Vec3 home = tool->GetNode()->LocalPosition();
    Grab(tool);
    EXPECT_TRUE(screen->Character->glow->ActiveSelf()) << "the figure glows while a tool is held";
    Vec3 away = tool->GetNode()->Position() + Vec3{0, 300, 0};
    MoveTo(tool, away);
    EXPECT_TRUE(tool->IsPicked) << "nothing was hit";
    EXPECT_NEAR(tool->GetNode()->Position().y, away.y, 0.01f) << "the grip point stays under the finger";
    tool->OnPointerUp(At(away));
    EXPECT_FALSE(screen->Character->glow->ActiveSelf());
    Run(0.3f);
    EXPECT_NEAR(tool->GetNode()->LocalPosition().x, home.x, 0.01f);
    EXPECT_NEAR(tool->GetNode()->LocalPosition().y, home.y, 0.01f);
    EXPECT_TRUE(tool->IsReady);
    EXPECT_FALSE(tool->isCompleted) << "nothing is counted";
}

TEST_P(CareTest, AHitStopsTheFingersControlAtOnce) {
    BaseCareUI* screen = Open();
    InteractiveObjectUI* tool = screen->GetToolCurrent();
    RunUntil([&] { return tool->IsReady && screen->Character->Hittable(); });
    Grab(tool);
    MoveTo(tool, Drop(screen));
    EXPECT_FALSE(tool->IsPicked);
    EXPECT_FALSE(tool->IsReady);
    Vec3 held = tool->GetNode()->Position();
    Vec3 finger = held + Vec3{400, 0, 0};
    MoveTo(tool, finger);
    EXPECT_EQ(tool->GetNode()->Position(), held) << "the figure, not the finger, moves it now";
    tool->OnPointerUp(At(finger));
    Run(0.5f);
    EXPECT_FALSE(tool->IsReady) << "lifting the finger changes nothing";
}

TEST_P(CareTest, OneToolAtATimeAndASecondFingerDoesNothing) {
    BaseCareUI* screen = Open();
    InteractiveObjectUI* tool = screen->GetToolCurrent();
    RunUntil([&] { return tool->IsReady; });
    Grab(tool, 1);
    Vec3 before = tool->GetNode()->Position();
    MoveTo(tool, before + Vec3{0, 200, 0}, 2);
    EXPECT_EQ(tool->GetNode()->Position(), before) << "only the finger that took it moves it";
    tool->OnPointerUp(At(before, 2));
    EXPECT_TRUE(tool->IsPicked) << "and only that finger drops it";
    EXPECT_EQ(InteractiveObjectUI::Picked(), tool);
}

TEST_P(CareTest, TheHandShowsAfterThePauseOfTheTutorialStage) {
    struct Case {
        int swiped;
        float delay;
    };
    for (Case c : {Case{0, 3.f}, Case{1, ::Character::Tunables().timeAutoCallSuggestInUIService}}) {
        SCOPED_TRACE(c.swiped);
        TearDown();
        SetUp();
        save->SaveDataPrefs("firstswipescreen", c.swiped);
        BaseCareUI* screen = Open();
        Node* tool = screen->GetToolCurrent()->GetNode();
        Run(c.delay - 0.1f);
        EXPECT_FALSE(HandShows(tool));
        Run(0.2f);
        EXPECT_TRUE(HandShows(tool)) << "from the tool on offer";
        EXPECT_EQ(SuggestObject::Ins()->DragTarget(), screen->Character->suggestPoint
                                                          ? screen->Character->suggestPoint.Get()
                                                          : screen->Character->GetNode());
        // Picking hides it; a drop shows it again the same pause after the tool is back. (A tool may
        // be offered before it can be taken: the mask's bowl stirs first.)
        RunUntil([&] { return screen->GetToolCurrent()->IsReady; }, 2);
        Grab(screen->GetToolCurrent());
        EXPECT_FALSE(HandShows(tool));
        screen->GetToolCurrent()->OnPointerUp(At(tool->Position()));
        Run(0.2f + c.delay - 0.1f);
        EXPECT_FALSE(HandShows(tool));
        Run(0.2f);
        EXPECT_TRUE(HandShows(tool));
    }
}

TEST_P(CareTest, ClosingEarlyLeavesTheRequestOpenAndLogsTheTimeSpent) {
    BaseCareUI* screen = Open();
    RunUntil([&] { return screen->clock->IsRunning(); });
    std::string name = screen->ServiceName();
    float budget = screen->perfectTimePlay;
    screen->heartProcessBar->FillImg->fillAmount = 0.25f;
    screen->CloseBtnOnClick();
    screen->CloseBtnOnClick();
    Run(0.1f);
    EXPECT_FALSE(canvas->IsOpen(GetParam()));
    EXPECT_TRUE(canvas->IsOpen("GamePlayUI") || Log::Contains("GamePlayUI"));
    EXPECT_FALSE(canvas->IsOpen("VictoryMRECTop"));
    ASSERT_EQ(pet->listSpeak.size(), 1u) << "the request stays open";
    EXPECT_FALSE(pets->characterPlayingService);
    // The time spent: the budget's share the bar had lost (a quarter left of 40 s is 30 s).
    std::string skip =
        "analytics event " + name + " time_skip=" + BaseCareUI::FormatNumber(budget / 100 * (0.75f * 100));
    EXPECT_TRUE(Log::Contains(skip)) << Log::History();
    EXPECT_EQ(save->NumCoin() + save->NumHeart(), 0) << "and pays nothing";
}

TEST_P(CareTest, CompletingLogsTheTimeLeftAndPaysOnce) {
    BaseCareUI* screen = Open();
    RunUntil([&] { return screen->clock->IsRunning(); });
    std::string name = screen->ServiceName();
    float budget = screen->perfectTimePlay;
    screen->heartProcessBar->FillImg->fillAmount = 0.25f;
    GameManager::Ins()->AcCompleteUI.Invoke();
    GameManager::Ins()->AcCompleteUI.Invoke();  // a doubled slot
    // The time left: the budget's share the bar still holds (a quarter of 40 s is 10 s).
    std::string comp =
        "analytics event " + name + " time_comp=" + BaseCareUI::FormatNumber(budget / 100 * (0.25f * 100));
    EXPECT_TRUE(Log::Contains(comp)) << Log::History();
    auto* result = dynamic_cast<VictoryMRECTop*>(canvas->LoadedUI["VictoryMRECTop"].Get());
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(save->NumHeart(), 3) << "credited as the result opens";
    EXPECT_EQ(save->NumCoin(), static_cast<int>(result->coins.size()));
    EXPECT_EQ(Prefs::GetInt("NumHeart"), 3) << "and written";
    Run(0.2f);
    EXPECT_FALSE(canvas->IsOpen(GetParam()));
}

TEST_P(CareTest, TheClockTakesTheHeartsAtAHalfThreeQuartersAndTheWholeBudget) {
    BaseCareUI* screen = Open();
    RunUntil([&] { return screen->clock->IsRunning(); });
    float budget = screen->perfectTimePlay;
    HeartProcessBar* bar = screen->heartProcessBar.Get();
    Run(budget * 0.5f - 0.1f);
    EXPECT_EQ(bar->countHeart, 3);
    Run(0.2f);
    EXPECT_EQ(bar->countHeart, 2);
    EXPECT_FALSE(bar->result[2]) << "the last heart goes first";
    Run(budget * 0.25f);
    EXPECT_EQ(bar->countHeart, 1);
    Run(budget * 0.25f);
    EXPECT_EQ(bar->countHeart, 0);
    EXPECT_NEAR(bar->Fill(), 0.f, 0.01f);
}

TEST_P(CareTest, AClosedScreensClockTakesNothingFromTheNext) {
    BaseCareUI* first = Open();
    RunUntil([&] { return first->clock->IsRunning(); });
    float budget = first->perfectTimePlay;
    Run(budget * 0.5f - 1);
    first->CloseBtnOnClick();
    pets->characterPlayingService = pet;
    BaseCareUI* second = Open();
    Run(2);
    EXPECT_EQ(second->heartProcessBar->countHeart, 3) << "the first screen's half-time passed: nothing taken";
}

TEST_P(CareTest, APromptChildKeepsAllThreeHearts) {
    // Plays as fast as the screen lets: each tool goes onto the figure the moment both are ready. The
    // budget must leave three hearts to a child who plays promptly: at least twice that play's length
    // plus 2 s per drag.
    Ref<BaseCareUI> screen = Open();
    float budget = screen->perfectTimePlay;
    int drags = 0;
    float took = RunUntil(
        [&] {
            if (!screen || screen->IsFinished()) return true;
            InteractiveObjectUI* tool = screen->GetToolCurrent();
            if (tool && tool->IsReady && screen->Character->Hittable()) {
                Grab(tool);
                MoveTo(tool, Drop(screen.Get()));
                drags++;
            }
            PressWhatIsOffered(screen.Get());
            return false;
        },
        120);
    EXPECT_TRUE(canvas->IsOpen("VictoryMRECTop")) << "the service completed";
    EXPECT_GE(budget, 2 * took + 2.f * static_cast<float>(drags)) << took << " s, " << drags << " drags";
    EXPECT_EQ(save->NumHeart(), 3) << "all three hearts kept";
    Run(6);
    EXPECT_EQ(save->NumHeart(), 3);
    EXPECT_EQ(pet->listSpeak.size(), 1u) << "the request is served only when the result closes";
    auto* result = dynamic_cast<VictoryMRECTop*>(canvas->LoadedUI["VictoryMRECTop"].Get());
    ASSERT_NE(result, nullptr);
    EXPECT_TRUE(result->isEnableCloseBtn);
    result->CloseBtnOnClick();
    result->CloseBtnOnClick();
    EXPECT_TRUE(pet->listSpeak.empty());
    EXPECT_EQ(save->NumCoin(), static_cast<int>(result->coins.size())) << "paid once";
    EXPECT_FALSE(canvas->IsOpen("VictoryMRECTop"));
}

TEST_P(CareTest, ClosingDuringTheLastFadePaysNothing) {
    if (GetParam() == "MaskUI") GTEST_SKIP() << "the mask's towel completes at once, without a fade";
    if (GetParam() == "NailUI") GTEST_SKIP() << "the nails complete by their button, without a fade";
    Ref<BaseCareUI> screen = Open();
    // Drops every tool in turn until the last one has been completed and is fading out.
    RunUntil(
        [&] {
            if (!screen) return true;
            InteractiveObjectUI* last = screen->Tool.back().Get();
            if (last->isCompleted) return true;
            InteractiveObjectUI* tool = screen->GetToolCurrent();
            if (tool && tool->IsReady && screen->Character->Hittable()) {
                Grab(tool);
                MoveTo(tool, Drop(screen.Get()));
            }
            return false;
        },
        120);
    // A screen whose last tool stays on the pet (the bandage) completes at once: there is no fade.
    if (!screen || screen->IsFinished()) GTEST_SKIP() << GetParam() << " completes without a last fade";
    screen->CloseBtnOnClick();
    Run(3);
    EXPECT_FALSE(canvas->IsOpen("VictoryMRECTop"));
    EXPECT_EQ(save->NumCoin() + save->NumHeart(), 0);
    EXPECT_EQ(pet->listSpeak.size(), 1u);
}

TEST_P(CareTest, OpensWithoutAPetBeingServed) {
    pets->characterPlayingService.Reset();
    auto* screen = dynamic_cast<BaseCareUI*>(canvas->OpenUI(GetParam(), {}, 99, false));
    ASSERT_NE(screen, nullptr);
    Run(3);
    screen->CloseBtnOnClick();
    Run(0.1f);
    EXPECT_FALSE(canvas->IsOpen(GetParam()));
    EXPECT_EQ(Log::Count(LogLevel::Error), 0) << Log::History();
}

// Tooth brushing: the towel is offered the moment the pet's brushing animation ends, the foam is full
// when the towel touches the pet and gone once it has wiped.
using TeethCareTest = CareTest;
TEST_P(TeethCareTest, TheTowelComesWhenTheBrushingEndsAndWipesTheFoamAway) {
    Ref<BaseCareUI> screen = Open();
    auto* pet = dynamic_cast<CharacterBrushTeeth*>(screen->Character.Get());
    ASSERT_NE(pet, nullptr);
    ASSERT_TRUE(pet->ToothpasteFoam);
    Node* foam = pet->ToothpasteFoam.Get();
    EXPECT_FLOAT_EQ(foam->LocalScale().x, 0);
    InteractiveObjectUI* brush = screen->Tool[0].Get();
    InteractiveObjectUI* towel = screen->Tool[1].Get();
    RunUntil([&] { return brush->IsReady; }, 3);
    Grab(brush);
    MoveTo(brush, Drop(screen.Get()));
    EXPECT_FLOAT_EQ(foam->LocalScale().x, 0.3f);
    float brushing = pet->characterUI->Duration("brush teeth");
    ASSERT_GT(brushing, 2.5f) << "the foam has grown before the brushing ends";
    Run(brushing - 0.2f);
    EXPECT_FALSE(brush->isCompleted) << "still brushing";
    EXPECT_EQ(screen->GetToolCurrent(), brush);
    Run(0.4f);
    EXPECT_TRUE(brush->isCompleted);
    EXPECT_EQ(screen->GetToolCurrent(), towel);
    RunUntil([&] { return towel->IsReady; }, 2);
    EXPECT_NEAR(foam->LocalScale().x, 1, 1e-3);
    Grab(towel);
    MoveTo(towel, Drop(screen.Get()));
    Run(2.5f);
    EXPECT_GT(foam->LocalScale().x, 0.2f) << "shrinking while the towel wipes";
    EXPECT_LT(foam->LocalScale().x, 0.8f);
    Run(2);
    EXPECT_NEAR(foam->LocalScale().x, 0, 1e-3) << "gone after the wipe";
    RunUntil([&] { return canvas->IsOpen("VictoryMRECTop"); }, 4);
    EXPECT_TRUE(canvas->IsOpen("VictoryMRECTop"));
    EXPECT_EQ(Log::Count(LogLevel::Error), 0) << Log::History();
}
INSTANTIATE_TEST_SUITE_P(Teeth, TeethCareTest, ::testing::Values("BrushTeethUI"),
                         [](const auto& info) { return info.param; });

// Feeding: the shelf's three items in any order, each taking the pet 2 s; the third brings the towel.
using EatCareTest = CareTest;
TEST_P(EatCareTest, AnyOrderOfTheShelfBringsTheTowelThreeSecondsAfterTheThird) {
    for (std::vector<size_t> order : {std::vector<size_t>{0, 1, 2}, {2, 0, 1}, {1, 2, 0}}) {
        SCOPED_TRACE(::testing::PrintToString(order));
        TearDown();
        SetUp();
        auto* screen = dynamic_cast<EatUI*>(Open());
        ASSERT_NE(screen, nullptr);
        auto* pet = dynamic_cast<CharacterEatUI*>(screen->Character.Get());
        ASSERT_NE(pet, nullptr);
        EXPECT_FLOAT_EQ(screen->TissueBox->Alpha(), 0);
        InteractiveObjectUI* towel = screen->Tool.at(3).Get();
        for (size_t n = 0; n < order.size(); ++n) {
            InteractiveObjectUI* item = screen->Tool.at(order[n]).Get();
            RunUntil([&] { return item->IsReady && pet->Hittable(); }, 5);
            Grab(item);
            MoveTo(item, Drop(screen));
            ASSERT_FALSE(item->IsPicked) << "item " << order[n] << " reached the pet";
            EXPECT_TRUE(item->isCompleted) << "given at once";
            EXPECT_FALSE(pet->Hittable()) << "the pet takes nothing while it eats";
            EXPECT_EQ(pet->count, static_cast<int>(n + 1));
            if (n < 2) {
                // The hand's wait starts again for the items still on the shelf.
                Run(BaseCareUI::SuggestDelay() + 0.1f);
                EXPECT_TRUE(HandShows(screen->GetToolCurrent()->GetNode()));
                EXPECT_FALSE(towel->IsReady);
            }
        }
        EXPECT_EQ(screen->GetToolCurrent(), towel);
        Run(2.9f);
        EXPECT_NEAR(screen->Cabinet->Alpha(), 0, 1e-3);
        EXPECT_NEAR(screen->TissueBox->Alpha(), 1, 1e-3);
        EXPECT_FALSE(towel->IsReady);
        EXPECT_FLOAT_EQ(towel->GetNode()->LocalScale().x, 0);
        Run(0.1f + 1.f / 60);
        EXPECT_TRUE(towel->IsReady) << "there from 3 s on";
        EXPECT_NEAR(towel->GetNode()->LocalScale().x, 1, 0.02f) << "without a pop-in (only the ready pulse)";
        EXPECT_TRUE(pet->Hittable());
    }
}

TEST_P(EatCareTest, TheDrinkEmptiesTopFirstTheFoodLeavesCrumbsAndTheTowelWipesThem) {
    auto* screen = dynamic_cast<EatUI*>(Open());
    ASSERT_NE(screen, nullptr);
    auto* pet = dynamic_cast<CharacterEatUI*>(screen->Character.Get());
    auto* drink = dynamic_cast<DrinkToolUI*>(screen->Tool.at(1).Get());
    auto* towel = dynamic_cast<TowelFoodToolUI*>(screen->Tool.at(3).Get());
    ASSERT_TRUE(pet && drink && towel);
    ASSERT_EQ(drink->Img.size(), 3u);
    Node* crumbs = pet->foodCrumbs->GetNode();
    auto give = [&](InteractiveObjectUI* item) {
        RunUntil([&] { return item->IsReady && pet->Hittable(); }, 5);
        Grab(item);
        MoveTo(item, Drop(screen));
        ASSERT_FALSE(item->IsPicked);
    };
    give(drink);
    Run(1.f);
    EXPECT_GT(drink->Img[2]->Alpha(), 0.05f) << "the top layer is going";
    EXPECT_LT(drink->Img[2]->Alpha(), 0.95f);
    EXPECT_FLOAT_EQ(drink->Img[1]->Alpha(), 1);
    Run(1.f);
    EXPECT_NEAR(drink->Img[2]->Alpha(), 0, 0.02f);
    EXPECT_GT(drink->Img[1]->Alpha(), 0.05f) << "then the middle one";
    EXPECT_LT(drink->Img[1]->Alpha(), 0.95f);
    EXPECT_FALSE(crumbs->ActiveSelf()) << "a drink leaves no crumbs";
    give(screen->Tool.at(0).Get());
    Run(1.9f);
    EXPECT_FALSE(crumbs->ActiveSelf());
    Run(0.2f);
    EXPECT_TRUE(crumbs->ActiveSelf()) << "shown once the food is eaten";
    give(screen->Tool.at(2).Get());
    give(towel);
    EXPECT_FLOAT_EQ(towel->ImgDir->Alpha(), 0);
    Run(2.2f);
    EXPECT_NEAR(towel->ImgDir->Alpha(), 1, 0.02f) << "dirty from the wipe";
    EXPECT_NEAR(pet->foodCrumbs->Alpha(), 0, 0.02f) << "the crumbs are wiped away";
    EXPECT_EQ(save->LoadDataPrefs("firstcompleteeatui"), 0);
    RunUntil([&] { return canvas->IsOpen("VictoryMRECTop"); }, 3);
    EXPECT_TRUE(canvas->IsOpen("VictoryMRECTop"));
    EXPECT_EQ(save->LoadDataPrefs("firstcompleteeatui"), 1);
    EXPECT_EQ(Log::Count(LogLevel::Error), 0) << Log::History();
}

TEST_P(EatCareTest, EachOpeningPoursOneKindInEveryLayer) {
    std::set<std::string> kinds;
    for (uint64_t seed : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u}) {
        Random::Seed(seed);
        auto* screen = dynamic_cast<EatUI*>(Open());
        ASSERT_NE(screen, nullptr);
        auto* drink = dynamic_cast<DrinkToolUI*>(screen->Tool.at(1).Get());
        ASSERT_NE(drink, nullptr);
        const auto& pictures = drink->kind == DrinkToolUI::coke    ? drink->sprDrinkCoke
                               : drink->kind == DrinkToolUI::juice ? drink->sprDrinkJuice
                                                                   : drink->sprDrinkMilk;
        ASSERT_EQ(pictures.size(), drink->Img.size());
        for (size_t i = 0; i < pictures.size(); ++i) EXPECT_EQ(drink->Img[i]->sprite, pictures[i]) << i;
        kinds.insert(DrinkToolUI::KindName(drink->kind));
        screen->Close();
        Run(0.1f);
    }
    EXPECT_EQ(kinds.size(), 3u) << "coke, juice and milk all come up";
}
TEST_P(EatCareTest, AShelfWithoutItsTowelGivesTheRoomBack) {
    Ref<BaseCareUI> screen = Open();
    ASSERT_TRUE(screen);
    // The screen as a careless template edit would leave it: no towel, so it could never finish.
    screen->Tool.pop_back();
    Log::ResetCounts();
    screen->Init({pet->petSkinSave});
    Run(0.2f);
    EXPECT_FALSE(screen) << "the screen closed";
    EXPECT_EQ(Log::Count(LogLevel::Error), 1) << Log::History();
    EXPECT_TRUE(Log::Contains("a towel (Tool3)"));
    EXPECT_TRUE(canvas->IsOpen("GamePlayUI"));
    EXPECT_EQ(pet->listSpeak.size(), 1u) << "the request still waits";
    EXPECT_EQ(save->NumCoin() + save->NumHeart(), 0);
}
INSTANTIATE_TEST_SUITE_P(Eat, EatCareTest, ::testing::Values("EatUI"),
                         [](const auto& info) { return info.param; });

INSTANTIATE_TEST_SUITE_P(Screens, CareTest, ::testing::ValuesIn(kCareScreens),
                         [](const auto& info) { return info.param; });

// The sore paw: what the ointment and the bandage do, on top of the shared rules.
class TreatmentTest : public CareTest {};

TEST_P(TreatmentTest, TheCapComesOffOnceEvenAfterAMiss) {
    BaseCareUI* screen = Open();
    auto* tube = dynamic_cast<TypeMedicineTool*>(screen->Tool.at(0).Get());
    ASSERT_NE(tube, nullptr);
    ASSERT_EQ(tube->ImgPiece.size(), 2u);
    Node* cap = tube->ImgPiece[1]->GetNode();
    RunUntil([&] { return tube->IsReady; });
    Run(1.1f);
    EXPECT_NEAR(cap->LocalPosition().y, -240, 0.5f);
    EXPECT_NEAR(tube->ImgPiece[1]->Alpha(), 0, 0.01f);
    Grab(tube);
    Vec3 away = tube->GetNode()->Position() + Vec3{0, 300, 0};
    MoveTo(tube, away);
    tube->OnPointerUp(At(away));
    RunUntil([&] { return tube->IsReady; });
    EXPECT_FALSE(DOTween::IsTweening(cap)) << "a tube that flew back is already open";
    EXPECT_NEAR(tube->ImgPiece[1]->Alpha(), 0, 0.01f);
}

TEST_P(TreatmentTest, TheOintmentSpreadsTheSoreHalvesAndTheBandageEndsIt) {
    BaseCareUI* screen = Open();
    auto* pet = dynamic_cast<CharacterTreatmentUI*>(screen->Character.Get());
    ASSERT_NE(pet, nullptr);
    EXPECT_TRUE(pet->Hittable()) << "no entrance: the pet is there from the start";
    InteractiveObjectUI* tube = screen->GetToolCurrent();
    RunUntil([&] { return tube->IsReady; });
    Node* blob = pet->ThuocBoi->GetNode();
    Node* sore = pet->VetThuong->GetNode();
    EXPECT_NEAR(blob->LocalScale().x, 0, 0.01f);
    Grab(tube);
    MoveTo(tube, Drop(screen));
    ASSERT_FALSE(tube->IsPicked) << "the tube hit the pet";
    Run(4.4f);
    EXPECT_EQ(pet->ThuocBoi->sprite, pet->spriteThuocBoi) << "spread on the sore";
    EXPECT_NEAR(blob->Position().x, pet->medicinePos[1]->Position().x, 0.5f);
    Run(2.7f);
    EXPECT_NEAR(pet->ThuocBoi->Alpha(), 0, 0.01f);
    EXPECT_NEAR(sore->LocalScale().x, 0.5f, 0.01f);
    InteractiveObjectUI* bandage = screen->Tool.at(1).Get();
    EXPECT_FALSE(bandage->IsReady);
    float wait = RunUntil([&] { return bandage->IsReady; });
    EXPECT_NEAR(7.1f + wait, 9.3f, 0.1f) << "8 s of ointment, 1 s fade, 0.3 s pop-in";
    Grab(bandage);
    MoveTo(bandage, Drop(screen));
    ASSERT_FALSE(bandage->IsPicked);
    Ref<BaseCareUI> keep = screen;
    Run(2.9f);
    EXPECT_NEAR(bandage->GetNode()->Position().x, sore->Position().x, 0.5f)
        << "the bandage stays on the sore";
    EXPECT_FALSE(screen->IsFinished());
    Run(0.2f);
    EXPECT_TRUE(!keep || keep->IsFinished());
    EXPECT_TRUE(canvas->IsOpen("VictoryMRECTop"));
}

INSTANTIATE_TEST_SUITE_P(Screens, TreatmentTest, ::testing::Values("TreatmentUI"),
                         [](const auto& info) { return info.param; });

// Tummy germs: the scanner, three germs of different kinds and each pill to its own germ.
class EndoscopyTest : public CareTest {};

TEST_P(EndoscopyTest, ThreeDifferentGermsAndEachPillGoesToItsOwn) {
    for (uint64_t seed : {1u, 2u, 3u, 7u, 11u}) {
        Random::Seed(seed);
        auto* screen = dynamic_cast<EndoscopicUI*>(Open());
        ASSERT_NE(screen, nullptr);
        ASSERT_EQ(screen->chosen.size(), 3u);
        std::set<int> kinds;
        for (size_t i = 0; i < 3; ++i) {
            kinds.insert(screen->chosen[i].id);
            EXPECT_EQ(screen->pill[i]->ID, screen->chosen[i].id) << "pills in germ order";
            EXPECT_EQ(screen->bacteria[i]->ID, screen->chosen[i].id);
            EXPECT_EQ(screen->pill[i]->index, static_cast<int>(i)) << "its place in the tray";
        }
        EXPECT_EQ(kinds.size(), 3u) << "seed " << seed;
        screen->Close();
        Run(0.1f);
    }
}

TEST_P(EndoscopyTest, PillsInAnyOrderOneAtATimeAndTheThirdEndsIt) {
    auto* screen = dynamic_cast<EndoscopicUI*>(Open());
    ASSERT_NE(screen, nullptr);
    Ref<EndoscopicUI> keep = screen;
    Pill* last = screen->pill[2].Get();
    RunUntil([&] { return last->IsReady && screen->Character->Hittable(); });
    EXPECT_FALSE(screen->bacteria[2]->GetNode()->ActiveSelf()) << "dropped before the scan has found it";
    Grab(last);
    MoveTo(last, Drop(screen));
    ASSERT_FALSE(last->IsPicked) << "the pill hit the scanner";
    Run(0.5f);
    EXPECT_NEAR(last->GetNode()->Position().x, screen->bacteria[2]->GetNode()->Position().x, 12.f)
        << "to its own germ";
    Pill* other = screen->pill[0].Get();
    Grab(other);
    MoveTo(other, Drop(screen));
    EXPECT_TRUE(other->IsPicked) << "the scanner takes no pill while one is flying";
    other->OnPointerUp(At(Drop(screen)));
    Run(1.6f);
    EXPECT_TRUE(last->isCompleted);
    EXPECT_TRUE(screen->bacteria[2]->GetNode()->ActiveSelf());
    EXPECT_NEAR(screen->bacteria[2]->GetNode()->LocalScale().x, 0, 0.01f);
    EXPECT_FALSE(other->isCompleted);
    for (Pill* p : {screen->pill[1].Get(), other}) {
        RunUntil([&] { return p->IsReady && screen->Character->Hittable(); });
        Grab(p);
        MoveTo(p, Drop(screen));
        ASSERT_FALSE(p->IsPicked);
    }
    Run(1.9f);
    EXPECT_TRUE(keep && !screen->IsFinished());
    Run(0.2f);
    EXPECT_TRUE(!keep || keep->IsFinished());
    EXPECT_TRUE(canvas->IsOpen("VictoryMRECTop"));
}

TEST_P(EndoscopyTest, TooFewGermKindsGiveTheRoomBack) {
    StaticDataManager::Ins()->pillAndBacteriaData.PillAndBacteriaList.resize(2);
    Log::ResetCounts();
    Ref<BaseCareUI> screen = Open();
    Run(0.2f);
    EXPECT_FALSE(screen) << "the screen closed";
    EXPECT_EQ(Log::Count(LogLevel::Error), 1);
    EXPECT_TRUE(canvas->IsOpen("GamePlayUI"));
    EXPECT_EQ(pet->listSpeak.size(), 1u) << "the request still waits";
    EXPECT_EQ(save->NumCoin() + save->NumHeart(), 0);
}

INSTANTIATE_TEST_SUITE_P(Screens, EndoscopyTest, ::testing::Values("EndoscopicUI"),
                         [](const auto& info) { return info.param; });

// Nail care: the snips, the design panel, the painting and the design the pet keeps.
class NailTest : public CareTest {
protected:
    void SetUp() override {
        CareTest::SetUp();
        pet->SetupSkin(PetSkinSave{"Coco", "pad_1"});
    }
    CharacterHandUI* Paw(BaseCareUI* screen) {
        return dynamic_cast<CharacterHandUI*>(screen->Character.Get());
    }
    // Drops the current tool on the paw as soon as both are ready.
    void DropWhenReady(BaseCareUI* screen) {
        InteractiveObjectUI* tool = screen->GetToolCurrent();
        RunUntil([&] { return tool->IsReady && screen->Character->Hittable(); });
        Grab(tool);
        MoveTo(tool, Drop(screen));
        ASSERT_FALSE(tool->IsPicked) << "the tool hit the paw";
    }
    // Snips every nail and waits for the panel to stand still.
    void CutNails(BaseCareUI* screen) {
        DropWhenReady(screen);
        RunUntil([&] { return Paw(screen)->PanelOpen() && !Paw(screen)->isAnim; }, 14);
    }
    // Chooses design `design` and paints it on, to the end of the painting.
    void Paint(BaseCareUI* screen, size_t design) {
        CharacterHandUI* paw = Paw(screen);
        paw->listPadCur.at(design)->BtnOnClick();
        DropWhenReady(screen);
        RunUntil([&] { return paw->paintConplete; }, 25);
    }
    static std::string Design(size_t i) { return StaticDataManager::Ins()->padData.PadList.at(i).id; }
    static std::string PadSprite(size_t design, size_t pad) {
        return StaticDataManager::Ins()->padData.PadList.at(design).sprPad.at(pad);
    }
};

TEST_P(NailTest, TheScissorsSnipEachNailTwiceFromTheLastOneAndComeBack) {
    BaseCareUI* screen = Open();
    CharacterHandUI* paw = Paw(screen);
    ASSERT_NE(paw, nullptr);
    ASSERT_EQ(paw->nail.size(), 4u);
    EXPECT_NEAR(paw->GetNode()->LocalPosition().y, 900, 0.5f) << "the paw starts above the screen";
    InteractiveObjectUI* scissors = screen->Tool.at(0).Get();
    Vec3 home = scissors->GetNode()->LocalPosition();
    Run(1.05f);
    EXPECT_NEAR(paw->GetNode()->LocalPosition().y, 80, 0.5f);
    EXPECT_TRUE(paw->Hittable()) << "ready as it lands";
    DropWhenReady(screen);
    // The moments just after each snip: which tips are bent and which have been cut off.
    struct Moment {
        float at;
        int cut;
        bool bent[4];
    };
    float t = 0;
    for (Moment m :
         {Moment{1.05f, 0, {false, false, false, true}}, Moment{2.05f, 1, {false, false, false, true}},
          Moment{3.05f, 1, {false, false, true, true}}, Moment{4.05f, 2, {false, false, true, true}},
          Moment{6.05f, 3, {false, true, true, true}}, Moment{8.05f, 4, {true, true, true, true}}}) {
        SCOPED_TRACE(m.at);
        Run(m.at - t);
        t = m.at;
        EXPECT_EQ(paw->NailsCut(), m.cut);
        for (size_t i = 0; i < 4; ++i)
            EXPECT_EQ(std::abs(paw->nail[i]->trans->EulerAngles().z - 30) < 0.5f, m.bent[i]) << "nail " << i;
    }
    Run(10.4f - t);
    EXPECT_FALSE(scissors->isCompleted);
    EXPECT_FALSE(paw->PanelOpen());
    Run(0.2f);
    EXPECT_TRUE(scissors->isCompleted) << "back 10.5 s after touching the paw";
    EXPECT_NEAR(scissors->GetNode()->LocalPosition().x, home.x, 0.5f);
    EXPECT_NEAR(scissors->GetNode()->LocalPosition().y, home.y, 0.5f);
    EXPECT_TRUE(paw->PanelOpen());
    EXPECT_EQ(screen->GetToolCurrent(), screen->Tool.at(1).Get()) << "the jar is next";
    EXPECT_FALSE(screen->Tool.at(1)->IsReady) << "but only once a design is chosen";
    Run(0.6f);
    for (auto& n : paw->nail) EXPECT_NEAR(n->img->Alpha(), 0, 0.01f) << "the clippings fade";
}

TEST_P(NailTest, ThePanelIgnoresTapsWhileSlidingAndSuggestsTheFirstDesignOnce) {
    BaseCareUI* screen = Open();
    CharacterHandUI* paw = Paw(screen);
    ASSERT_EQ(paw->listPadCur.size(), StaticDataManager::Ins()->padData.PadList.size());
    EXPECT_EQ(paw->listPadCur[3]->GetNode()->Name(), "PadItem3");
    auto* jar = dynamic_cast<PaintJarsToolUI*>(screen->Tool.at(1).Get());
    DropWhenReady(screen);
    RunUntil([&] { return paw->PanelOpen(); }, 12);
    Run(0.5f);
    ASSERT_TRUE(paw->isAnim);
    paw->listPadCur[3]->BtnOnClick();
    EXPECT_FALSE(paw->padTmp) << "ignored while the panel slides in";
    Run(0.6f);
    EXPECT_FALSE(paw->isAnim);
    EXPECT_NEAR(paw->PickPadPanel->anchoredPosition.x, CharacterHandUI::kPanelOpenX, 0.5f);
    Run(2);
    EXPECT_TRUE(HandShows(paw->listPadCur[0]->GetNode())) << "3 s after the panel opened";
    paw->listPadCur[3]->BtnOnClick();
    ASSERT_TRUE(paw->padTmp);
    EXPECT_EQ(paw->padTmp->id, Design(3));
    EXPECT_FALSE(HandShows(paw->listPadCur[0]->GetNode()));
    EXPECT_EQ(jar->ImgCore->sprite.get(),
              Sprite::Load(StaticDataManager::Ins()->padData.PadList[3].sprPaintJars[2]).get())
        << "the jar takes the design's colour";
    EXPECT_EQ(paw->pad[0]->img2->sprite.get(), Sprite::Load(PadSprite(3, 0)).get());
    EXPECT_NEAR(paw->pad[0]->img2->Alpha(), 0, 0.01f) << "laid on, not yet painted";
    RunUntil([&] { return jar->IsReady; }, 1);
    EXPECT_TRUE(paw->Hittable());
    Run(1.5f);
    EXPECT_NEAR(paw->PickPadPanel->anchoredPosition.x, CharacterHandUI::kPanelClosedX, 0.5f);
    DropWhenReady(screen);
    RunUntil([&] { return paw->paintConplete; }, 25);
    Run(5);
    EXPECT_FALSE(HandShows(paw->listPadCur[0]->GetNode())) << "the design suggestion comes only once";
}

TEST_P(NailTest, APaintingDressesThePetAndAnotherColourPaintsAgainWithTheJarClosed) {
    BaseCareUI* screen = Open();
    CharacterHandUI* paw = Paw(screen);
    EXPECT_EQ(paw->pad[0]->img->sprite.get(), Sprite::Load(PadSprite(1, 0)).get()) << "the pet's own design";
    auto* jar = dynamic_cast<PaintJarsToolUI*>(screen->Tool.at(1).Get());
    Node* lid = jar->Lid();
    ASSERT_NE(lid, nullptr);
    Vec3 closed = lid->LocalPosition();
    CutNails(screen);
    paw->listPadCur[3]->BtnOnClick();
    DropWhenReady(screen);  // while the panel is still leaving
    EXPECT_FALSE(paw->CompleteButton->GetNode()->ActiveSelf());
    Run(1.6f);
    EXPECT_NEAR(paw->PickPadPanel->anchoredPosition.x, CharacterHandUI::kPanelClosedX, 0.5f)
        << "the painting does not stop the panel half way";
    EXPECT_FALSE(paw->isAnim);
    // The pads are painted one after the other: the first is done 3.5 s in, as the jar brushes it.
    Run(3.6f - 1.6f);
    EXPECT_EQ(paw->pad[0]->img->sprite.get(), Sprite::Load(PadSprite(3, 0)).get());
    EXPECT_NE(paw->pad[1]->img->sprite.get(), Sprite::Load(PadSprite(3, 1)).get());
    EXPECT_NEAR(jar->ImgBody->Alpha(), 0, 0.01f) << "opened";
    EXPECT_NEAR(lid->LocalPosition().x, jar->pos->LocalPosition().x, 0.5f);
    Run(21.5f - 3.6f - 0.2f);
    EXPECT_FALSE(paw->paintConplete);
    EXPECT_EQ(pet->petSkinSave->skinPad, "pad_1") << "not before the painting ends";
    Run(0.3f);
    ASSERT_TRUE(paw->paintConplete);
    for (size_t j = 0; j < 5; ++j)
        EXPECT_EQ(paw->pad[j]->img->sprite.get(), Sprite::Load(PadSprite(3, j)).get());
    EXPECT_EQ(pet->petSkinSave->skinPad, Design(3)) << "the pet wears it";
    EXPECT_NE(save->LoadPetData("Coco").value_or("").find(Design(3)), std::string::npos) << "and keeps it";
    EXPECT_TRUE(paw->CompleteButton->GetNode()->ActiveSelf());
    EXPECT_TRUE(paw->PanelOpen());
    EXPECT_NEAR(jar->GetNode()->Position().x, paw->jarsPos->Position().x, 0.5f);

    // A second colour: the jar comes back closed, pops in where it rests and paints again.
    Run(1.1f);
    paw->listPadCur[5]->BtnOnClick();
    EXPECT_NEAR(jar->ImgBody->Alpha(), 1, 0.01f) << "the jar's body is back";
    EXPECT_NEAR(lid->LocalPosition().x, closed.x, 0.5f) << "and its lid on";
    EXPECT_NEAR(lid->LocalPosition().y, closed.y, 0.5f);
    EXPECT_FALSE(jar->IsReady);
    DropWhenReady(screen);
    EXPECT_FALSE(paw->paintConplete);
    EXPECT_FALSE(paw->CompleteButton->GetNode()->ActiveSelf()) << "hidden while it paints";
    RunUntil([&] { return paw->paintConplete; }, 25);
    EXPECT_EQ(paw->pad[4]->img->sprite.get(), Sprite::Load(PadSprite(5, 4)).get());
    EXPECT_EQ(pet->petSkinSave->skinPad, Design(5));
    EXPECT_EQ(Log::Count(LogLevel::Error), 0) << Log::History();
}

TEST_P(NailTest, AfterAPaintingTheServiceCompletesOnceAndAClosedLaterPaintingKeepsTheDesign) {
    struct Case {
        const char* what;
        std::vector<std::string> presses;  // after the first painting
        bool served;
    };
    for (const Case& c : {Case{"complete, complete, close", {"complete", "complete", "close"}, true},
                          Case{"close, close", {"close", "close"}, true},
                          Case{"another painting, closed half way", {"paint", "close"}, false}}) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        Ref<BaseCareUI> screen = Open();
        CharacterHandUI* paw = Paw(screen.Get());
        CutNails(screen.Get());
        Paint(screen.Get(), 3);
        for (const std::string& press : c.presses) {
            if (!screen) break;
            if (press == "complete") paw->CompleteBtnOnClick();
            if (press == "close") screen->CloseBtnOnClick();
            if (press == "paint") {
                Run(1.1f);
                paw->listPadCur[5]->BtnOnClick();
                DropWhenReady(screen.Get());
                Run(5);
            }
        }
        Run(0.2f);
        EXPECT_FALSE(screen) << "closed";
        EXPECT_EQ(canvas->IsOpen("VictoryMRECTop"), c.served);
        EXPECT_EQ(save->NumHeart(), c.served ? 3 : 0) << "paid once, or not at all";
        EXPECT_EQ(Occurrences(Log::History(), "nail time_comp"), c.served ? 1 : 0) << Log::History();
        EXPECT_EQ(pet->petSkinSave->skinPad, Design(3)) << "the finished painting stays on the pet";
    }
}

TEST_P(NailTest, TheDesignOnThePawAndWithNoPetServedOnlyThePawChanges) {
    // The pet's design on the pads as the screen opens; one the data lacks leaves the scene's pictures.
    for (const char* worn : {"pad_2", "pad_99"}) {
        SCOPED_TRACE(worn);
        pet->petSkinSave->skinPad = worn;
        BaseCareUI* screen = Open();
        std::string shown = std::string(worn) == "pad_2" ? PadSprite(2, 4) : PadSprite(0, 4);
        EXPECT_EQ(Paw(screen)->pad[4]->img->sprite.get(), Sprite::Load(shown).get());
        screen->Close();
        Run(0.1f);
    }
    // The debug panel opens the screen with no pet being served.
    pet->petSkinSave->skinPad = "pad_1";
    pets->characterPlayingService.Reset();
    auto* screen = dynamic_cast<BaseCareUI*>(canvas->OpenUI(GetParam(), {}, 99, false));
    ASSERT_NE(screen, nullptr);
    CutNails(screen);
    Paint(screen, 3);
    EXPECT_TRUE(Paw(screen)->paintConplete);
    EXPECT_EQ(Paw(screen)->pad[0]->img->sprite.get(), Sprite::Load(PadSprite(3, 0)).get())
        << "the paw is painted";
    EXPECT_EQ(pet->petSkinSave->skinPad, "pad_1") << "no pet is dressed";
    EXPECT_FALSE(Storage::Exists("Coco.txt")) << "nor saved";
    Paw(screen)->CompleteBtnOnClick();
    Run(0.2f);
    EXPECT_TRUE(canvas->IsOpen("VictoryMRECTop"));
    EXPECT_EQ(Log::Count(LogLevel::Error), 0) << Log::History();
}

INSTANTIATE_TEST_SUITE_P(Screens, NailTest, ::testing::Values("NailUI"),
                         [](const auto& info) { return info.param; });

}  // namespace
