#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/physics/BoxCollider2D.h"
#include "game/home/GameControl.h"
#include "game/home/Hand.h"
#include "game/home/HandAndStar.h"
#include "game/home/Level.h"
#include "game/home/MaskMode.h"
#include "game/home/Star.h"
#include "game/home/TouchControl.h"
#include "tests/game/RoomSupport.h"

using namespace engine;

namespace {

// A level built in world units around the room's camera: the tests drag its items with a finger
// through GameControl, as the child would.
class ActionModuleTest : public RoomTest {
protected:
    void SetUp() override {
        RoomTest::SetUp();
        touch->SetEnabled(false);  // the room would pan under the finger
        Node* services = Node::Create("Activity");
        control = services->AddComponent<GameControl>();
        control->ToolLineParent = Node::Create("Marks");
        control->ToolBlueprints.path = "Prefabs/TouchPoint";
        level = Node::Create("Level")->AddComponent<Level>();
        level->AcLevelEnd.Add([this] { ++ends; });
    }
    void TearDown() override {
        Input::CancelAll();
        RoomTest::TearDown();
    }

    Node* Box(const char* name, Node* parent, Vec3 at, float size, int layer) {
        Node* n = Node::Create(name, parent);
        n->SetPosition(at);
        n->SetLayer(layer);
        n->AddComponent<BoxCollider2D>()->size = {size, size};
        return n;
    }
    // A hand-and-star step: the hand rests at (-3, 0), the star waits at (2, 0).
    HandAndStar* AddStarStep(const char* name, Star** starOut = nullptr) {
        Node* node = Node::Create(name, level->GetNode());
        auto* module = node->AddComponent<HandAndStar>();
        auto* hand = Box("Hand", node, {-3, 0, 0}, 1, TouchControl::kItemLayer)->AddComponent<Hand>();
        auto* star = Box("Star", node, {2, 0, 0}, 1, TouchControl::kTargetItemLayer)->AddComponent<Star>();
        star->timeWait = 2;
        module->listItem = {hand};
        module->listTargetItem = {star};
        level->listAction.push_back(module);
        if (starOut) *starOut = star;
        return module;
    }
    Vec2 Screen(Vec3 world) { return cam->WorldToScreen({world.x, world.y}); }
    void Down(Vec3 at) {
        Input::BeginFrame();
        Input::FingerDown(1, Screen(at));
        Frames(1);
    }
    void MoveTo(Vec3 at) {
        Input::BeginFrame();
        Input::FingerMove(1, Screen(at));
        Frames(1);
    }
    void Up(Vec3 at) {
        Input::BeginFrame();
        Input::FingerUp(1, Screen(at));
        Frames(1);
    }
    // How often the star's spin was written to the log.
    static int RotateLines() {
        const std::string& all = Log::History();
        int n = 0;
        for (size_t at = all.find("RotateStar"); at != std::string::npos; at = all.find("RotateStar", at + 1))
            ++n;
        return n;
    }

    GameControl* control = nullptr;
    Level* level = nullptr;
    int ends = 0;
};

}  // namespace

// Holding time on the star adds up across holds: two holds of 1.2 s finish a 2 s star, which spins
// once, and the level moves to the next step exactly once.
TEST_F(ActionModuleTest, AStarFinishesAfterTwoShortHoldsAndMovesTheLevelOnOnce) {
    Star* star = nullptr;
    HandAndStar* first = AddStarStep("Step0", &star);
    HandAndStar* second = AddStarStep("Step1");
    level->Init();
    EXPECT_TRUE(first->GetNode()->ActiveSelf());
    EXPECT_FALSE(second->GetNode()->ActiveSelf());

    Down({-3, 0, 0});
    MoveTo({2, 0, 0});
    RunFor(1.2f);
    EXPECT_TRUE(star->haveSelected);
    MoveTo({-1, 2, 0});  // off the star: its clock stops, but keeps what it has
    EXPECT_FALSE(star->haveSelected);
    RunFor(1.f);
    EXPECT_NEAR(star->timeCount, 1.2f, 0.05f);
    EXPECT_FALSE(star->callOneTime);
    MoveTo({2, 0, 0});
    RunFor(1.2f);
    Up({2, 0, 0});
    EXPECT_TRUE(star->callOneTime);
    EXPECT_EQ(RotateLines(), 1);
    EXPECT_EQ(level->curOrderAction, 0) << "the spin plays first";
    RunFor(2.2f);
    EXPECT_EQ(level->curOrderAction, 1);
    EXPECT_FALSE(first->GetNode()->ActiveSelf());
    EXPECT_TRUE(second->GetNode()->ActiveSelf());

    first->Complete();  // a second finish of the same step changes nothing
    RunFor(3.f);
    EXPECT_EQ(level->curOrderAction, 1);
    EXPECT_EQ(RotateLines(), 1);
    EXPECT_EQ(ends, 0);
}

