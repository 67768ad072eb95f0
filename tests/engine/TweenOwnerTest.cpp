#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/tween/DOTween.h"
#include "engine/tween/DOVirtual.h"
#include "engine/tween/NodeTweens.h"
#include "tests/engine/CoreTestSupport.h"

using namespace engine;

namespace {

struct Starter : Component {};

class TweenOwnerTest : public EngineTest {
protected:
    std::vector<std::string> fired;
    // A callback that notes its name.
    TweenCallback Note(std::string what) {
        return [this, what] { fired.push_back(what); };
    }
};

// Whatever an owner started (sequences and their callbacks, delayed calls, getter-setter tweens, node
// tweens it linked) goes quiet the moment the owner is to be destroyed, before the end of the frame,
// and dies with it. Asking to destroy a parent node is enough.
TEST_F(TweenOwnerTest, WhatAnOwnerStartedGoesQuietTheMomentItIsToBeDestroyed) {
    struct Case {
        const char* name;
        bool destroyParent;  // else the component itself
    };
    for (Case c : {Case{"component", false}, Case{"parent node", true}}) {
        SCOPED_TRACE(c.name);
        fired.clear();
        Node* screen = Node::Create("Screen");
        Node* child = Node::Create("Child", screen);
        auto* owner = child->AddComponent<Starter>();
        Node* pet = Node::Create("Pet");
        float v = 0;
        DOTween::Sequence(owner).AppendInterval(0.5f).AppendCallback(Note("sequence"));
        DOVirtual::DelayedCall(owner, 0.5f, Note("delayed"), false);
        DOTween::To(
            owner, [&] { return v; }, [&](float x) { v = x; }, 1, 0.5f)
            .OnComplete(Note("to"));
        DOMoveX(pet, 3, 0.5f).SetLink(owner).OnComplete(Note("linked"));
        Frames(20);
        // The close comes in the update of the frame whose tween step would reach every callback.
        struct Closer : Component {
            Object* what = nullptr;
            void Update() override {
                if (auto* n = dynamic_cast<Node*>(what))
                    Node::Destroy(n);
                else if (auto* k = dynamic_cast<Component*>(what))
                    Node::Destroy(k);
                what = nullptr;
            }
        };
        auto* closer = Node::Create("Closer")->AddComponent<Closer>();
        closer->what = c.destroyParent ? static_cast<Object*>(screen) : static_cast<Object*>(owner);
        Frame(0.5f);
        EXPECT_TRUE(fired.empty()) << fired.front();
        EXPECT_EQ(Tweens::Count(), 0);
        EXPECT_LT(pet->Position().x, 3) << "the linked move stops where it was";
        Node::Destroy(closer->GetNode());
        Node::Destroy(pet);
        if (!c.destroyParent) Node::Destroy(screen);
        Frames(1);
    }
}

// A detached tween finishes after its starter is gone; a node tween stays with its node whatever
// component started it, and one that is linked stops with its link.
TEST_F(TweenOwnerTest, DetachingKeepsATweenPastItsStarter) {
    auto* owner = Node::Create("Screen")->AddComponent<Starter>();
    Node* pet = Node::Create("Pet");
    DOVirtual::DelayedCall(owner, 0.5f, Note("detached"), false).Detach();
    DOVirtual::DelayedCall(kDetached, 0.5f, Note("made detached"), false);
    DOMoveX(pet, 3, 0.5f).SetLink(owner).Detach().OnComplete(Note("pet move"));
    Node::Destroy(owner->GetNode());
    Frames(40);
    EXPECT_EQ(fired, (std::vector<std::string>{"detached", "made detached", "pet move"}));
    EXPECT_FLOAT_EQ(pet->Position().x, 3);
}

// A kept screen is hidden, not destroyed: killing what it owns stops its sequences (its own and no
// other's), and firing OnKill is the last thing they do.
TEST_F(TweenOwnerTest, KillingWhatAnOwnerStartedLeavesTheRest) {
    auto* a = Node::Create("A")->AddComponent<Starter>();
    auto* b = Node::Create("B")->AddComponent<Starter>();
    DOTween::Sequence(a).AppendInterval(0.5f).AppendCallback(Note("a")).OnKill(Note("a killed"));
    DOVirtual::DelayedCall(a, 0.5f, Note("a delayed"), false);
    DOTween::Sequence(b).AppendInterval(0.5f).AppendCallback(Note("b"));
    Frames(2);
    EXPECT_EQ(DOTween::KillOwnedBy(a), 2);
    Frames(40);
    EXPECT_EQ(fired, (std::vector<std::string>{"a killed", "b"}));
    EXPECT_EQ(DOTween::KillOwnedBy(nullptr), 0);
}

// Test fixtures end with Engine::Shutdown: a delayed call armed before it can never fire after it, on
// game time or real time.
TEST_F(TweenOwnerTest, ShutdownLeavesNoTweenAlive) {
    int calls = 0;
    DOVirtual::DelayedCall(kDetached, 0.5f, [&] { calls++; });
    DOVirtual::DelayedCall(
        kDetached, 0.5f, [&] { calls++; }, false);
    DOScale(Node::Create("N"), 2, 0.5f).OnComplete([&] { calls++; }).SetUpdate(true);
    Engine::Shutdown();
    EXPECT_EQ(Tweens::Count(), 0);
    Frames(60);
    EXPECT_EQ(calls, 0);
}

// The same, across two tests as a test run has them: the first arms a delayed call and ends, the
// second must not see it fire (in either order).
int g_armedCalls = 0;
TEST_F(TweenOwnerTest, ATestArmsADelayedCallAndEnds) {
    DOVirtual::DelayedCall(
        kDetached, 0.2f, [] { g_armedCalls++; }, false);
    Frames(2);
}
TEST_F(TweenOwnerTest, TheNextTestNeverSeesIt) {
    Frames(60);
    EXPECT_EQ(g_armedCalls, 0);
}

// Pause reasons compose, and the chosen speed applies only while none is held; the scale never goes
// below 0.
TEST_F(TweenOwnerTest, PauseReasonsComposeWithTheChosenSpeed) {
    EXPECT_EQ(Time::TimeScale(), 1);
    Time::HoldPause("offline");
    Time::HoldPause("advert");
    Time::HoldPause("offline");
    EXPECT_EQ(Time::PauseReasons(), (std::vector<std::string>{"offline", "advert"}));
    Time::SetSpeed(2);
    EXPECT_EQ(Time::TimeScale(), 0);
    Time::ReleasePause("offline");
    EXPECT_EQ(Time::TimeScale(), 0) << "the advert still holds the clock";
    Time::ReleasePause("lesson");  // never held: nothing happens
    Time::ReleasePause("advert");
    EXPECT_EQ(Time::TimeScale(), 2);
    Frame(0.1f);
    EXPECT_NEAR(Time::deltaTime, 0.2f, 1e-6);

    Time::ChangeSpeed(-1);
    Time::ChangeSpeed(-1);
    Time::ChangeSpeed(-1);
    EXPECT_EQ(Time::Speed(), 0);
    Time::SetSpeed(-3);
    EXPECT_EQ(Time::TimeScale(), 0);
    Time::SetSpeed(1.5f);
    Time::SetSpeed(std::numeric_limits<float>::quiet_NaN());
    Time::SetSpeed(std::numeric_limits<float>::infinity());
    EXPECT_EQ(Time::TimeScale(), 1.5f);
    Time::HoldPause("lesson");
    Engine::Shutdown();
    EXPECT_FALSE(Time::IsPaused());
    EXPECT_EQ(Time::TimeScale(), 1);
}

}  // namespace
