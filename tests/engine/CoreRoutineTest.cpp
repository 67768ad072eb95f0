/*
 * Checks code that runs over several frames, along with callback slots, random numbers and the
 * log. The routines are coroutines that report through pointers to locals of the test, so those
 * locals must outlive the routine. StartRoutine runs a body up to its first wait, and later frames
 * resume it while its owner stays enabled and alive. Frame lengths are chosen to stop just short
 * of a wait and then pass it. The log and random tests use no fixture and set the global state
 * they need themselves.
 */
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "CoreTestSupport.h"
#include "engine/core/ActionSlot.h"
#include "engine/core/Node.h"
#include "engine/core/Random.h"

using namespace engine;

namespace {

// An empty component, there only to own routines and callbacks.
struct Owner : Component {};

// Leaves one entry before each wait and one after the last, so the size of the log tells how far
// the routine has come.
Routine Steps(std::vector<std::string>* log) {
    log->push_back("begin");
    co_await WaitSeconds{1.0f};
    log->push_back("after 1s");
    co_await NextFrame{};
    log->push_back("next frame");
}

Routine Realtime(int* hits) {
    co_await WaitSecondsRealtime{0.5f};
    (*hits)++;
}

Routine UntilFlag(bool* flag, int* checks, int* done) {
    // The lambda copies the pointers, not what they point to, so the test can change the flag
    // while the routine waits and can count each evaluation.
    co_await WaitUntil{[flag, checks] {
        (*checks)++;
        return *flag;
    }};
    (*done)++;
}

Routine Child(std::vector<std::string>* log) {
    co_await WaitSeconds{0.5f};
    log->push_back("child done");
}

Routine Parent(std::vector<std::string>* log) {
    log->push_back("parent begin");
    // Starts the child and suspends this routine until the child has finished. Both write to the
    // same log, which shows their order.
    co_await Child(log);
    log->push_back("parent after child");
}

class RoutineTest : public EngineTest {
protected:
    Owner* MakeOwner() { return Node::Create("owner")->AddComponent<Owner>(); }
};

TEST_F(RoutineTest, WaitsGameSecondsThenNextFrame) {
    std::vector<std::string> log;
    MakeOwner()->StartRoutine(Steps(&log));
    EXPECT_EQ(log, (std::vector<std::string>{"begin"})) << "runs to its first wait at once";
    // This stops at 0.99 s, short of the 1 s wait, and the two frames after it carry the clock
    // past it.
    RunFor(0.99f, 0.01f);
    EXPECT_EQ(log.size(), 1u);
    Frames(2, 0.01f);
    // Exactly two entries also shows that NextFrame did not resume in the same frame that ended
    // the timed wait.
    ASSERT_EQ(log.size(), 2u);
    Frames(1, 0.01f);
    EXPECT_EQ(log.back(), "next frame");
}

TEST_F(RoutineTest, GameTimeFreezesAtTimeScaleZeroButRealTimeGoesOn) {
    std::vector<std::string> log;
    int hits = 0;
    Owner* o = MakeOwner();
    o->StartRoutine(Steps(&log));
    o->StartRoutine(Realtime(&hits));
    // Holding the pause freezes the game clock only. In 3 s the real-time wait of 0.5 s ends,
    // while the 1 s game wait makes no progress and needs the 1.1 s run after the release.
    Time::HoldPause("test");
    RunFor(3.f);
    EXPECT_EQ(hits, 1);
    EXPECT_EQ(log.size(), 1u) << "the game-time wait must not end while frozen";
    Time::ReleasePause("test");
    RunFor(1.1f);
    EXPECT_EQ(log.size(), 3u);
}

TEST_F(RoutineTest, WaitUntilChecksOncePerFrame) {
    bool flag = false;
    int checks = 0, done = 0;
    MakeOwner()->StartRoutine(UntilFlag(&flag, &checks, &done));
    Frames(5);
    // Five frames give five checks, so starting the routine adds none of its own. The sixth check
    // sees the flag and ends the wait, and the count then stays at 6.
    EXPECT_EQ(checks, 5);
    flag = true;
    Frames(1);
    EXPECT_EQ(done, 1);
    Frames(3);
    EXPECT_EQ(checks, 6);
}

TEST_F(RoutineTest, StopsWhenOwnerIsDisabledOrDestroyed) {
    std::vector<std::string> a, b;
    Owner* o1 = MakeOwner();
    Owner* o2 = MakeOwner();
    o1->StartRoutine(Steps(&a));
    o2->StartRoutine(Steps(&b));
    // The two owners cover both ways to lose a routine: one is deactivated, the other is destroyed
    // with its node.
    o1->GetNode()->SetActive(false);
    Node::Destroy(o2->GetNode());
    RunFor(3.f);
    EXPECT_EQ(a.size(), 1u);
    EXPECT_EQ(b.size(), 1u);
    // The logs show that nothing was resumed; the count shows that the stopped routines were also
    // removed and not merely skipped.
    EXPECT_EQ(Routines::Count(), 0u);
    // A disabled component cannot start routines.
    o1->GetNode()->SetActive(true);
    o1->SetEnabled(false);
    EXPECT_FALSE(o1->StartRoutine(Steps(&a)));
}

TEST_F(RoutineTest, HandleStopsEarlyAndIsSafeTwice) {
    std::vector<std::string> log;
    RoutineHandle h = MakeOwner()->StartRoutine(Steps(&log));
    EXPECT_TRUE(h.IsRunning());
    // Both handles refer to the same routine, so stopping through one must show in the other, and
    // the second Stop finds nothing left to do.
    RoutineHandle copy = h;
    h.Stop();
    copy.Stop();
    RunFor(2.f);
    EXPECT_EQ(log.size(), 1u);
    EXPECT_FALSE(copy.IsRunning());
}

Routine SelfStopping(RoutineHandle* self, int* after) {
    // This wait also gives the caller time to store the handle. StartRoutine runs the body up to
    // here before it returns, so *self is not assigned until then.
    co_await NextFrame{};
    self->Stop();
    (*after)++;  // the frame is destroyed once it suspends, so this line still runs
    co_await NextFrame{};
    (*after)++;
}

TEST_F(RoutineTest, ARoutineCanStopItself) {
    RoutineHandle h;
    int after = 0;
    h = MakeOwner()->StartRoutine(SelfStopping(&h, &after));
    Frames(4);
    // The value 1 means that the line after Stop ran and the one after the next wait did not.
    EXPECT_EQ(after, 1);
    EXPECT_EQ(Routines::Count(), 0u);
}

TEST_F(RoutineTest, AwaitingAChildResumesTheParentInTheSameFrame) {
    std::vector<std::string> log;
    Owner* o = MakeOwner();
    RoutineHandle h = o->StartRoutine(Parent(&log));
    RunFor(0.49f, 0.01f);
    EXPECT_EQ(log, (std::vector<std::string>{"parent begin"}));
    Frames(2, 0.01f);
    EXPECT_EQ(log, (std::vector<std::string>{"parent begin", "child done", "parent after child"}));
    // Stopping a parent stops the child it waits on.
    log.clear();
    h = o->StartRoutine(Parent(&log));
    // The handle belongs to the parent, which is waiting on the child at this moment. If the child
    // lived on, "child done" would appear within the next second.
    h.Stop();
    RunFor(1.f);
    EXPECT_EQ(log, (std::vector<std::string>{"parent begin"}));
}

TEST_F(RoutineTest, TimedCallsRunOnTheGameClock) {
    int calls = 0;
    Owner* o = MakeOwner();
    o->CallLater(2.f, [&] { calls++; });
    // Adding 100 instead of 1 makes a cancelled call that still runs easy to tell from the
    // expected one.
    RoutineHandle cancelled = o->CallLater(1.f, [&] { calls += 100; });
    cancelled.Stop();
    RunFor(1.9f);
    EXPECT_EQ(calls, 0);
    // The clock goes from 1.9 s to 2.1 s and so passes the 2 s mark.
    RunFor(0.2f);
    EXPECT_EQ(calls, 1);
}

TEST(ActionSlotTest, EmptyAddClearResetAndChangesDuringInvoke) {
    ActionSlot<int> slot;
    slot.Invoke(1);  // nothing happens
    std::vector<int> seen;
    slot.Add([&](int v) { seen.push_back(v); });
    slot.Add([&](int v) {
        seen.push_back(v * 10);
        // Changing the slot from inside a callback affects the next invocation only.
        slot.Reset([&](int w) { seen.push_back(w * 100); });
    });
    slot.Add([&](int v) { seen.push_back(v * 1000); });
    slot.Invoke(1);
    // The third callback still runs with 1 * 1000, although the second had already replaced the
    // slot's contents by then.
    EXPECT_EQ(seen, (std::vector<int>{1, 10, 1000}));
    seen.clear();
    slot.Invoke(2);
    // Only the callback set by Reset is left, giving 2 * 100.
    EXPECT_EQ(seen, (std::vector<int>{200}));
    slot.Clear();
    slot.Invoke(3);
    EXPECT_EQ(seen.size(), 1u);
}

// A callback that belongs to a component is skipped from the moment the component (or its node, or a
// node above it) is to be destroyed, and dropped once it is gone; the others still run.
TEST_F(RoutineTest, AnOwnedSlotCallbackGoesWithItsOwner) {
    ActionSlot<> slot;
    std::vector<std::string> seen;
    Node* screen = Node::Create("Screen");
    auto* owner = Node::Create("Child", screen)->AddComponent<Owner>();
    slot.Add(owner, [&] { seen.push_back("owned"); });
    slot.Add([&] { seen.push_back("free"); });
    slot.Invoke();
    EXPECT_EQ(seen, (std::vector<std::string>{"owned", "free"}));
    // The owner is two steps away from this call: its node is a child of the destroyed one, so the
    // slot has to notice a doomed ancestor.
    Node::Destroy(screen);
    seen.clear();
    slot.Invoke();
    EXPECT_EQ(seen, (std::vector<std::string>{"free"})) << "quiet before the end of the frame";
    // The count already leaves out the owned callback, although its component exists until the
    // frame ends.
    EXPECT_EQ(slot.Count(), 1u);
    Frames(1);
    slot.Invoke();
    // The list was not cleared since the previous call, so two entries mean that "free" ran once
    // more and "owned" did not.
    EXPECT_EQ(seen.size(), 2u);
    EXPECT_FALSE(slot.Empty());
}

TEST(RandomTest, BoundsAndReplay) {
    Random::Seed(7);
    bool sawMin = false;
    for (int i = 0; i < 2000; ++i) {
        int v = Random::Range(0, 3);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 3) << "the upper bound is excluded";
        sawMin |= v == 0;
    }
    EXPECT_TRUE(sawMin);
    // An empty range returns its bound instead of failing.
    EXPECT_EQ(Random::Range(5, 5), 5);
    for (int i = 0; i < 2000; ++i) {
        float f = Random::Range(1.f, 2.f);
        ASSERT_GE(f, 1.f);
        // The float version may return its upper bound, unlike the integer one above.
        ASSERT_LE(f, 2.f);
    }
    Random::Seed(99);
    std::vector<int> first;
    for (int i = 0; i < 10; ++i) first.push_back(Random::Range(0, 1000));
    // Seeding again with the same value must replay the same ten numbers.
    Random::Seed(99);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(Random::Range(0, 1000), first[static_cast<size_t>(i)]);
}

