#include <gtest/gtest.h>

#include "engine/physics/CapsuleCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/skeleton/AnimationState.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "game/home/SpeakingBox.h"
#include "game/home/TouchPoint.h"
#include "game/home/TrashItem.h"
#include "tests/game/RoomSupport.h"

using namespace engine;

namespace {

std::string Body(Character* pet) {
    TrackEntry* e = pet->anim->GetAnimationState()->GetCurrent(0);
    return e && e->GetAnimation() ? e->GetAnimation()->Name() : "";
}

float AnimSpeed(Character* pet) {
    return pet->anim->GetAnimationState()->timeScale;
}

int Items(bool coin) {
    int n = 0;
    for (auto& t : PoolController::Ins()->listTrash)
        if (t && t->GetNode()->ActiveSelf() && t->isCoin == coin) ++n;
    return n;
}

}  // namespace

// Each decision draws r from 0 to 99: below actionIdleRate (30) idles, else walks; a walk draws again
// and plays at double speed for draws 0 to 20. The same seed replays the same draws, so the expected
// branch is read off a fresh generator before the pet decides.
TEST_F(RoomTest, DecisionDrawsIdleBelowThirtyAndDoubleSpeedUpToTwenty) {
    Character* pet = AddPet();
    int idles = 0, doubles = 0, walks = 0;
    for (uint64_t seed = 1; seed <= 150; ++seed) {
        Random::Seed(seed);
        int r = Random::Range(0, 100);
        bool idle = r < 30;
        bool fast = false;
        if (!idle) {
            Random::Range(0.f, 1.f);
            Random::Range(0.f, 1.f);
            fast = Random::Range(0, 100) <= 20;
        }
        Random::Seed(seed);
        pet->CallActionAI();
        SCOPED_TRACE("seed " + std::to_string(seed) + ", draw " + std::to_string(r));
        if (idle) {
            ++idles;
            EXPECT_NE(Body(pet).find("idle_"), std::string::npos) << Body(pet);
            EXPECT_EQ(AnimSpeed(pet), 1);
        } else {
            ++walks;
            doubles += fast;
            EXPECT_EQ(Body(pet), "walk");
            EXPECT_EQ(AnimSpeed(pet), fast ? 2 : 1);
        }
    }
    EXPECT_GT(idles, 20);
    EXPECT_GT(walks, 60);
    EXPECT_GT(doubles, 5);
}

TEST_F(RoomTest, WanderingFollowsAPlannedPathAndStaysOnTheGrid) {
    Character* pet = AddPet({-33, -4.5f, 0});  // in a corner: most targets fall off the grid
    pet->Init();
    RunFor(40);
    Vec3 p = pet->GetNode()->Position();
    EXPECT_GE(p.x, grid->origin.x);
    EXPECT_GE(p.y, grid->origin.y);
    EXPECT_LE(p.y, grid->origin.y + grid->size.y);
    EXPECT_GT(Vec3::Distance(p, {-33, -4.5f, 0}), 0.5f) << "the pet never left its corner";
}

TEST_F(RoomTest, AQueuedRequestStopsTheLoopUntilServed) {
    Character* pet = AddPet();
    pet->SetupCallService(Speak("eat", ServiceType::service));
    pet->SetupCallService(Speak("clear", ServiceType::service));  // a second request is not queued
    ASSERT_EQ(pet->listSpeak.size(), 1u);
    pet->CallActionAI();
    ASSERT_TRUE(pet->HasLiveBubble());
    EXPECT_EQ(pet->speakingBox->IdService, "eat");
    Vec3 before = pet->GetNode()->Position();
    RunFor(12);  // alert at 3 s, sad at 10 s, but no step before "time_moveafterbubble"
    EXPECT_TRUE(pet->HasLiveBubble());
    EXPECT_EQ(Body(pet), "sad");
    EXPECT_EQ(pet->GetNode()->Position(), before);
}

