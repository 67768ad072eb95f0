#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/foundation/StaticClass.h"
#include "game/home/Furniture.h"
#include "game/home/GameControl.h"
#include "game/home/Item.h"
#include "game/home/Seat.h"
#include "game/home/SpeakingBox.h"
#include "game/home/TouchPoint.h"
#include "game/home/TrashItem.h"
#include "game/screens/Timer.h"
#include "platform/Reachability.h"
#include "tests/game/RoomSupport.h"

using namespace engine;

namespace {

// The rocking horse of the real templates, placed at x.
FurnitureClass Horse(float x) {
    FurnitureClass horse;
    horse.id = "fur.RockingHorse";
    horse.name = "RockingHorse";
    horse.objectBlueprints = "Prefabs/Furniture/RockingHorse";
    horse.position = {x, -1.5f, 0};
    return horse;
}

int Requests(const std::vector<Ref<Character>>& list) {
    int n = 0;
    for (auto& c : list) n += !c->listSpeak.empty();
    return n;
}

}  // namespace

// With one or two pets every pet gets a request and the timer stops; with three or more, two pets get
// one each and the timer keeps running.
TEST_F(RoomTest, HandOutDependsOnHowManyPetsMaySpeak) {
    save->SaveDataPrefs("fur.RockingHorse", 1);
    struct Case {
        int pets, requests;
        bool counting;
    } cases[] = {{1, 1, false}, {2, 2, false}, {3, 2, true}, {5, 2, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.pets) + " pets");
        pets->listCharacter.clear();
        pets->listSpeakContentCurrent.clear();
        save->SaveDataPrefs(CharacterManager::IndexSpeakContentKey, 0);
        for (int i = 0; i < c.pets; ++i) AddPet();
        pets->isCounting = true;
        pets->CallSpeakCharacter();
        EXPECT_EQ(Requests(pets->listCharacter), c.requests);
        EXPECT_EQ(pets->isCounting, c.counting);
        EXPECT_EQ(pets->listSpeakContentCurrent.size(), static_cast<size_t>(c.requests));
        // Two requests out: nobody else may be asked, whoever is still quiet.
        if (c.requests == 2) {
            EXPECT_TRUE(pets->GetListCharacterCanSay().empty());
        }
    }
}

TEST_F(RoomTest, RequestTimerHandsOutEveryIntervalInTheLatePass) {
    save->SaveDataPrefs("fur.RockingHorse", 1);
    for (int i = 0; i < 3; ++i) AddPet();
    pets->isCounting = true;
    RunFor(14.9f);
    EXPECT_EQ(Requests(pets->listCharacter), 0);
    RunFor(0.2f);
    EXPECT_EQ(Requests(pets->listCharacter), 2);
}

TEST_F(RoomTest, RotationSkipsUnownedFurnitureAndResumesAfterARestart) {
    auto next = [&] {
        const SpeakContent* s = pets->GetSpeakContent();
        return s ? s->id : std::string("none");
    };
    EXPECT_EQ(next(), "eat");
    EXPECT_EQ(next(), "none");  // the rocking horse is not owned; the rotation still moves on
    EXPECT_EQ(next(), "clear");
    EXPECT_EQ(next(), "popcorn");
    EXPECT_EQ(next(), "fever");
    EXPECT_EQ(next(), "none");  // "eat" is still out
    pets->listSpeakContentCurrent.clear();
    Prefs::Close();  // the app closes; the next read opens the store from disk
    EXPECT_EQ(save->LoadDataPrefs(CharacterManager::IndexSpeakContentKey), 1);
    save->SaveDataPrefs("fur.RockingHorse", 1);
    EXPECT_EQ(next(), "fur.RockingHorse");
    save->SaveDataPrefs(CharacterManager::IndexSpeakContentKey, 5);  // past the end: starts again
    EXPECT_EQ(next(), "eat");
}

