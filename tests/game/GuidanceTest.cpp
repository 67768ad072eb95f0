/*
 * Exercises the guidance shown to the player: the pointing hand, the swipe hint and the two
 * spotlight lessons. The fixture adds a SuggestObject with its own hand to the room, while the
 * other screens are built inside their tests. Frames and RunFor move time on, and the checks read
 * node activity, the published state picture, saved preferences and named pause holds. The
 * testers' switch and the game speed are static, so TearDown resets them before the room is taken
 * down.
 */
#include <gtest/gtest.h>

#include "engine/harness/StatePicture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEvent.h"
#include "engine/ui/RectTransform.h"
#include "game/foundation/StaticClass.h"
#include "game/guidance/SuggestObject.h"
#include "game/guidance/SwipeScreen.h"
#include "game/guidance/TutorialGUI.h"
#include "game/screens/HackManager.h"
#include "tests/game/RoomSupport.h"

using namespace engine;

namespace {

class GuidanceTest : public RoomTest {
protected:
    void SetUp() override {
        RoomTest::SetUp();
        suggest = Node::Create("Suggest")->AddComponent<SuggestObject>();
        suggest->hand = Node::Create("Hand", suggest->GetNode());
        suggest->hand->AddComponent<Image>();
        suggest->hand->SetActive(false);
    }
    void TearDown() override {
        // The first test leaves this switch on, which would keep the hand hidden in later tests.
        HackManager::isOffSuggest = false;
        Time::SetSpeed(1);
        RoomTest::TearDown();
    }
    // Fetches the entry anew on each call, so a check sees the state after the latest suggestion.
    static nlohmann::json Pointing() { return StatePicture::Get("suggest"); }

    SuggestObject* suggest = nullptr;
};

}  // namespace

// The hand never points at what the child cannot see: a hidden or missing target (or drag end) leaves
// it hidden and puts away the one shown before; a shown hand goes once its target is hidden; the
// testers' switch shows nothing at all.
TEST_F(GuidanceTest, TheHandRefusesHiddenTargetsAndLeavesWithThem) {
    Node* tool = Node::Create("Tool0");
    Node* point = Node::Create("SuggestPoint");
    Node* hidden = Node::Create("Hidden");
    hidden->SetActive(false);
    Node* parentOff = Node::Create("Screen");
    // Active itself but under an inactive parent, so it is refused only if the whole chain of
    // parents is looked at, not just the node's own flag.
    Node* inside = Node::Create("CloseBtn", parentOff);
    parentOff->SetActive(false);

    suggest->SuggestDrag(tool, point);
    EXPECT_TRUE(suggest->Showing());
    EXPECT_EQ(Pointing()["kind"], "drag");
    EXPECT_EQ(Pointing()["target"], "Tool0");
    EXPECT_EQ(Pointing()["to"], "SuggestPoint");

    // The drag flag picks the call to make; the second node is unused for a tap.
    struct Case {
        const char* what;
        Node* from;
        Node* to;
        bool drag;
    };
    for (const Case& c :
         {Case{"hidden tap", hidden, nullptr, false}, Case{"hidden parent", inside, nullptr, false},
          Case{"missing tap", nullptr, nullptr, false}, Case{"hidden drag end", tool, hidden, true},
          Case{"missing drag end", tool, nullptr, true}}) {
        SCOPED_TRACE(c.what);
        // Shows the hand on a visible target first. Without this the hand would still be hidden
        // from the previous case, and a refusal that failed to put it away would pass unnoticed.
        suggest->SuggestClick(point);
        ASSERT_TRUE(suggest->Showing());
        if (c.drag)
            suggest->SuggestDrag(c.from, c.to);
        else
            suggest->SuggestClick(c.from);
        EXPECT_FALSE(suggest->Showing());
        EXPECT_FALSE(suggest->hand->ActiveSelf());
        EXPECT_EQ(Pointing()["shown"], false);
    }

    suggest->SuggestClick(tool);
    Frames(2);
    ASSERT_TRUE(suggest->Showing());
    tool->SetActive(false);
    // The hand notices the hidden target while a frame runs, not at the moment SetActive is
    // called.
    Frames(1);
    EXPECT_FALSE(suggest->hand->ActiveSelf()) << "its target went away";

    HackManager::isOffSuggest = true;
    // The target is visible here, so only the switch can be what keeps the hand away.
    suggest->SuggestClick(point);
    suggest->SuggestDrag(point, point);
    EXPECT_FALSE(suggest->hand->ActiveSelf());
}

