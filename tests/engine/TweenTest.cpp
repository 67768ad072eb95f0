/*
 * Checks single tweens from start to death: end values, easing, loops, delays, callback order,
 * kills, handles, time scale, paths, jumps, shakes and awaiting from a routine. Most tests create
 * nodes, start tweens on them and step whole engine frames, then compare the result with a value
 * worked out by hand. One test updates the tween manager directly to take very large steps.
 * Tweens, the default ease and the engine are global state, so the fixture clears them on both
 * sides of a test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/core/Random.h"
#include "engine/core/Routine.h"
#include "engine/core/Time.h"
#include "engine/tween/DOTween.h"
#include "engine/tween/DOVirtual.h"
#include "engine/tween/NodeTweens.h"

using namespace engine;

namespace {

// Sixty of these may add up to slightly less than a second in float, which is why tests of
// one-second tweens run 61 frames.
constexpr float kFrame = 1.f / 60.f;

class TweenTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Shutdown();
        Tweens::KillAll();
        // Set here as well as in TearDown, so a test does not depend on what ran before it.
        DOTween::defaultEase = Ease::OutQuad;
    }
    void TearDown() override {
        Tweens::KillAll();
        Engine::Shutdown();
        DOTween::defaultEase = Ease::OutQuad;
    }
    // Goes through the engine's frame, so time scale, routines and node destruction take part, not
    // just the tweens.
    static void Frames(int n, float dt = kFrame) {
        for (int i = 0; i < n; ++i) Engine::Frame(dt);
    }
    // Plays `seconds` in steps of 0.1 s, which sum to the exact boundaries a test looks at.
    static void Play(float seconds) { Frames(static_cast<int>(seconds * 10 + 0.5f), 0.1f); }
};

// For values on the way, where float steps leave a small error. Finished tweens are mostly
// compared with EXPECT_EQ, since they must land on the exact end value.
void ExpectVec(Vec3 actual, Vec3 expected, float tol = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tol);
    EXPECT_NEAR(actual.y, expected.y, tol);
    EXPECT_NEAR(actual.z, expected.z, tol);
}

TEST_F(TweenTest, NodeTweensReachTheirExactEndValues) {
    Node* parent = Node::Create("Parent");
    parent->SetLocalPosition({10, 0, 0});
    parent->SetLocalScale({2, 2, 1});
    Node* child = Node::Create("Child", parent);
    Node* axes = Node::Create("Axes");
    axes->SetLocalPosition({1, 2, 3});
    Node* scaled = Node::Create("Scaled");
    Node* turned = Node::Create("Turned");
    float fill = 0;
    Color tint{1, 1, 1, 1};
    Vec3 vec{};

    // The target is a world position. Under a parent at x = 10 with scale 2 it becomes local (4 -
    // 10) / 2 = -3 and 4 / 2 = 2, as checked below.
    DOMove(child, {4, 4, 0}, 1);
    DOMoveX(axes, 7, 1);
    // Ends halfway through the X move, so its final -3 must also survive the frames in which only
    // X is still written.
    DOMoveY(axes, -3, 0.5f);  // runs alongside DOMoveX: each writes its own axis only
    DOScale(scaled, 1.5f, 1);
    DOLocalRotate(turned, {0, 0, 90}, 1);
    // The getter and setter capture locals by reference, so these tweens must be finished or
    // killed before the test returns.
    DOTween::To(
        kDetached, [&] { return fill; }, [&](float v) { fill = v; }, 0.3f, 1);
    DOTween::To(
        kDetached, [&] { return tint; }, [&](Color c) { tint = c; }, Color{0, 0.5f, 1, 0}, 1);
    DOTween::To(
        kDetached, [&] { return vec; }, [&](Vec3 v) { vec = v; }, Vec3{1, 2, 3}, 1);
    Frames(61);

    ExpectVec(child->Position(), {4, 4, 0});
    ExpectVec(child->LocalPosition(), {-3, 2, 0});
    EXPECT_EQ(axes->LocalPosition(), (Vec3{7, -3, 3}));
    EXPECT_EQ(scaled->LocalScale(), (Vec3{1.5f, 1.5f, 1.5f}));
    EXPECT_EQ(turned->LocalEulerAngles().z, 90.f);
    EXPECT_EQ(fill, 0.3f);
    EXPECT_EQ(tint, (Color{0, 0.5f, 1, 0}));
    EXPECT_EQ(vec, (Vec3{1, 2, 3}));
    EXPECT_EQ(Tweens::Count(), 0);  // all auto-killed
}

TEST_F(TweenTest, EaseShapesTheMiddleAndDefaultsToOutQuad) {
    Node* a = Node::Create("A");
    Node* b = Node::Create("B");
    Node* c = Node::Create("C");
    DOLocalMoveX(a, 10, 1);                        // OutQuad by default
    DOLocalMoveX(b, 10, 1).SetEase(Ease::Linear);  // explicit
    DOLocalMoveX(c, 10, 1).SetEase([](float t) { return t * t * t; });
    // Halfway through, OutQuad gives 1 - 0.5 * 0.5 = 0.75, linear 0.5 and the custom cube 0.125,
    // each times 10.
    Play(0.5f);
    EXPECT_NEAR(a->LocalPosition().x, 7.5f, 1e-3f);
    EXPECT_NEAR(b->LocalPosition().x, 5.f, 1e-3f);
    EXPECT_NEAR(c->LocalPosition().x, 1.25f, 1e-3f);

    // The new default shows in a tween made after the change: InQuad at half time is 0.25.
    DOTween::defaultEase = Ease::InQuad;
    Node* d = Node::Create("D");
    DOLocalMoveX(d, 10, 1);
    Play(0.5f);
    EXPECT_NEAR(d->LocalPosition().x, 2.5f, 1e-3f);
}

TEST_F(TweenTest, LoopsRestartYoyoAndIncrement) {
    Node* restart = Node::Create("Restart");
    Node* yoyo = Node::Create("Yoyo");
    Node* incremental = Node::Create("Incremental");
    int steps = 0, completes = 0;
    DOLocalMoveX(restart, 10, 1)
        .SetEase(Ease::Linear)
        .SetLoops(3, LoopType::Restart)
        .OnStepComplete([&] { steps++; })
        .OnComplete([&] { completes++; });
    Tween y = DOLocalMoveX(yoyo, 10, 1).SetEase(Ease::Linear).SetLoops(2, LoopType::Yoyo);
    DOLocalMoveX(incremental, 10, 1).SetEase(Ease::Linear).SetLoops(3, LoopType::Incremental);
    Node* eased = Node::Create("Eased");
    DOLocalMoveX(eased, 10, 1).SetEase(Ease::OutQuad).SetLoops(2, LoopType::Yoyo);

    // At 1.5 s each tween is halfway through its second loop. The incremental one starts that loop
    // at 10 and heads for 20, so it reads 15.
    Play(1.5f);
    EXPECT_NEAR(restart->LocalPosition().x, 5, 1e-3f);  // second loop, from the start again
    EXPECT_NEAR(yoyo->LocalPosition().x, 5, 1e-3f);     // on the way back
    EXPECT_NEAR(incremental->LocalPosition().x, 15, 1e-3f);
    // Running back, the progress is mirrored before easing: 0.5 gives 0.75 and so 7.5. Easing the
    // return trip afresh from the far end would give 2.5.
    EXPECT_NEAR(eased->LocalPosition().x, 7.5f, 1e-3f);  // the eased motion, played backwards
    EXPECT_EQ(steps, 1);
    EXPECT_EQ(y.CompletedLoops(), 1);
    // The plain call counts all loops; passing false gives the length of one.
    EXPECT_FLOAT_EQ(y.Duration(), 2.f);
    EXPECT_FLOAT_EQ(y.Duration(false), 1.f);

    // Brings the total to 3.1 s, just past the three loops, so the results are final values.
    Play(1.6f);
    EXPECT_EQ(restart->LocalPosition().x, 10);
    EXPECT_EQ(yoyo->LocalPosition().x, 0);
    EXPECT_NEAR(incremental->LocalPosition().x, 30, 1e-3f);
    EXPECT_EQ(steps, 3);
    EXPECT_EQ(completes, 1);
    EXPECT_FALSE(y.IsActive());
}

TEST_F(TweenTest, OneBigStepCrossesEveryLoopBoundary) {
    float v = 0;
    int steps = 0, completes = 0;
    DOTween::To(
        kDetached, [&] { return v; }, [&](float x) { v = x; }, 1, 0.1f)
        .SetLoops(5)
        .OnStepComplete([&] { steps++; })
        .OnComplete([&] { completes++; });
    // A single update of 10 s spans five loops of 0.1 s. Each boundary must still be reported,
    // while completion is reported once.
    TweenManager::Update(10, 10);
    EXPECT_EQ(steps, 5);
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(v, 1);

    // Endless loops keep counting and never complete.
    int endless = 0;
    Tween e = DOTween::To(
                  kDetached, [&] { return v; }, [&](float x) { v = x; }, 2, 0.1f)
                  .SetLoops(-1)
                  .OnStepComplete([&] { endless++; });
    TweenManager::Update(0.35f, 0.35f);
    // Three whole loops fit into 0.35 s, and the fourth is half done.
    EXPECT_EQ(endless, 3);
    EXPECT_TRUE(e.IsPlaying());
    EXPECT_EQ(e.Duration(), INFINITY);
}

TEST_F(TweenTest, DelayHoldsTheStartAndCallbacksRunInOrder) {
    Node* n = Node::Create("N");
    std::vector<std::string> log;
    Tween t = DOLocalMoveX(n, 10, 0.5f)
                  .SetEase(Ease::Linear)
                  .SetDelay(0.5f)
                  .OnStart([&] { log.push_back("start"); })
                  .OnUpdate([&] { log.push_back("update"); })
                  .OnStepComplete([&] { log.push_back("step"); })
                  .OnComplete([&] { log.push_back("complete"); })
                  .OnKill([&] { log.push_back("kill"); });
    // The delay counts as playing although no callback has fired yet. The frame lengths here are
    // binary fractions, so the sums are exact and positions can be compared without a tolerance.
    Frames(1, 0.25f);
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(t.IsPlaying());
    Frames(1, 0.3125f);  // the delay ends 0.0625 s into this frame; the rest is played
    EXPECT_EQ(log, (std::vector<std::string>{"start", "update"}));
    // 0.0625 s of a 0.5 s move is one eighth of the way to 10.
    EXPECT_EQ(n->LocalPosition().x, 1.25f);
    Frames(1, 0.25f);
    EXPECT_EQ(n->LocalPosition().x, 6.25f);
    Frames(1, 0.25f);
    // The frame that finishes the tween still sends an update first. The kill comes last, from the
    // auto-kill that follows completion.
    EXPECT_EQ(log,
              (std::vector<std::string>{"start", "update", "update", "update", "step", "complete", "kill"}));
}

TEST_F(TweenTest, KillStopsWhereItIsAndKillCompleteJumpsToTheEnd) {
    Node* a = Node::Create("A");
    Node* b = Node::Create("B");
    std::vector<std::string> log;
    Tween ta = DOLocalMoveX(a, 10, 1)
                   .SetEase(Ease::Linear)
                   .OnComplete([&] { log.push_back("a complete"); })
                   .OnKill([&] { log.push_back("a kill"); });
    Tween tb = DOLocalMoveX(b, 10, 1)
                   .SetEase(Ease::Linear)
                   .SetLoops(3, LoopType::Yoyo)
                   .OnComplete([&] { log.push_back("b complete"); })
                   .OnKill([&] { log.push_back("b kill"); });
    Play(0.5f);
    ta.Kill();
    // Completing skips the remaining loops but lands where the last one would. Three yoyo passes
    // end at 10; two would end at 0. OnComplete runs before OnKill, while the plain kill above
    // fires OnKill alone.
    tb.Kill(true);
    EXPECT_NEAR(a->LocalPosition().x, 5, 1e-3f);
    EXPECT_EQ(b->LocalPosition().x, 10);  // three yoyo loops end forward
    EXPECT_EQ(log, (std::vector<std::string>{"a kill", "b complete", "b kill"}));

    // A dead handle is inert: nothing resurrects, fires or moves.
    ta.SetLoops(2).Restart().Play();
    ta.Complete();
    ta.Kill(true);
    Play(1);
    EXPECT_FALSE(ta.IsActive());
    EXPECT_FALSE(ta.IsPlaying());
    EXPECT_EQ(ta.Elapsed(), 0);
    EXPECT_NEAR(a->LocalPosition().x, 5, 1e-3f);
    EXPECT_EQ(log.size(), 3u);
}

TEST_F(TweenTest, AReusedSlotDoesNotAnswerAnOldHandle) {
    float v = 0, w = 0;
    Tween old = DOTween::To(
        kDetached, [&] { return v; }, [&](float x) { v = x; }, 1, 1);
    old.Kill();
    Frames(1);  // the record is freed and its slot is up for reuse
    Tween fresh = DOTween::To(
        kDetached, [&] { return w; }, [&](float x) { w = x; }, 1, 1);
    // Both handles name the same slot, so the slot alone cannot tell them apart. The calls on the
    // old handle below must miss the new tween.
    EXPECT_EQ(old.Id().slot, fresh.Id().slot);
    old.Kill();
    old.Pause();
    EXPECT_TRUE(fresh.IsPlaying());
    Frames(61);
    EXPECT_EQ(w, 1);
}

TEST_F(TweenTest, CompleteEndsAnEndlessTweenAtItsEndValues) {
    Node* n = Node::Create("N");
    int completes = 0;
    Tween t = DOScale(n, 2, 1).SetLoops(-1, LoopType::Yoyo).OnComplete([&] { completes++; });
    Play(1.5f);  // on the way back
    // An endless tween has no last pass to look up, so completing it goes to the plain end values,
    // even though this yoyo is on its way back to 1.
    t.Complete();
    EXPECT_EQ(n->LocalScale(), (Vec3{2, 2, 2}));
    EXPECT_EQ(completes, 1);
    EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenTest, CallbacksMayKillRestartOrCompleteTheirOwnTween) {
    Node* n = Node::Create("N");
    int updates = 0, kills = 0;
    // Declared first so the callback can capture it by reference; by the time it runs, the
    // variable holds the handle.
    Tween self;
    self = DOLocalMoveX(n, 10, 1)
               .OnUpdate([&] {
                   if (++updates == 3) self.Kill();
               })
               .OnKill([&] { kills++; });
    Frames(10);
    // Ten frames were played, so the count stays at 3 only if the kill ends updates at once.
    EXPECT_EQ(updates, 3);
    EXPECT_EQ(kills, 1);
    EXPECT_FALSE(self.IsActive());

    // Completing from inside a callback: the end values, one OnComplete, and no more loops.
    Node* m = Node::Create("M");
    int completes = 0, steps = 0;
    Tween c;
    c = DOLocalMoveX(m, 10, 0.2f)
            .SetLoops(5)
            .OnStepComplete([&] {
                steps++;
                // Called at the end of the first of five loops. The other four are skipped and
                // report no step, so steps stays at 1 while the end value and one OnComplete still
                // arrive.
                c.Kill(true);
            })
            .OnComplete([&] { completes++; });
    Play(1);
    EXPECT_EQ(steps, 1);
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(m->LocalPosition().x, 10);

    // Restarting from OnComplete keeps an auto-kill tween alive for another round.
    int rounds = 0;
    Tween r;
    r = DOLocalMoveY(m, 5, 0.2f).OnComplete([&] {
        // The first two completions restart the tween, so the auto-kill must check again after the
        // callback has run. The third lets it die: three rounds of 0.2 s, well within the second
        // played.
        if (++rounds < 3) r.Restart();
    });
    Play(1);
    EXPECT_EQ(rounds, 3);
    EXPECT_FALSE(r.IsActive());
}

TEST_F(TweenTest, AutoKillOffKeepsAFinishedTweenForRestart) {
    Node* n = Node::Create("N");
    Tween t = DOLocalMoveX(n, 10, 0.5f).SetEase(Ease::Linear).SetAutoKill(false);
    Play(1);
    // Finished after 0.5 s but not removed: the handle is active and complete, yet not playing.
    EXPECT_TRUE(t.IsActive());
    EXPECT_TRUE(t.IsComplete());
    EXPECT_FALSE(t.IsPlaying());
    t.Restart();
    // The start value is written by the call itself, before a frame has passed.
    EXPECT_EQ(n->LocalPosition().x, 0);
    Play(0.3f);
    EXPECT_NEAR(n->LocalPosition().x, 6, 1e-3f);

    t.Pause();
    Play(1);
    EXPECT_NEAR(n->LocalPosition().x, 6, 1e-3f);
    // Unlike Restart, this goes back to the start and stays stopped there until Play is called.
    t.Rewind();
    EXPECT_EQ(n->LocalPosition().x, 0);
    EXPECT_FALSE(t.IsPlaying());
    t.Play();
    Play(1);
    EXPECT_EQ(n->LocalPosition().x, 10);
}

TEST_F(TweenTest, RealTimeTweensRunWhileTimeScaleZeroFreezesGameTime) {
    Node* game = Node::Create("Game");
    Node* real = Node::Create("Real");
    bool gameStarted = false;
    int delayedCalls = 0;
    DOLocalMoveX(game, 10, 1).OnStart([&] { gameStarted = true; });
    DOLocalMoveX(real, 10, 1).SetUpdate(true).SetEase(Ease::Linear);
    // Without the last argument the call runs on real time, so it fires during the pause. Passing
    // false would tie it to game time.
    DOVirtual::DelayedCall(kDetached, 0.5f, [&] { delayedCalls++; });
    Time::HoldPause("test");
    Play(0.5f);
    // With game time frozen, the game tween does not even start, so OnStart must stay silent.
    EXPECT_FALSE(gameStarted);
    EXPECT_EQ(game->LocalPosition().x, 0);
    EXPECT_NEAR(real->LocalPosition().x, 5, 1e-3f);
    EXPECT_EQ(delayedCalls, 1);

    Time::ReleasePause("test");
    Time::SetSpeed(0.5f);
    // At half speed this is 1.25 s of game time, enough for the one-second move that has not
    // started yet.
    Play(2.5f);
    EXPECT_TRUE(gameStarted);
    EXPECT_EQ(game->LocalPosition().x, 10);
    EXPECT_EQ(delayedCalls, 1);
}

TEST_F(TweenTest, ATweenOfADestroyedNodeDiesQuietly) {
    Node* n = Node::Create("N");
    Node* linked = Node::Create("Linked");
    int calls = 0;
    float v = 0;
    Tween t =
        DOScale(n, 2, 1).OnComplete([&] { calls++; }).OnKill([&] { calls++; }).OnUpdate([&] { calls++; });
    Tween l = DOTween::To(
                  kDetached, [&] { return v; }, [&](float x) { v = x; }, 1, 1)
                  .SetLink(linked);
    Frames(2);
    // The first two frames have already raised the counter through OnUpdate, so it starts from 0
    // again here.
    calls = 0;
    Node::Destroy(n);
    Node::Destroy(linked);
    Frames(1);  // destruction happens at the end of this frame
    // Counts only what fires from here on, once the destruction has been carried out.
    calls = 0;
    Frames(1);
    EXPECT_FALSE(t.IsActive());
    EXPECT_FALSE(l.IsActive());
    EXPECT_EQ(calls, 0);
    t.Kill(true);  // harmless on a dead handle
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(Tweens::Count(), 0);
}

TEST_F(TweenTest, KillByTargetOrIdReachesOnlyThoseTweens) {
    Node* a = Node::Create("A");
    Node* b = Node::Create("B");
    float fill = 0;
    // A getter-setter tween has no node to be found by, so it gets a pointer as its target. Here
    // that is the address of the value it changes.
    const void* image = &fill;
    DOLocalMoveX(a, 10, 1);
    DOScale(a, 3, 1);
    Tween other = DOLocalMoveX(b, 10, 1);
    Tween fade = DOTween::To(
                     kDetached, [&] { return fill; }, [&](float x) { fill = x; }, 1, 1)
                     .SetTarget(image);
    Tween tagged = DOLocalMoveY(b, 4, 1).SetId("wobble");
    // From here the order of the checks matters: each count relies on what the kills before it
    // removed. After them only the X move of b is left, which is why the last counts are 1.
    Frames(5);

    EXPECT_TRUE(DOTween::IsTweening(a));
    // Reaches the move and the scale on this node, and with completion both jump to their end
    // values.
    EXPECT_EQ(DOTween::Kill(a, true), 2);
    EXPECT_EQ(a->LocalPosition().x, 10);
    EXPECT_EQ(a->LocalScale(), (Vec3{3, 3, 3}));
    EXPECT_FALSE(DOTween::IsTweening(a));
    EXPECT_EQ(DOTween::Kill(image), 1);
    EXPECT_FALSE(fade.IsActive());
    EXPECT_EQ(DOTween::KillById("wobble"), 1);
    EXPECT_FALSE(tagged.IsActive());
    EXPECT_TRUE(other.IsActive());
    EXPECT_EQ(DOTween::Pause(b), 1);
    EXPECT_EQ(DOTween::TotalPlayingTweens(), 0);
    EXPECT_TRUE(DOTween::IsTweening(b));
    // A paused tween still belongs to its target; the extra flag asks for playing ones only.
    EXPECT_FALSE(DOTween::IsTweening(b, true));
    EXPECT_EQ(DOTween::KillAll(), 1);
    EXPECT_EQ(Tweens::Count(), 0);
}

TEST_F(TweenTest, RelativeAndFromTweens) {
    Node* n = Node::Create("N");
    n->SetLocalPosition({2, 0, 0});
    n->SetLocalScale({1, 1, 1});
    // Relative turns the 5 into an offset from the start, so the move ends at 2 + 5 = 7.
    DOLocalMoveX(n, 5, 1).SetRelative();
    // From swaps the direction: the scale begins at the given 0 and runs back to the 1 the node
    // had.
    DOScale(n, 0, 1).From();
    EXPECT_EQ(n->LocalScale(), (Vec3{0, 0, 0}));  // shown at once, before the first frame
    Frames(61);
    EXPECT_EQ(n->LocalPosition().x, 7);
    EXPECT_EQ(n->LocalScale(), (Vec3{1, 1, 1}));
}

TEST_F(TweenTest, RotateModes) {
    Node* fast = Node::Create("Fast");
    Node* beyond = Node::Create("Beyond");
    Node* add = Node::Create("Add");
    add->SetLocalEulerAngles({0, 0, 30});
    DOLocalRotate(fast, {0, 0, 350}, 1).SetEase(Ease::Linear);
    DOLocalRotate(beyond, {0, 0, 720}, 1, RotateMode::FastBeyond360).SetEase(Ease::Linear);
    DOLocalRotate(add, {0, 0, 90}, 1, RotateMode::LocalAxisAdd).SetEase(Ease::Linear);
    Play(0.5f);
    // From 0 to 350 the short way is 10 degrees backwards, so halfway reads -5. The last frame
    // still writes 350 as asked, not -10.
    EXPECT_NEAR(fast->LocalEulerAngles().z, -5, 1e-2f);  // the short way round
    // Two full turns are kept as they are, so half time is one turn rather than no movement.
    EXPECT_NEAR(beyond->LocalEulerAngles().z, 360, 1e-2f);
    // The 90 is added to the starting 30, so it runs to 120 and passes 75 halfway.
    EXPECT_NEAR(add->LocalEulerAngles().z, 75, 1e-2f);
    Play(0.6f);
    EXPECT_EQ(fast->LocalEulerAngles().z, 350);
    EXPECT_EQ(beyond->LocalEulerAngles().z, 720);
    EXPECT_EQ(add->LocalEulerAngles().z, 120);
}

TEST_F(TweenTest, PathsMoveAtEvenSpeedAndEndOnTheLastWaypoint) {
    Node* line = Node::Create("Line");
    // The node's own position is the start of the path, so the two waypoints give two legs of 10
    // units.
    DOPath(line, {{10, 0, 0}, {10, 10, 0}}, 1).SetEase(Ease::Linear);
    Play(0.5f);
    ExpectVec(line->Position(), {10, 0, 0}, 1e-3f);  // half of the 20-unit length
    Play(0.3f);
    // 0.8 of 20 units is 16: the full first leg and 6 of the second.
    ExpectVec(line->Position(), {10, 6, 0}, 1e-3f);
    Play(0.3f);
    EXPECT_EQ(line->Position(), (Vec3{10, 10, 0}));

    Node* curve = Node::Create("Curve");
    DOLocalPath(curve, {{10, 0, 0}, {10, 10, 0}, {0, 10, 0}}, 1, PathType::CatmullRom, 20)
        .SetEase(Ease::Linear);
    // The curve passes through its waypoints, bulging past the corners of the straight path.
    float nearCorner = 1e9f, farthestOut = 0;
    // 330 frames of 1/300 s run a little past the end. At even speed each one covers only a bit
    // more than 0.1 units, so some frame is bound to fall close to the waypoint being checked.
    for (int i = 0; i < 330; ++i) {
        Engine::Frame(1.f / 300);
        Vec3 p = curve->LocalPosition();
        nearCorner = std::min(nearCorner, Vec3::Distance(p, {10, 10, 0}));
        farthestOut = std::max(farthestOut, p.x);
    }
    EXPECT_LT(nearCorner, 0.1f);
    // The straight path would not go beyond x = 10, so anything past it comes from the curve.
    EXPECT_GT(farthestOut, 10.1f);
    EXPECT_EQ(curve->LocalPosition(), (Vec3{0, 10, 0}));
}

TEST_F(TweenTest, JumpsHopToTheirEndPosition) {
    Node* n = Node::Create("N");
    n->SetLocalPosition({0, 1, 0});
    // Two hops of height 3 share the one second, so each takes 0.5 s and covers 4 units of x.
    DOJump(n, {8, 1, 0}, 3, 2, 1).SetEase(Ease::Linear);
    Play(0.3f);
    // Two hops: 0.3 is 60 % into the first one, 4 * 0.6 * 0.4 of the power above the line.
    ExpectVec(n->Position(), {2.4f, 1 + 3 * 0.96f, 0}, 1e-3f);
    Play(0.2f);
    ExpectVec(n->Position(), {4, 1, 0}, 1e-3f);  // landed between the hops
    Play(0.6f);
    EXPECT_EQ(n->Position(), (Vec3{8, 1, 0}));
}

TEST_F(TweenTest, ShakesAndPunchesReplayWithASeedAndSettleBack) {
    // Shakes a fresh node and returns its angle for 20 frames, about 0.33 s of the 0.5 s shake.
    // The 20 frames after that run past the end, where the angle must be back at exactly 15.
    auto shake = [] {
        Node* n = Node::Create("Shaken");
        n->SetLocalEulerAngles({0, 0, 15});
        DOShakeRotation(n, 0.5f, Vec3{0, 0, 40}, 10, 90);
        std::vector<float> angles;
        for (int i = 0; i < 20; ++i) {
            Engine::Frame(kFrame);
            angles.push_back(n->LocalEulerAngles().z);
        }
        Frames(20);
        EXPECT_EQ(n->LocalEulerAngles().z, 15);
        return angles;
    };
    Random::Seed(7);
    std::vector<float> first = shake();
    // The same seed before both runs makes the random draws repeat, so the angles can be compared
    // exactly.
    Random::Seed(7);
    std::vector<float> second = shake();
    EXPECT_EQ(first, second);
    float widest = 0;
    // Measured from the resting 15 degrees: the swing must be visible but stay within the given
    // strength of 40.
    for (float a : first) widest = std::max(widest, std::abs(a - 15));
    EXPECT_GT(widest, 5);
    EXPECT_LE(widest, 40);

    Node* p = Node::Create("Punched");
    DOPunchScale(p, {0.3f, 0.3f, 0}, 0.4f);
    // Six frames are 0.1 s into the 0.4 s punch; the 30 after that bring it to 0.6 s, when the
    // scale must be back to exactly 1.
    Frames(6);
    EXPECT_NE(p->LocalScale(), (Vec3{1, 1, 1}));
    Frames(30);
    EXPECT_EQ(p->LocalScale(), (Vec3{1, 1, 1}));
}

TEST_F(TweenTest, TweensMadeInCallbacksStartNextFrame) {
    Node* n = Node::Create("N");
    Tween second;
    DOLocalMoveX(n, 1, 0.1f).OnComplete([&] { second = DOLocalMoveX(n, 5, 0.1f).SetEase(Ease::Linear); });
    Play(0.1f);
    EXPECT_TRUE(second.IsActive());
    // It was made during this frame's tween step but took no time from it, so the node still
    // stands at 1. The next frame of 0.1 s then plays it in full.
    EXPECT_EQ(second.Elapsed(), 0);
    EXPECT_EQ(n->LocalPosition().x, 1);
    Play(0.1f);
    EXPECT_EQ(n->LocalPosition().x, 5);
}

// The handle is taken by value, so the suspended routine keeps its own copy after the caller's
// temporary is gone. The flag is only pointed to and has to outlive the routine.
Routine WaitForTween(Tween t, bool* done) {
    co_await t.WaitForCompletion();
    *done = true;
}

TEST_F(TweenTest, RoutinesCanAwaitATween) {
    Node* n = Node::Create("N");
    bool done = false;
    Routines::Start(WaitForTween(DOLocalMoveX(n, 1, 0.5f), &done), nullptr);
    // 0.4 s is still short of the 0.5 s move, so the routine must be waiting; the next 0.3 s carry
    // it past the end.
    Play(0.4f);
    EXPECT_FALSE(done);
    Play(0.3f);
    EXPECT_TRUE(done);
}

TEST_F(TweenTest, NullNodesGiveInertHandles) {
    // The setters accept the inert handle, and 70 frames, longer than the one second asked for,
    // must pass without OnComplete firing.
    Tween t = DOMove(nullptr, {1, 1, 0}, 1).SetLoops(2).OnComplete([] { FAIL(); });
    EXPECT_FALSE(t.IsActive());
    Frames(70);
    EXPECT_EQ(Tweens::Count(), 0);
}

}  // namespace