TEST_F(RoomTest, ItemDropsStopAtTheLimitAndACollectedItemMakesRoom) {
    Character* pet = AddPet();
    data->staticGameData.numLimitTrash = 3;
    for (int i = 0; i < 5; ++i) pets->CreateTrash(pet->GetNode(), true);
    EXPECT_EQ(pets->countTrash, 3);
    TrashItem* first = pools->listTrash[0].Get();
    first->Pickup();
    EXPECT_EQ(pets->countTrash, 2);
    EXPECT_EQ(save->NumCoin(), 1);  // no bar on screen: the coin still reaches the save, once
    EXPECT_FALSE(first->GetNode()->ActiveSelf());
    pets->CreateTrash(pet->GetNode(), true);
    EXPECT_EQ(pets->countTrash, 3);
}

// A ride's heart drops past the limit (it is the ride's pay), but a room left alone with pets riding
// on their own must not fill with items for ever: at twice the limit the heart is paid without one.
TEST_F(RoomTest, ARidesHeartDropsPastTheLimitButTheFloorStaysBounded) {
    Character* pet = AddPet();
    data->staticGameData.numLimitTrash = 3;
    for (int i = 0; i < 3; ++i) pets->CreateTrash(pet->GetNode(), true);
    const int hearts = save->NumHeart();
    for (int ride = 0; ride < 10; ++ride) {
        pet->characterControl->state = CharacterState::Playing;
        pet->characterControl->CompletePlayingFurniture();
        EXPECT_EQ(pet->characterControl->state, CharacterState::Free);
    }
    EXPECT_EQ(pets->countTrash, 6);
    EXPECT_EQ(save->NumHeart(), hearts + 7) << "the rides past the full floor still pay their hearts";
    int lying = 0;
    for (auto& ref : pools->listTrash)
        if (TrashItem* t = ref.Get(); t && t->GetNode()->ActiveSelf()) lying++;
    EXPECT_EQ(lying, 6);
}

TEST_F(RoomTest, OnlyTheFirstItemOfTheSceneDrawsAttention) {
    Character* pet = AddPet();
    pets->CreateTrash(pet->GetNode(), true);
    pets->CreateTrash(pet->GetNode(), true);
    EXPECT_TRUE(pools->listTrash[0]->trashTween.IsActive());
    EXPECT_FALSE(pools->listTrash[1]->trashTween.IsActive());
    EXPECT_TRUE(gm->isFirstTrashEffect);
}

TEST_F(RoomTest, PoolsFillAtStartAndOnlyGrow) {
    Frames(1);
    EXPECT_EQ(pools->listTouchPoint.size(), 5u);
    EXPECT_EQ(pools->listTrash.size(), 8u);
    EXPECT_EQ(pools->listSpeakingBox.size(), 4u);
    std::vector<TouchPoint*> taken;
    for (int i = 0; i < 6; ++i) taken.push_back(pools->GetTouchPoint());
    EXPECT_EQ(pools->listTouchPoint.size(), 6u);
    pools->DisableAllTouch();
    for (TouchPoint* t : taken) EXPECT_FALSE(t->GetNode()->ActiveSelf());
    EXPECT_EQ(pools->GetTouchPoint(), taken[0]);
    EXPECT_EQ(pools->listTouchPoint.size(), 6u);
    // A bubble comes back hidden: showing it is the bubble's own job.
    SpeakingBox* box = pools->GetSpeakingBox();
    EXPECT_FALSE(box->GetNode()->ActiveSelf());
}

TEST_F(RoomTest, PanningStopsSixUnitsInsideTheRoomsEnds) {
    struct Case {
        float x, want;
        bool moved;
    } cases[] = {{-40, -28, true}, {-28, -28, true}, {0, 0, false}, {27.9f, 27.9f, false}, {50, 28, true}};
    for (const Case& c : cases) {
        Vec3 cam{c.x, 1, -10};
        EXPECT_EQ(touch->ClampCamera(cam), c.moved) << c.x;
        EXPECT_FLOAT_EQ(cam.x, c.want);
        if (c.moved) {
            EXPECT_EQ(cam.y, 0);
        }
    }
}