// Rubbing: each spot is done once 60 % of its cells are drawn over; the step moves on only after the
// third spot, once, with the sponge back at rest and the marks cleared; a spot rubbed again counts
// nothing more.
TEST_F(ActionModuleTest, ARubbingStepMovesOnOnlyAfterItsThirdSpot) {
    Node* node = Node::Create("Rub", level->GetNode());
    auto* rub = node->AddComponent<MaskMode>();
    rub->levelMode = LevelMode::MaskMode;
    Node* rest = Node::Create("Rest", node);
    rest->SetPosition({6, -3, 0});
    Node* play = Node::Create("Play", node);
    play->SetPosition({0, -3, 0});
    rub->Pos = {rest, play};
    rub->BaseObject = Node::Create("Window", node);
    auto* sponge = Box("Sponge", node, {6, -3, 0}, 1, TouchControl::kItemLayer)->AddComponent<Item>();
    rub->listItem = {sponge};
    const float spotX[] = {-4, 0, 4};
    for (float x : spotX)
        rub->listTargetItem.push_back(
            Box("Spot", rub->BaseObject.Get(), {x, 2, 0}, 2, TouchControl::kTargetItemLayer)
                ->AddComponent<TargetItem>());
    level->listAction = {rub};
    level->Init();

    EXPECT_FALSE(sponge->isEnableControl) << "the sponge slides in first";
    RunFor(1.1f);
    ASSERT_TRUE(sponge->isEnableControl);
    EXPECT_TRUE(control->isDrawing);
    EXPECT_NEAR(sponge->GetNode()->Position().x, 0, 1e-3f);

    // Zig-zag over a spot's 2 x 2 square, from the sponge's play point.
    auto scrub = [&](float x) {
        for (float y : {1.2f, 1.6f, 2.0f, 2.4f, 2.8f}) {
            MoveTo({x - 1, y, 0});
            MoveTo({x + 1, y, 0});
        }
    };
    Down({0, -3, 0});
    scrub(spotX[0]);
    EXPECT_TRUE(rub->TargetDone(0));
    EXPECT_FALSE(rub->TargetDone(1));
    EXPECT_EQ(rub->count, 1);
    scrub(spotX[0]);
    EXPECT_EQ(rub->count, 1) << "a spot finishes once";
    scrub(spotX[1]);
    EXPECT_EQ(rub->count, 2);
    EXPECT_EQ(level->curOrderAction, 0);
    EXPECT_GT(control->ToolLineParent->ChildCount(), 0);
    scrub(spotX[2]);
    Up({spotX[2], 2, 0});
    EXPECT_EQ(rub->count, 3);
    EXPECT_EQ(level->curOrderAction, 1);
    EXPECT_FALSE(control->isDrawing);
    EXPECT_FALSE(sponge->isEnableControl);
    rub->Complete();  // past the count: no further step
    EXPECT_EQ(level->curOrderAction, 1);
    RunFor(1.1f);
    EXPECT_NEAR(sponge->GetNode()->Position().x, 6, 1e-3f);
    EXPECT_EQ(control->ToolLineParent->ChildCount(), 0);
    EXPECT_FALSE(rub->BaseObject->ActiveSelf());
    EXPECT_EQ(ends, 1);
    EXPECT_TRUE(level->Ended());
}

// A rubbing step without an item, or without both of its points, is refused with an error and passed
// over; the level goes on to the next step instead of crashing or sticking.
TEST_F(ActionModuleTest, AStepThatCannotBePlayedIsRefusedAndPassedOver) {
    struct Case {
        const char* name;
        bool withItem;
        int points;
    };
    for (const Case& c :
         {Case{"no item", false, 2}, Case{"one point", true, 1}, Case{"no points", true, 0}}) {
        SCOPED_TRACE(c.name);
        level->listAction.clear();
        Log::ResetCounts();
        Node* node = Node::Create("Rub", level->GetNode());
        auto* rub = node->AddComponent<MaskMode>();
        rub->levelMode = LevelMode::MaskMode;
        for (int i = 0; i < c.points; ++i) rub->Pos.push_back(Node::Create("P", node));
        if (c.withItem)
            rub->listItem = {
                Box("Sponge", node, {6, -3, 0}, 1, TouchControl::kItemLayer)->AddComponent<Item>()};
        rub->listTargetItem = {
            Box("Spot", node, {0, 2, 0}, 2, TouchControl::kTargetItemLayer)->AddComponent<TargetItem>()};
        level->listAction.push_back(rub);
        HandAndStar* next = AddStarStep("Next");
        level->Init();
        EXPECT_EQ(Log::Count(LogLevel::Error), 1);
        EXPECT_FALSE(node->ActiveSelf());
        EXPECT_TRUE(next->GetNode()->ActiveSelf());
        EXPECT_EQ(level->curOrderAction, 1);
        Node::Destroy(node);
        Node::Destroy(next->GetNode());
        Frames(1);
    }
}