// The swipe hint ignores a touch in its first 2 s; the next one closes it and ends the first tutorial.
TEST_F(GuidanceTest, TheSwipeHintClosesOnTheFirstTouchAfterTwoSeconds) {
    Node* node = Node::Create("SwipeScreen");
    // Added while the node is inactive, so the wait is counted from the activation below.
    node->SetActive(false);
    auto* hint = node->AddComponent<SwipeScreen>();
    node->SetActive(true);
    RunFor(1.9f);
    hint->OnPointerDown(PointerEvent{});
    EXPECT_TRUE(node->ActiveSelf());
    EXPECT_EQ(save->LoadDataPrefs("firstswipescreen"), 0);
    // Brings the total to 2.1 s, just past the wait; the touch at 1.9 s must have neither closed
    // the hint nor written a preference.
    RunFor(0.2f);
    hint->OnPointerDown(PointerEvent{});
    EXPECT_FALSE(node->ActiveSelf());
    EXPECT_EQ(save->LoadDataPrefs("firstswipescreen"), 1);
    EXPECT_EQ(save->LoadDataPrefs("completetutorial"), 1);

    // Shown again, it waits its 2 s afresh.
    node->SetActive(true);
    hint->OnPointerDown(PointerEvent{});
    EXPECT_TRUE(node->ActiveSelf());
}

// The sleep lesson stops the game clock once its spotlights show and its skip lets go of that pause
// only; skipped while it still waits, it never stops the clock; the brushing lesson leaves it running.
TEST_F(GuidanceTest, LessonsHoldOnlyTheirOwnPause) {
    Node* root = Node::Create("Tutorial");
    // Stays inactive until the node fields are filled, so the component does not become active
    // with empty references.
    root->SetActive(false);
    auto* lessons = root->AddComponent<TutorialGUI>();
    // Goes through pointers to the fields so that one loop can fill them. Each gets a node of its
    // own, because the lesson shows and moves them separately.
    for (Ref<Node>* n : {&lessons->LightCircleSeat, &lessons->LightCircleCharacter,
                         &lessons->LightCircleBrushTeethUI, &lessons->LightCircleCharacterUI, &lessons->panel,
                         &lessons->content, &lessons->hand, &lessons->hand2})
        *n = Node::Create("Part", root);
    Node* seat = Node::Create("Seat");
    // The seat and the pet stand at different x values, 3 and -2, so swapped spotlights would be
    // caught below.
    seat->SetPosition({3, -2, 0});
    Node* pet = Node::Create("Pet");
    pet->SetPosition({-2, -2, 0});
    root->SetActive(true);
    Frames(1);

    lessons->PlayTutorialSleep(seat, pet);
    EXPECT_TRUE(lessons->panel->ActiveSelf());
    EXPECT_FALSE(lessons->content->ActiveSelf());
    EXPECT_FALSE(Time::IsPauseHeld(StaticClass::PauseLesson));
    // Just past the two-second wait, in which the panel already shows but the clock still runs.
    RunFor(2.05f);
    EXPECT_TRUE(lessons->content->ActiveSelf());
    EXPECT_NEAR(lessons->LightCircleSeat->Position().x, 3, 1e-4f);
    EXPECT_NEAR(lessons->LightCircleCharacter->Position().x, -2, 1e-4f);
    EXPECT_TRUE(Time::IsPauseHeld(StaticClass::PauseLesson));
    RunFor(1.f);
    // The game clock is stopped by now, so the hand can leave the pet's x of -2 only if its
    // movement does not depend on game time.
    EXPECT_GT(lessons->hand->Position().x, -2.f) << "the hand moves on real time";

    // A second holder, to show that the skip releases its pause by name and does not simply
    // restart the clock.
    Time::HoldPause(StaticClass::PauseOffline);
    lessons->SkipBtnOnClick();
    EXPECT_FALSE(Time::IsPauseHeld(StaticClass::PauseLesson));
    EXPECT_TRUE(Time::IsPauseHeld(StaticClass::PauseOffline)) << "another holder's pause stays";
    EXPECT_FALSE(root->ActiveSelf());
    // Released by the test itself, so that the lesson is the only possible holder in the next
    // part.
    Time::ReleasePause(StaticClass::PauseOffline);

    lessons->PlayTutorialSleep(seat, pet);
    RunFor(1.f);
    lessons->SkipBtnOnClick();
    // Three seconds after the start, well past the moment the content appeared in the first run,
    // so a delayed step that outlived the skip would show up here.
    RunFor(2.f);
    EXPECT_FALSE(Time::IsPauseHeld(StaticClass::PauseLesson)) << "skipped while waiting";
    EXPECT_FALSE(lessons->content->ActiveSelf());

    lessons->PlayTutorialBrushTeeth(seat, pet);
    RunFor(3.05f);
    EXPECT_TRUE(lessons->LightCircleBrushTeethUI->ActiveSelf());
    EXPECT_TRUE(lessons->hand2->ActiveSelf());
    // The spotlight and the second hand are showing by now, so an unchanged time scale means that
    // this lesson took no pause.
    EXPECT_EQ(Time::TimeScale(), 1);
    lessons->SkipBtnOnClick();
}