TEST_F(RoomTest, TapOnABusyPetDoesNothingAndAFloorItemWinsOverAPetBehindIt) {
    Character* busy = AddPet({-3, -3, 0});
    busy->characterControl->state = CharacterState::Playing;
    TouchPoint* point = pools->GetTouchPoint();
    point->GetNode()->SetPosition({-3, -2, 0});
    point->Began();
    EXPECT_EQ(busy->characterControl->state, CharacterState::Playing);
    EXPECT_FALSE(touch->isPanningEnable);
    point->Ended();

    Character* pet = AddPet({3, -3, 0});
    pets->CreateTrash(pet->GetNode(), true);
    TrashItem* item = pools->listTrash[0].Get();
    RunFor(0.6f);  // the item has landed beside the pet, still overlapping it
    Vec3 at = item->GetNode()->Position() + Vec3{0, 0.4f, 0};
    point->GetNode()->SetPosition(at);
    point->Began();
    EXPECT_FALSE(item->GetNode()->ActiveSelf());
    EXPECT_EQ(pets->countTrash, 0);
    EXPECT_EQ(pet->characterControl->state, CharacterState::Free);
}

TEST_F(RoomTest, MapExpansionPutsTheEndsSevenUnitsBeyondTheOutermostPieces) {
    cam->GetNode()->SetPosition({3, 0, -10});
    gm->MapExpansion();
    EXPECT_FLOAT_EQ(left->Position().x, -4);
    EXPECT_FLOAT_EQ(right->Position().x, 10);
    data->furnitureData.listFurniture = {Horse(-10)};
    furniture->CreateFurniture("fur.RockingHorse");
    EXPECT_EQ(save->LoadDataPrefs("fur.RockingHorse"), 1);
    RunFor(0.3f);  // the pop-in ends, then the room widens
    EXPECT_FLOAT_EQ(left->Position().x, -17);
    EXPECT_FLOAT_EQ(right->Position().x, 10);
}

// A pet asking for the horse is sent there, rides, and comes back with a heart; its request is served.
TEST_F(RoomTest, AFurnitureRequestSendsThePetToRideAndDropsAHeart) {
    data->furnitureData.listFurniture = {Horse(-4)};
    furniture->CreateFurniture("fur.RockingHorse");
    Character* pet = AddPet();
    pets->listSpeakContentCurrent.push_back(Speak("fur.RockingHorse", ServiceType::furniture));
    pet->SetupCallService(Speak("fur.RockingHorse", ServiceType::furniture));
    pet->CallActionAI();
    ASSERT_TRUE(pet->HasLiveBubble());
    EXPECT_FALSE(pet->characterControl->CheckSpeakBoxContent());  // the bubble used the tap
    Furniture* piece = furniture->ListFurniture[0].Get();
    RunFor(5);
    EXPECT_EQ(piece->state, FurnitureState::Playing);
    EXPECT_EQ(pet->characterControl->state, CharacterState::Playing);
    EXPECT_TRUE(pet->listSpeak.empty());
    EXPECT_TRUE(pets->listSpeakContentCurrent.empty());
    RunFor(6.5f);
    EXPECT_EQ(piece->state, FurnitureState::Free);
    EXPECT_EQ(pet->characterControl->state, CharacterState::Free);
    EXPECT_EQ(pet->GetNode()->Parent(), map);
    EXPECT_EQ(pets->countTrash, 1);
    EXPECT_FALSE(pools->listTrash[0]->isCoin);
}

// Two fingers on two service bubbles: only the first pet's care screen is on its way; the second pet
// keeps its bubble, and its tap works once the first pet's service is over.
TEST_F(RoomTest, ASecondServiceBubbleWaitsWhileTheFirstPetsScreenIsOnItsWay) {
    Character* first = AddPet({-3, -3, 0});
    Character* second = AddPet({3, -3, 0});
    for (Character* pet : {first, second}) {
        pet->SetupCallService(Speak("fever", ServiceType::service));
        pet->CallActionAI();
        ASSERT_TRUE(pet->HasLiveBubble());
    }
    EXPECT_FALSE(first->characterControl->CheckSpeakBoxContent());
    EXPECT_FALSE(second->characterControl->CheckSpeakBoxContent());
    EXPECT_EQ(pets->characterPlayingService.Get(), first);
    EXPECT_EQ(first->characterControl->state, CharacterState::Playing);
    EXPECT_EQ(second->characterControl->state, CharacterState::Free);
    EXPECT_TRUE(second->HasLiveBubble());

    // The first pet's screen has closed: the second bubble opens its own.
    first->UnCompleteService();
    pets->characterPlayingService.Reset();
    EXPECT_FALSE(second->characterControl->CheckSpeakBoxContent());
    EXPECT_EQ(pets->characterPlayingService.Get(), second);
    EXPECT_EQ(second->characterControl->state, CharacterState::Playing);
}