TEST(LogTest, CountsPerLevelAndThreshold) {
    Log::SetConsole(false);
    Log::ResetCounts();
    Log::SetLevel(LogLevel::Warning);
    Log::Info("hidden");
    Log::Warning("careful {}", 1);
    Log::Error("broken");
    // A line below the threshold is not counted either, so counts depend on the level in force
    // when the line was logged.
    EXPECT_EQ(Log::Count(LogLevel::Info), 0);
    EXPECT_EQ(Log::Count(LogLevel::Warning), 1);
    EXPECT_EQ(Log::Count(LogLevel::Error), 1);
    EXPECT_TRUE(Log::Contains("careful 1"));
    EXPECT_FALSE(Log::Contains("hidden"));
    // Level and console output are global, so they are put back for the tests that follow.
    Log::SetLevel(LogLevel::Info);
    Log::SetConsole(true);
}

// Formatting a line costs the same whether it is shown or not; below the threshold it must not happen.
struct CountedFormat {
    // A pointer, because the formatter receives the object as const and still has to raise the
    // counter.
    int* count;
};

}  // namespace

// A specialization of fmt::formatter cannot be declared inside the unnamed namespace, so that
// namespace is closed before this and opened again after it. Deriving from the int formatter
// supplies the parsing of the format string.
template <>
struct fmt::formatter<CountedFormat> : fmt::formatter<int> {
    auto format(const CountedFormat& c, format_context& ctx) const {
        // The side effect is the point: the counter rises only if the log really formats the
        // argument.
        ++*c.count;
        return fmt::formatter<int>::format(*c.count, ctx);
    }
};