TEST_F(RoomTest, FinishedServiceDropsTheRequestAbandonedOneShowsItAgain) {
    for (bool finished : {true, false}) {
        SCOPED_TRACE(finished ? "finished" : "abandoned");
        Character* pet = AddPet();
        save->SaveDataPrefs(CharacterManager::IndexSpeakContentKey, 0);
        const SpeakContent* request = pets->GetSpeakContent();
        ASSERT_TRUE(request);
        pet->SetupCallService(*request);
        pet->CallActionAI();
        pet->characterControl->CheckSpeakBoxContent();  // the child taps the service bubble
        EXPECT_EQ(pet->characterControl->state, CharacterState::Playing);
        EXPECT_EQ(pets->characterPlayingService.Get(), pet);
        RunFor(1.5f);
        EXPECT_FALSE(pet->HasLiveBubble());
        if (finished)
            pet->CompleteService();
        else
            pet->UnCompleteService();
        EXPECT_EQ(pet->characterControl->state, CharacterState::Free);
        EXPECT_EQ(pet->listSpeak.size(), finished ? 0u : 1u);
        EXPECT_EQ(pets->listSpeakContentCurrent.size(), finished ? 0u : 1u);
        if (finished) {
            // An emoji shows for its 2 s and then goes: with the request served nothing comes back.
            ASSERT_TRUE(pet->HasLiveBubble());
            SpeakingBox* emoji = pet->speakingBox.Get();
            EXPECT_EQ(emoji->speakContent.serviceType, ServiceType::emoji);
            RunFor(1.9f);
            EXPECT_TRUE(pet->HasLiveBubble());
            EXPECT_EQ(pet->speakingBox.Get(), emoji);
            RunFor(0.4f);
            EXPECT_FALSE(pet->HasLiveBubble());
            EXPECT_EQ(pet->characterControl->state, CharacterState::Free);
        } else {
            // The open request is back over the pet once it resumes, 2.1 s later.
            RunFor(2.3f);
            ASSERT_TRUE(pet->HasLiveBubble());
            EXPECT_EQ(pet->speakingBox->IdService, request->id);
        }
        pets->listSpeakContentCurrent.clear();
    }
}

// Snacks leave a coin with probability trashRate, an advert snack a coin and a heart, and nothing is
// dropped once the room holds numLimitTrash items.
TEST_F(RoomTest, SnacksLeaveTheirItemsWithinTheLimit) {
    struct Case {
        bool ads;
        int trashRate;
        int already;
        int coins, hearts;
    } cases[] = {{true, 0, 0, 1, 1}, {false, 100, 0, 1, 0}, {false, 0, 0, 0, 0}, {true, 100, 30, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.ads) + " rate " + std::to_string(c.trashRate));
        for (auto& t : pools->listTrash) t->GetNode()->SetActive(false);
        data->staticGameData.trashRate = c.trashRate;
        pets->countTrash = c.already;
        Character* pet = AddPet();
        pet->PlayAnimWithFood("eat_popcorn", c.ads);
        EXPECT_EQ(pet->characterControl->state, CharacterState::Playing);
        RunFor(2.6f);  // the snack animation is 2.4 s
        EXPECT_EQ(pet->characterControl->state, CharacterState::Free);
        EXPECT_EQ(Items(true), c.coins);
        EXPECT_EQ(Items(false), c.hearts);
        EXPECT_EQ(pets->countTrash, c.already + c.coins + c.hearts);
    }
    EXPECT_EQ(save->LoadDataPrefs("firsteatpopcorn"), 1);
}

// A path asked for just before the pet is fed comes back while it eats: the pet finishes its snack and
// is free again, rather than wandering off still counted as busy for good.
TEST_F(RoomTest, APathThatComesBackWhileThePetEatsIsDropped) {
    data->staticGameData.actionIdleRate = 0;  // deciding always walks
    for (bool shortMove : {false, true}) {
        SCOPED_TRACE(shortMove ? "a short move beside a bubble" : "wandering");
        Character* pet = AddPet();
        if (shortMove)
            pet->GetPositionMoveShort();
        else
            pet->CallActionAI();
        pet->PlayAnimWithFood("eat_popcorn", false);
        RunFor(2.6f);  // the snack animation is 2.4 s
        EXPECT_EQ(pet->characterControl->state, CharacterState::Free);
    }
}

TEST_F(RoomTest, ThrowImpulseIsClampedToTheLimits) {
    struct Case {
        Vec2 dir, impulse;
    } cases[] = {{{10, 10}, {8, 6}}, {{-10, -10}, {-8, -6}}, {{0.5f, 0.25f}, {3.2f, 1.6f}}, {{0, 0}, {0, 0}}};
    for (const Case& c : cases) {
        Vec2 got = CharacterControl::ThrowImpulse(c.dir, 8, 8, 6);
        EXPECT_NEAR(got.x, c.impulse.x, 1e-5f);
        EXPECT_NEAR(got.y, c.impulse.y, 1e-5f);
    }
}

// Picks the pet up with a touch point, moves the finger to a screen point and lets go.
struct Hold {
    TouchPoint* point;
    CharacterControl* control;
};

Hold PickUp(Character* pet) {
    TouchPoint* point = PoolController::Ins()->GetTouchPoint();
    point->GetNode()->SetPosition(pet->GetNode()->Position() + Vec3{0, 1, 0});
    point->Began();
    return {point, pet->characterControl.Get()};
}