TEST_F(RoomTest, AFurnitureRequestForAPieceNotInTheRoomIsLoggedAndPicksThePetUp) {
    Character* pet = AddPet();
    pet->SetupCallService(Speak("fur.RockingHorse", ServiceType::furniture));
    pet->CallActionAI();
    EXPECT_TRUE(pet->characterControl->CheckSpeakBoxContent());
    EXPECT_TRUE(Log::Contains("Error in Data SpeakBox"));
}

TEST_F(RoomTest, ServiceIdsChooseTheirScreenAndStartEvent) {
    struct Case {
        const char *id, *screen, *event;
    } cases[] = {{"treament", "TreatmentUI", "start_treatment"},
                 {"clear", "CleanUI", "start_clean"},
                 {"mask", "MaskUI", "start_eat"},
                 {"treatment", "EatUI", "start_eat"},
                 {"fever", "FeverUI", "start_fever"},
                 {"", "EatUI", "start_eat"}};
    for (const Case& c : cases) {
        SpeakingBox::ServiceScreen s = SpeakingBox::ScreenFor(c.id);
        EXPECT_EQ(s.screen, c.screen) << c.id;
        EXPECT_EQ(s.startEvent, c.event) << c.id;
    }
}

TEST_F(RoomTest, LoadingCreatesOwnedPetsAndRewritesALostSkinFile) {
    PetClass coco;
    coco.id = "1.Coco";
    coco.name = "Coco";
    coco.skin = PetSkinSave("Coco", "pad_0");
    PetClass pip = coco;
    pip.id = "4.Pip";
    pip.name = "Pip";
    pip.skin = PetSkinSave("Pip", "pad_0");
    data->petData.listPet = {coco, pip};
    save->SaveDataPrefs("1.Coco", 2);
    save->SavePetData(PetSkinSave("Coco", "pad_3"), "Coco");
    pets->LoadCharacter(entry);
    ASSERT_EQ(pets->listCharacter.size(), 2u);
    EXPECT_EQ(pets->listCharacter[1]->petSkinSave->skinPad, "pad_3");
    save->SaveDataPrefs("4.Pip", 1);
    pets->listCharacter.clear();
    pets->LoadCharacter(entry);
    ASSERT_EQ(pets->listCharacter.size(), 3u);
    EXPECT_EQ(pets->listCharacter[2]->petSkinSave->skinName, "Pip");
    EXPECT_TRUE(save->LoadPetData("Pip").has_value());
    // A pet owned before its first visit has no file yet: not an error.
    EXPECT_EQ(Log::Count(LogLevel::Error), 0) << Log::History();
}

// Each station holds a dropped pet for its sequence and frees it with a heart: the horse 6 s, the
// trampoline 5 s, the seat its `second` (10) plus 3.7 s, its bar shrinking to nothing over 12 s.
TEST_F(RoomTest, StationsHoldThePetForTheirSequenceThenFreeIt) {
    struct Case {
        const char* name;
        float seconds;
    } cases[] = {{"RockingHorse", 6}, {"Trampoline", 5}, {"Seat", 13.7f}};
    float x = -6;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FurnitureClass piece = Horse(x);
        piece.id = std::string("fur.") + c.name;
        piece.name = c.name;
        piece.objectBlueprints = std::string("Prefabs/Furniture/") + c.name;
        data->furnitureData.listFurniture = {piece};
        furniture->CreateFurniture(piece.id);
        Furniture* station = furniture->ListFurniture.back().Get();
        RunFor(0.3f);
        Character* pet = AddPet({x, -3, 0});
        station->Used(pet->GetNode());
        pet->characterControl->Ended(false);
        EXPECT_EQ(station->state, FurnitureState::Playing);
        EXPECT_EQ(pet->characterControl->state, CharacterState::Playing);
        if (std::string(c.name) == "Seat") {
            auto* seat = static_cast<Seat*>(station);
            RunFor(7);  // 6 s into the 12 s bar, which started at 1 s
            EXPECT_TRUE(seat->timer->GetNode()->ActiveSelf());
            ASSERT_TRUE(seat->timer->countDownText);
            EXPECT_EQ(seat->timer->countDownText->text, "5") << "10 at 1.2 s, one less each second";
            EXPECT_NEAR(seat->timeBar->GetNode()->LocalScale().x, seat->sizeX * 0.5f, seat->sizeX * 0.03f);
            RunFor(c.seconds - 7 - 0.2f);
            EXPECT_FALSE(seat->timer->GetNode()->ActiveSelf());
        } else {
            RunFor(c.seconds - 0.2f);
        }
        EXPECT_EQ(pet->characterControl->state, CharacterState::Playing);
        int items = pets->countTrash;
        RunFor(0.4f);
        EXPECT_EQ(station->state, FurnitureState::Free);
        EXPECT_EQ(pet->characterControl->state, CharacterState::Free);
        EXPECT_EQ(pets->countTrash, items + 1);
        EXPECT_EQ(pet->GetNode()->Parent(), map);
        x += 6;
    }
}