namespace {

TEST(LogTest, SkipsFormattingBelowThresholdAndFlushesOnErrors) {
    Log::SetConsole(false);
    Log::ResetCounts();
    int formatted = 0;
    Log::SetLevel(LogLevel::Error);
    Log::Info("hidden {}", CountedFormat{&formatted});
    Log::Warning("hidden {}", CountedFormat{&formatted});
    EXPECT_EQ(formatted, 0);
    Log::SetLevel(LogLevel::Info);
    Log::Info("shown {}", CountedFormat{&formatted});
    EXPECT_EQ(formatted, 1);

    std::string path = ::testing::TempDir() + "log_flush_test.txt";
    ASSERT_TRUE(Log::OpenFile(path));
    // Opens the file afresh on each call, so it sees only what has been written out and not what
    // the log still holds in its buffer.
    auto onDisk = [&] {
        std::ifstream in(path);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    Log::Info("quiet line");
    EXPECT_EQ(onDisk().find("quiet line"), std::string::npos) << "info lines stay buffered";
    // The error forces a flush, which also carries out the info line that was waiting before it.
    Log::Error("loud line");
    std::string text = onDisk();
    EXPECT_NE(text.find("[info] quiet line"), std::string::npos) << "an error writes out what came before";
    EXPECT_NE(text.find("[error] loud line"), std::string::npos);
    // Close the log's file before deleting it, so that later lines do not go to a removed file.
    Log::CloseFile();
    std::remove(path.c_str());
    Log::SetConsole(true);
}

}  // namespace