void FingerAt(TouchPoint* point, Vec2 screen) {
    Vec2 w = GameManager::GameCamera()->ScreenToWorld(screen);
    point->GetNode()->SetPosition({w.x, w.y, 0});
}

TEST_F(RoomTest, AFlickIsThrownWithClampedSpeedAndLandsOnTheGround) {
    Character* pet = AddPet();
    pet->Init();
    Hold h = PickUp(pet);
    ASSERT_EQ(h.control->state, CharacterState::Selected);
    FingerAt(h.point, {1500, 100});  // far up and right: both components clamp
    h.point->Ended();
    ASSERT_EQ(h.control->rigid->bodyType, RigidbodyType2D::Dynamic);
    Vec2 v = h.control->rigid->Velocity();
    EXPECT_NEAR(v.x, 8.f / h.control->rigid->Mass(), 1e-3f);
    EXPECT_NEAR(v.y, 6.f / h.control->rigid->Mass(), 1e-3f);
    EXPECT_EQ(h.control->state, CharacterState::Selected);
    RunFor(4);
    EXPECT_EQ(h.control->rigid->bodyType, RigidbodyType2D::Kinematic);
    EXPECT_FALSE(h.control->capsuleColl2D->Enabled());
    EXPECT_EQ(h.control->state, CharacterState::Free);
    float y = pet->GetNode()->Position().y;
    EXPECT_LE(y, -2.9f);
    EXPECT_GE(y, -4.5f);
}

TEST_F(RoomTest, LettingGoInTheBottomBandSetsThePetDownWhereItIs) {
    Character* pet = AddPet();
    Hold h = PickUp(pet);
    Vec3 at = pet->GetNode()->Position();
    FingerAt(h.point, {960, 1080 - 60});
    h.point->Ended();
    EXPECT_EQ(h.control->state, CharacterState::Free);
    EXPECT_EQ(h.control->rigid->bodyType, RigidbodyType2D::Kinematic);
    EXPECT_FALSE(h.control->capsuleColl2D->Enabled());
    EXPECT_EQ(pet->GetNode()->Position(), at);
    EXPECT_EQ(pet->GetNode()->Parent(), map);
}

TEST_F(RoomTest, EdgePanningStepsAtMostATenthAndCarriesThePet) {
    struct Case {
        Vec3 cam, goal, want;
    } cases[] = {{{0, 0, -10}, {25, 0, -10}, {0.1f, 0, -10}},
                 {{0, 0, -10}, {-25, 0, -10}, {-0.1f, 0, -10}},
                 {{24.5f, 0, -10}, {25, 0, -10}, {24.55f, 0, -10}}};
    for (const Case& c : cases) {
        Vec3 got = CharacterControl::PanStep(c.cam, c.goal);
        EXPECT_NEAR(got.x, c.want.x, 1e-4f);
    }
    Character* pet = AddPet();
    Hold h = PickUp(pet);
    float before = cam->GetNode()->Position().x;
    for (int frame = 0; frame < 30; ++frame) {  // half a second: 25 physics steps
        FingerAt(h.point, {1900, 600});
        Frames(1);
    }
    float moved = cam->GetNode()->Position().x - before;
    EXPECT_GT(moved, 2.4f);
    EXPECT_LE(moved, 25 * 0.1f + 1e-3f);
    EXPECT_EQ(pet->GetNode()->Parent(), cam->GetNode());
    FingerAt(h.point, {960, 600});
    RunFor(0.1f);
    EXPECT_EQ(pet->GetNode()->Parent(), map);
}

TEST_F(RoomTest, APetThrownBeyondTheRoomWalksBackToTheEntry) {
    right->SetPosition({8, 0, -10});
    Character* pet = AddPet({6.5f, -3, 0});
    Hold h = PickUp(pet);
    FingerAt(h.point, {1900, 200});
    h.point->Ended();
    RunFor(1.5f);
    EXPECT_GT(pet->GetNode()->Position().x, 8);
    EXPECT_NE(h.control->state, CharacterState::Free);
    RunFor(12);
    EXPECT_EQ(h.control->state, CharacterState::Free);
    EXPECT_LT(pet->GetNode()->Position().x, 8);
}

// A pet set down just below the floor band (a quick drag to the bottom edge) still finds its way.
TEST_F(RoomTest, APetSetDownBelowTheGridWalksOn) {
    Character* pet = AddPet({0, grid->origin.y - 0.04f, 0});
    pet->Init();
    RunFor(20);
    Vec3 p = pet->GetNode()->Position();
    EXPECT_GT(Vec3::Distance(p, {0, grid->origin.y - 0.04f, 0}), 0.5f) << "it never left the spot";
    EXPECT_GE(p.y, grid->origin.y);
}