// The activity drag: the first finger takes the item under it, keeps its grip offset, leaves a mark
// every 0.2 units while drawing, and lets go when lifted; a locked item stays put.
TEST_F(RoomTest, GameControlDragsItemsAndLeavesMarksWhileDrawing) {
    touch->SetEnabled(false);  // the room would pan under the finger
    Node* services = Node::Create("Activity");
    auto* control = services->AddComponent<GameControl>();
    control->ToolLineParent = Node::Create("Marks");
    control->ToolBlueprints.path = "Prefabs/TouchPoint";
    Node* piece = Node::Create("Brush");
    piece->SetLayer(TouchControl::kItemLayer);
    piece->AddComponent<BoxCollider2D>()->size = {1, 1};
    auto* item = piece->AddComponent<Item>();
    Vec2 start = cam->WorldToScreen({0.3f, 0.2f});
    Input::BeginFrame();
    Input::FingerDown(1, start);
    Frames(1);
    ASSERT_TRUE(control->haveObjectSelected);
    EXPECT_TRUE(item->haveSelected);
    control->isDrawing = true;
    Input::BeginFrame();
    Input::FingerMove(1, cam->WorldToScreen({2.3f, 0.2f}));
    Frames(1);
    EXPECT_NEAR(piece->Position().x, 2, 1e-3f);  // the grip offset is kept
    EXPECT_EQ(control->ToolLineParent->ChildCount(), 1);
    Input::BeginFrame();
    Input::FingerUp(1, cam->WorldToScreen({2.3f, 0.2f}));
    Frames(1);
    EXPECT_FALSE(item->haveSelected);
    EXPECT_FALSE(control->haveObjectSelected);
    control->ClearToolBlueprints();
    Frames(1);
    EXPECT_EQ(control->ToolLineParent->ChildCount(), 0);

    item->isEnableControl = false;
    Input::BeginFrame();
    Input::FingerDown(2, cam->WorldToScreen({2, 0.2f}));
    Frames(1);
    EXPECT_FALSE(control->haveObjectSelected);
    Input::CancelAll();
}

// Offline frames freeze the game clock under the offline pause; going back online lifts that pause and
// no other, so a chosen speed and another holder's pause live through it.
TEST_F(RoomTest, TheFlowFreezesTheClockWhileOfflineAndLiftsOnlyItsOwnPause) {
    gm->SetEnabled(true);
    Time::SetSpeed(2);
    Time::HoldPause(StaticClass::PauseLesson);
    platform::Reachability::SetForcedOffline(true);
    Frames(2);
    EXPECT_EQ(Time::TimeScale(), 0);
    EXPECT_TRUE(Time::IsPauseHeld(StaticClass::PauseOffline));
    EXPECT_TRUE(gm->isOpenedInternetPopup);
    double frozenAt = Time::time;
    Frames(30);
    EXPECT_EQ(Time::time, frozenAt);
    platform::Reachability::SetForcedOffline(false);
    Frames(1);
    if (!platform::Reachability::IsOnline()) GTEST_SKIP() << "this machine reports no network";
    EXPECT_FALSE(gm->isOpenedInternetPopup);
    EXPECT_FALSE(Time::IsPauseHeld(StaticClass::PauseOffline));
    EXPECT_EQ(Time::TimeScale(), 0) << "the lesson still holds the clock";
    Time::ReleasePause(StaticClass::PauseLesson);
    Frames(2);
    EXPECT_EQ(Time::TimeScale(), 2) << "online frames leave the chosen speed alone";
    Time::SetSpeed(1);
}

