/*
 * Checks how sequences lay out their children and callbacks on one timeline and how they play,
 * loop, rewind, complete and die. Most tests build a sequence, step the tween manager by hand to a
 * chosen time, then compare node values and callback logs with what the timeline predicts. Ease is
 * linear throughout, so a moved value doubles as a clock. The last test goes through whole engine
 * frames instead, because it needs a node to be destroyed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/tween/DOTween.h"
#include "engine/tween/NodeTweens.h"

using namespace engine;

namespace {

class TweenSequenceTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Shutdown();
        Tweens::KillAll();
        DOTween::defaultEase = Ease::Linear;  // so values read as times
    }
    void TearDown() override {
        Tweens::KillAll();
        Engine::Shutdown();
        // The default ease is global, so it has to be put back, or later suites in the same
        // program would run with Linear.
        DOTween::defaultEase = Ease::OutQuad;
    }
    // Drives the tweens directly, so a step may be as large as a test likes.
    static void Run(float seconds, float step) {
        // The small margin stops a sum that lands just short of the end from adding another step.
        // Steps are not cut to fit: Run(10, 10) is one update of 10 s, and Run(6, 5) is two, 10 s
        // in all.
        for (float t = 0; t < seconds - 1e-6f; t += step) TweenManager::Update(step, step);
    }
};

using Log = std::vector<std::string>;

// The cast cuts off the fraction, so 1.99 would be logged as 1. The logs match only if callbacks
// see the value of their exact time.
std::string Tag(const char* name, float value) {
    return name + std::to_string(static_cast<int>(value));
}

TEST_F(TweenSequenceTest, AppendJoinInsertAndIntervalsLayOutTheTimeline) {
    Node* n = Node::Create("N");
    Node* s = Node::Create("S");
    Sequence seq = DOTween::Sequence(kDetached)
                       .Append(DOLocalMoveX(n, 5, 1))
                       .Append(DOLocalMoveX(n, 10, 1))  // starts from where the first left off
                       .Join(DOScale(s, 2, 1))
                       .Insert(0.5f, DOLocalMoveY(n, 4, 0.5f))
                       .AppendInterval(0.5f);
    // Moves fill 0 to 1 and 1 to 2, the scale shares 1 to 2, the Y move sits at 0.5 to 1 without
    // lengthening anything, and the interval adds the last half second.
    EXPECT_FLOAT_EQ(seq.Duration(), 2.5f);
    Run(0.5f, 0.25f);
    EXPECT_EQ(n->LocalPosition(), (Vec3{2.5f, 0, 0}));
    Run(0.25f, 0.25f);
    EXPECT_EQ(n->LocalPosition().y, 2);
    EXPECT_EQ(s->LocalScale().x, 1);  // joined with the second move, not started yet
    Run(0.75f, 0.25f);
    // At 1.5 s the second move is halfway from 5 to 10, the Y move has ended and the joined scale
    // is halfway from 1 to 2.
    EXPECT_EQ(n->LocalPosition(), (Vec3{7.5f, 4, 0}));
    EXPECT_EQ(s->LocalScale().x, 1.5f);
    Run(0.75f, 0.25f);
    EXPECT_EQ(n->LocalPosition().x, 10);
    EXPECT_TRUE(seq.IsActive());  // the trailing interval
    Run(0.25f, 0.25f);
    EXPECT_FALSE(seq.IsActive());
}

TEST_F(TweenSequenceTest, CallbacksFireOnceAtTheirExactTimesWhateverTheStep) {
    // The steps run from a normal frame to one longer than the whole 2 s sequence. Even then the
    // playhead has to stop at each callback's time, so that v already holds that time when the
    // callback reads it.
    for (float step : {1.f / 60, 0.1f, 0.7f, 5.f}) {
        SCOPED_TRACE(step);
        Tweens::KillAll();
        float v = 0;
        std::vector<std::pair<std::string, float>> seen;
        auto note = [&](const char* name) { return [&seen, &v, name] { seen.emplace_back(name, v); }; };
        DOTween::Sequence(kDetached)
            .Append(DOTween::To(
                kDetached, [&] { return v; }, [&](float x) { v = x; }, 2, 2))  // v reads as the time
            .InsertCallback(0, note("a"))
            .InsertCallback(0.5f, note("b"))
            .InsertCallback(1, note("c"))
            .InsertCallback(1, note("d"))
            .InsertCallback(0.25f, note("e"))
            .AppendCallback(note("f"))
            .OnComplete(note("done"));
        Run(6, step);
        // Order goes by time first, so e at 0.25 comes before b although it was inserted later. At
        // equal times the order of insertion decides, as with c and d.
        const std::vector<std::pair<std::string, float>> expected{
            {"a", 0}, {"e", 0.25f}, {"b", 0.5f}, {"c", 1}, {"d", 1}, {"f", 2}, {"done", 2}};
        EXPECT_EQ(seen, expected);
    }
}

TEST_F(TweenSequenceTest, LoopingSequencesReplayTheirCallbacksEveryPass) {
    struct Case {
        LoopType type;
        Log expected;
    };
    // On the way back a yoyo pass meets the callbacks in reverse, so e fires at the end of the
    // first pass and again at the start of the second. Two yoyo passes end at 0, hence done0.
    const Case cases[] = {
        {LoopType::Restart, {"s0", "m2", "e4", "|", "s0", "m2", "e4", "|", "s0", "m2", "e4", "|", "done4"}},
        {LoopType::Yoyo, {"s0", "m2", "e4", "|", "e4", "m2", "s0", "|", "done0"}},
    };
    for (const Case& c : cases) {
        // A step of 10 plays all passes within a single update, and the log must be the same as
        // with small steps.
        for (float step : {0.1f, 10.f}) {
            SCOPED_TRACE(step);
            Tweens::KillAll();
            Node* n = Node::Create("N");
            Log log;
            auto note = [&](const char* name) {
                return [&log, n, name] { log.push_back(Tag(name, n->LocalPosition().x)); };
            };
            DOTween::Sequence(kDetached)
                .Append(DOLocalMoveX(n, 4, 1))
                .InsertCallback(0, note("s"))
                .InsertCallback(0.5f, note("m"))
                .AppendCallback(note("e"))
                .SetLoops(c.type == LoopType::Restart ? 3 : 2, c.type)
                .OnStepComplete([&] { log.push_back("|"); })
                .OnComplete(note("done"));
            Run(4, step);
            EXPECT_EQ(log, c.expected);
        }
    }
}

TEST_F(TweenSequenceTest, ZeroLengthChildrenReplayEveryPass) {
    Node* n = Node::Create("N");
    int inner = 0, snaps = 0;
    std::vector<float> passStartY;
    // Both the nested sequence and the Y move have no length, so they sit at 1 s, the very end of
    // the pass. A check that only looks for time spent inside a child would skip them.
    DOTween::Sequence(kDetached)
        .Append(DOLocalMoveX(n, 4, 1))
        .Append(DOTween::Sequence(kDetached).AppendCallback([&] { inner++; }))
        .Append(DOLocalMoveY(n, 3, 0).OnComplete([&] { snaps++; }))
        .InsertCallback(0, [&] { passStartY.push_back(n->LocalPosition().y); })
        .SetLoops(3);
    Run(4, 0.25f);
    EXPECT_EQ(inner, 3);
    EXPECT_EQ(snaps, 3);
    // The snap to 3 must be undone before the next pass fires its callback at time 0, or the later
    // entries would read 3.
    EXPECT_EQ(passStartY, (std::vector<float>{0, 0, 0}));
    EXPECT_EQ(n->LocalPosition(), (Vec3{4, 3, 0}));

    // Played backwards, the snap is undone when the playhead passes back over it.
    Node* m = Node::Create("M");
    DOTween::Sequence(kDetached)
        .Append(DOLocalMoveX(m, 4, 1))
        .Append(DOLocalMoveY(m, 3, 0))
        .AppendInterval(1)
        .SetLoops(2, LoopType::Yoyo);
    // One pass lasts 2 s, so 2.5 s is 0.5 s into the way back, with the playhead at 1.5, still
    // past the snap at 1 s. Another 0.75 s brings it to 0.75, before the snap: Y is 0 again and X
    // is 3.
    Run(2.5f, 0.25f);
    EXPECT_EQ(m->LocalPosition(), (Vec3{4, 3, 0}));
    Run(0.75f, 0.25f);
    EXPECT_EQ(m->LocalPosition(), (Vec3{3, 0, 0}));
}

TEST_F(TweenSequenceTest, ACallbackMayKillItsOwnSequence) {
    Node* n = Node::Create("N");
    int later = 0, kills = 0;
    // Declared before it is assigned, so the callback can capture the handle by reference and find
    // it filled in when it fires.
    Sequence seq;
    seq = DOTween::Sequence(kDetached)
              .Append(DOLocalMoveX(n, 4, 1))
              .InsertCallback(0.5f, [&] { seq.Kill(); })
              .InsertCallback(0.5f, [&] { later++; })
              .InsertCallback(0.8f, [&] { later++; })
              .OnComplete([] { FAIL(); })
              .OnKill([&] { kills++; });
    // One step covers everything, so the kill has to stop the rest of the update too, including
    // the second callback at the same 0.5 s.
    Run(10, 10);
    EXPECT_EQ(later, 0);
    EXPECT_EQ(kills, 1);
    EXPECT_FALSE(seq.IsActive());
    EXPECT_EQ(n->LocalPosition().x, 2);  // stopped at the callback's time

    // Killing with completion: the end state and OnComplete, but callbacks the playhead never reached
    // stay unfired.
    Node* m = Node::Create("M");
    int completes = 0;
    Sequence done;
    done = DOTween::Sequence(kDetached)
               .Append(DOLocalMoveX(m, 4, 1))
               .Append(DOLocalMoveY(m, 3, 1))
               .InsertCallback(0.5f, [&] { done.Kill(true); })
               .InsertCallback(1.5f, [&] { later++; })
               .OnComplete([&] { completes++; })
               .OnKill([&] { kills++; });
    Run(3, 0.25f);
    EXPECT_EQ(m->LocalPosition(), (Vec3{4, 3, 0}));
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(later, 0);
    // One kill from each of the two sequences.
    EXPECT_EQ(kills, 2);
}

TEST_F(TweenSequenceTest, CallbacksMayStartNewTweensAndSequences) {
    Node* n = Node::Create("N");
    Tween spawned;
    Sequence inner;
    DOTween::Sequence(kDetached).AppendInterval(0.5f).AppendCallback([&] {
        spawned = DOScale(n, 2, 0.5f);
        inner = DOTween::Sequence(kDetached).Append(DOLocalMoveX(n, 3, 0.5f)).AppendCallback([&] {
            n->SetName("Done");
        });
    });
    // The callback fires in the second step. What it starts gets no time from that step, so both
    // tweens need the next two steps of 0.25 s to finish.
    Run(0.5f, 0.25f);
    EXPECT_TRUE(spawned.IsActive());
    EXPECT_TRUE(inner.IsActive());
    Run(0.5f, 0.25f);
    EXPECT_EQ(n->LocalScale().x, 2);
    EXPECT_EQ(n->LocalPosition().x, 3);
    EXPECT_EQ(n->Name(), "Done");
    EXPECT_EQ(Tweens::Count(), 0);
}

TEST_F(TweenSequenceTest, TweensInsideASequenceBelongToIt) {
    Node* n = Node::Create("N");
    Tween child = DOLocalMoveX(n, 4, 1).SetLoops(-1);  // can't loop forever in there: plays once
    Sequence seq = DOTween::Sequence(kDetached).Append(child).SetTarget(n);
    EXPECT_FLOAT_EQ(seq.Duration(), 1);
    // Once taken in, the child is driven by the sequence alone, so these calls on its own handle
    // change nothing and it still reaches 2 at half time.
    child.Kill();
    child.Pause();
    child.Complete();
    EXPECT_TRUE(child.IsActive());
    Run(0.5f, 0.25f);
    EXPECT_EQ(n->LocalPosition().x, 2);

    // A tween that already runs on its own can't be taken in, nor can a started sequence change.
    Tween running = DOLocalMoveY(n, 1, 1);
    Run(0.25f, 0.25f);
    Sequence late = DOTween::Sequence(kDetached).Append(running);
    EXPECT_EQ(late.Duration(), 0);
    EXPECT_TRUE(running.IsPlaying());
    Tween refused = DOScale(n, 3, 1);
    seq.Append(refused);
    EXPECT_FLOAT_EQ(seq.Duration(), 1);
    EXPECT_TRUE(refused.IsPlaying());  // left to run on its own

    // Kill by target reaches the sequence through its own target, and its children die with it.
    EXPECT_EQ(DOTween::Kill(n), 3);
    EXPECT_FALSE(seq.IsActive());
    EXPECT_FALSE(child.IsActive());
}

TEST_F(TweenSequenceTest, NestedSequencesAndPrependKeepTheirOrder) {
    Log log;
    auto note = [&](const char* name) { return [&log, name] { log.push_back(name); }; };
    Sequence inner = DOTween::Sequence(kDetached).AppendInterval(0.5f).AppendCallback(note("inner"));
    Sequence outer = DOTween::Sequence(kDetached)
                         .AppendCallback(note("outer0"))
                         .Append(inner)
                         .AppendCallback(note("outer1"))
                         .PrependInterval(1)
                         .PrependCallback(note("first"));
    // The prepended second shifts what was there: outer0 to 1 s, inner's end and outer1 to 1.5 s.
    // The callback prepended last lands at 0, ahead of that interval.
    EXPECT_FLOAT_EQ(outer.Duration(), 1.5f);
    Run(1.25f, 0.25f);
    EXPECT_EQ(log, (Log{"first", "outer0"}));
    Run(0.25f, 0.25f);
    // Inner's last callback and outer1 share 1.5 s; the child was appended first, so its callback
    // goes first.
    EXPECT_EQ(log, (Log{"first", "outer0", "inner", "outer1"}));
}

TEST_F(TweenSequenceTest, CompleteLeavesTheStateOfTheLastPass) {
    Node* a = Node::Create("A");
    Node* b = Node::Create("B");
    Sequence once = DOTween::Sequence(kDetached).Append(DOLocalMoveX(a, 5, 1)).Append(DOLocalMoveX(a, 10, 1));
    Sequence yoyo = DOTween::Sequence(kDetached)
                        .Append(DOLocalMoveX(b, 5, 1))
                        .Append(DOLocalMoveX(b, 10, 1))
                        .SetLoops(2, LoopType::Yoyo);
    Run(0.5f, 0.25f);
    // Only 0.5 s has played, so the second move has not begun, yet its end value must still be the
    // one left behind.
    once.Complete();
    yoyo.Complete();
    EXPECT_EQ(a->LocalPosition().x, 10);  // the later tween on the same property wins
    EXPECT_EQ(b->LocalPosition().x, 0);   // two yoyo passes end back at the start
    EXPECT_FALSE(once.IsActive());

    // Each new pass of a looping sequence starts from the earliest child's start value.
    Node* l = Node::Create("L");
    std::vector<float> passStarts;
    DOTween::Sequence(kDetached)
        .Append(DOLocalMoveX(l, 5, 1))
        .Append(DOLocalMoveX(l, 10, 1))
        .InsertCallback(0, [&] { passStarts.push_back(l->LocalPosition().x); })
        .SetLoops(3);
    Run(6, 0.5f);
    // The second move starts from 5. If its rewind were written last, a new pass would begin at 5
    // instead of 0.
    EXPECT_EQ(passStarts, (std::vector<float>{0, 0, 0}));

    // Restarting a kept sequence rewinds every child, the earliest start value last.
    Node* c = Node::Create("C");
    Sequence kept = DOTween::Sequence(kDetached)
                        .Append(DOLocalMoveX(c, 5, 1))
                        .Append(DOLocalMoveX(c, 10, 1))
                        .SetAutoKill(false);
    // The sequence ends after 2 s, but with auto-kill off its handle stays usable for the restart
    // below.
    Run(3, 0.5f);
    EXPECT_TRUE(kept.IsComplete());
    kept.Restart();
    EXPECT_EQ(c->LocalPosition().x, 0);
    Run(1.5f, 0.5f);
    EXPECT_EQ(c->LocalPosition().x, 7.5f);
}

TEST_F(TweenSequenceTest, ADestroyedChildNodeLeavesTheRestPlaying) {
    Node* a = Node::Create("A");
    Node* b = Node::Create("B");
    bool done = false;
    DOTween::Sequence(kDetached)
        .Append(DOLocalMoveX(a, 1, 1))
        .Append(DOLocalMoveX(b, 1, 1))
        .AppendCallback([&] { done = true; });
    Engine::Frame(0.25f);
    Node::Destroy(a);
    // Ten frames give 2.5 s, more than the 1.75 s left on the timeline, so the second move and the
    // callback get their turn although the first target is gone.
    for (int i = 0; i < 10; ++i) Engine::Frame(0.25f);
    EXPECT_TRUE(done);
    EXPECT_EQ(b->LocalPosition().x, 1);
}

}  // namespace