// A bought piece: the camera pans to its place at 6 units a second, then the piece is created and
// owned; a pan of no length creates it at once.
TEST_F(RoomTest, IntroducingAPiecePansToItsPlaceFirst) {
    for (float x : {-6.f, 0.f}) {
        SCOPED_TRACE(x);
        cam->GetNode()->SetPosition({0, 0, -10});
        furniture->ListFurniture.clear();
        save->SaveDataPrefs("fur.RockingHorse", 0);
        data->furnitureData.listFurniture = {Horse(x)};
        bool finished = false;
        gm->IntroFurniture(data->furnitureData.listFurniture[0], [&] { finished = true; });
        if (x != 0) {
            EXPECT_FALSE(finished);
            RunFor(0.9f);  // 6 units at 6 a second
            EXPECT_FALSE(finished);
            EXPECT_TRUE(furniture->ListFurniture.empty());
            RunFor(0.2f);
        }
        EXPECT_TRUE(finished);
        EXPECT_FLOAT_EQ(cam->GetNode()->Position().x, x);
        ASSERT_EQ(furniture->ListFurniture.size(), 1u);
        EXPECT_EQ(save->LoadDataPrefs("fur.RockingHorse"), 1);
    }
}

// Using a piece serves only a request for that very piece.
TEST_F(RoomTest, UsingAPieceServesOnlyARequestForIt) {
    data->furnitureData.listFurniture = {Horse(-4)};
    furniture->CreateFurniture("fur.RockingHorse");
    Furniture* horse = furniture->ListFurniture[0].Get();
    for (const char* wanted : {"fur.Trampoline", "fur.RockingHorse"}) {
        SCOPED_TRACE(wanted);
        horse->state = FurnitureState::Free;
        Character* pet = AddPet({-4, -3, 0});
        pet->SetupCallService(Speak(wanted, ServiceType::furniture));
        horse->Used(pet->GetNode());
        EXPECT_EQ(pet->listSpeak.empty(), std::string(wanted) == "fur.RockingHorse");
        RunFor(6.5f);
    }
}

namespace {

// One frame with a finger event fed in first, as the app runs it.
template <typename F>
void Finger(F&& feed) {
    Input::BeginFrame();
    feed();
    Engine::Frame(1.f / 60.f);
}

bool PointsHoldNothing(PoolController* pools) {
    for (auto& p : pools->listTouchPoint)
        if (p && (p->HeldPet() || p->furnitureObject)) return false;
    return true;
}

}  // namespace

// A finger lifted over the HUD ends its touch like any other: a carried pet is thrown, a pressed piece
// goes out, and the pooled touch point keeps nothing, so the next finger that takes it starts clean.
TEST_F(RoomTest, AFingerLiftedOverTheHudLeavesNothingHeld) {
    Node* hud = Node::Create("Hud");
    hud->AddComponent<RectTransform>();
    hud->AddComponent<Canvas>();
    Node* button = Node::Create("HomeBtn", hud);
    auto* rt = button->AddComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = {0, 1};
    rt->pivot = {0, 1};
    rt->sizeDelta = {300, 300};
    button->AddComponent<Image>();
    Vec2 overHud = Canvas::ReferenceToScreen({150, 150});
    data->furnitureData.listFurniture = {Horse(-4)};
    save->SaveDataPrefs("fur.RockingHorse", 1);
    furniture->CreateFurniture("fur.RockingHorse");
    Furniture* horse = furniture->ListFurniture[0].Get();
    Character* pet = AddPet({2, -3, 0});
    pet->Init();
    RunFor(0.5f);

    // A pet carried onto the HUD.
    Finger([&] {
        Input::FingerDown(1, cam->WorldToScreen(pet->GetNode()->Position().xy() + Vec2{0, 0.6f}));
    });
    ASSERT_EQ(pet->characterControl->state, CharacterState::Selected);
    Finger([&] { Input::FingerMove(1, overHud); });
    Finger([&] { Input::FingerUp(1, overHud); });
    EXPECT_FALSE(pet->characterControl->touchSelect);
    EXPECT_TRUE(PointsHoldNothing(pools));
    RunFor(3);
    EXPECT_EQ(pet->characterControl->state, CharacterState::Free) << "thrown and landed";

    // A piece pressed and lifted over the HUD.
    Finger([&] { Input::FingerDown(2, cam->WorldToScreen({-4, -1.5f})); });
    EXPECT_EQ(horse->state, FurnitureState::Selected);
    Finger([&] { Input::FingerMove(2, overHud); });
    Finger([&] { Input::FingerUp(2, overHud); });
    EXPECT_EQ(horse->state, FurnitureState::Free);
    EXPECT_TRUE(PointsHoldNothing(pools));

    // The pet then asks for the horse; a tap on its bubble sends it there to ride.
    pets->listSpeakContentCurrent.push_back(Speak("fur.RockingHorse", ServiceType::furniture));
    pet->SetupCallService(Speak("fur.RockingHorse", ServiceType::furniture));
    pet->CallActionAI();
    ASSERT_TRUE(pet->HasLiveBubble());
    Vec2 onPet = cam->WorldToScreen(pet->GetNode()->Position().xy() + Vec2{0, 0.6f});
    Finger([&] { Input::FingerDown(3, onPet); });
    Finger([&] { Input::FingerUp(3, onPet); });
    EXPECT_EQ(pet->characterControl->state, CharacterState::Free) << "walking to the horse, not thrown";
    RunFor(8);
    EXPECT_EQ(horse->state, FurnitureState::Playing);
    EXPECT_EQ(pet->characterControl->state, CharacterState::Playing);
}

// With one or two pets a hand-out that gave nothing (the rotation pointed at furniture not owned) keeps
// the timer running, so the next interval hands the following request out.
TEST_F(RoomTest, AHandOutThatGaveNothingKeepsTheTimerRunning) {
    save->SaveDataPrefs("completetutorial", 1);
    save->SaveDataPrefs(CharacterManager::IndexSpeakContentKey, 1);  // the rocking horse, not owned
    Character* pet = AddPet();
    pets->isCounting = true;
    RunFor(15.1f);
    EXPECT_TRUE(pet->listSpeak.empty());
    EXPECT_TRUE(pets->isCounting);
    RunFor(15);
    ASSERT_EQ(pet->listSpeak.size(), 1u);
    EXPECT_EQ(pet->listSpeak[0].id, "clear");
    EXPECT_FALSE(pets->isCounting) << "it stops once something was given";
}

// What a pet drops lands in front of it: the heart a piece gives back comes down nearer the child than
// the feet it fell from, and is drawn over the pet that stood there.
TEST_F(RoomTest, TheHeartAPieceGivesLandsInFrontOfThePet) {
    data->furnitureData.listFurniture = {Horse(-4)};
    furniture->CreateFurniture("fur.RockingHorse");
    RunFor(0.3f);
    Furniture* horse = furniture->ListFurniture[0].Get();
    Character* pet = AddPet({-4, -3, 0});
    horse->Used(pet->GetNode());
    pet->characterControl->Ended(false);
    TrashItem* heart = nullptr;
    Vec3 feet;
    for (int i = 0; i < 8 * 60 && !heart; ++i) {
        Frames(1);
        for (auto& t : pools->listTrash)
            if (t && t->GetNode()->ActiveSelf()) heart = t.Get();
        feet = pet->GetNode()->Position();
    }
    ASSERT_TRUE(heart) << "the horse gave the pet back with a heart";
    EXPECT_FALSE(heart->isCoin);
    int petOrder = pet->anim->orderInLayer;
    RunFor(0.6f);  // landed
    EXPECT_LT(heart->GetNode()->Position().y, feet.y - 0.3f);
    EXPECT_GT(heart->spriteImg->orderInLayer, petOrder);
}
