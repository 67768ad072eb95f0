/*
 * Checks the text a countdown shows and the moments at which it ticks, changes and calls back. The
 * fixture wires a Timer to a label of its own and counts its ticks. Time passes only when a test
 * runs engine frames, so each expectation depends on the frames run so far, and the tests run a
 * tenth of a second extra to get past a whole second.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/screens/Timer.h"

using namespace engine;

namespace {

TEST(TimerFormat, ShowsHoursMinutesOrSeconds) {
    // The type alone picks the form, and nothing carries into a larger unit: 7500 seconds as
    // minutes is 125:00, and 120 as seconds stays 120. 3725 is 1 * 3600 + 2 * 60 + 5.
    struct Case {
        int seconds;
        TimerType type;
        const char* shown;
    } cases[] = {
        {3725, TimerType::hour, "01:02:05"},  {36000, TimerType::hour, "10:00:00"},
        {35999, TimerType::hour, "09:59:59"}, {59, TimerType::minute, "00:59"},
        {600, TimerType::minute, "10:00"},    {7500, TimerType::minute, "125:00"},
        {9, TimerType::minute, "00:09"},      {7, TimerType::second, "7"},
        {120, TimerType::second, "120"},
    };
    for (const Case& c : cases) EXPECT_EQ(FormatCountDown(c.seconds, c.type), c.shown) << c.seconds;
}

class TimerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Shutdown();
        Log::SetConsole(false);
        Node* n = Node::Create("Timer");
        timer = n->AddComponent<Timer>();
        Node* label = Node::Create("Label", n);
        label->AddComponent<RectTransform>();
        timer->countDownText = label->AddComponent<Text>();
        timer->Tick.Add([this] { ticks++; });
    }
    void TearDown() override {
        Engine::Shutdown();
        Log::SetConsole(true);
    }
    // Whole frames at 60 a second.
    void RunFor(float seconds) {
        // Adding a half rounds to the nearest frame; a product just under 66 would otherwise lose
        // one.
        for (int i = 0; i < static_cast<int>(seconds * 60.f + 0.5f); ++i) Engine::Frame(1.f / 60.f);
    }
    std::string Shown() const { return timer->countDownText->text; }

    Timer* timer = nullptr;
    int ticks = 0;
};

TEST_F(TimerTest, CountsThreeTwoOneThenCallsBack) {
    int finished = 0;
    timer->CountDown(0, [&] { finished++; });
    EXPECT_EQ(finished, 1) << "zero calls back at once";
    EXPECT_EQ(Shown(), "") << "and shows nothing";

    finished = 0;
    timer->CountDown(3, [&] { finished++; });
    EXPECT_EQ(Shown(), "3");
    RunFor(1.1f);
    EXPECT_EQ(Shown(), "2");
    RunFor(1.f);
    EXPECT_EQ(Shown(), "1");
    EXPECT_EQ(finished, 0);
    // The extra 0.1 s of the first run carries over, so this ends at 3.1 s.
    RunFor(1.f);
    EXPECT_EQ(finished, 1) << "one second after showing 1";
    EXPECT_EQ(Shown(), "1") << "zero itself is never shown";
    // The count is not reset after the zero countdown, so 3 also means that one added no tick.
    EXPECT_EQ(ticks, 3) << "one tick per shown second";
    EXPECT_EQ(timer->CurrentSecond(), 0);
}

TEST_F(TimerTest, PausesAfterTheSecondInProgressAndStopsForGood) {
    int finished = 0;
    timer->CountDown(5, [&] { finished++; });
    RunFor(0.5f);
    timer->StopCountDown(false);
    // 30 and 36 frames make 1.1 s, past the end of the first second.
    RunFor(0.6f);
    EXPECT_EQ(Shown(), "5") << "the second in progress completes before the hold";
    RunFor(3);
    EXPECT_EQ(Shown(), "5") << "held";
    timer->ContinueCountDown();
    RunFor(0.1f);
    EXPECT_EQ(Shown(), "4");

    timer->StopCountDown(true);
    RunFor(6);
    EXPECT_EQ(finished, 0) << "stopped for good: no callback";

    // A new countdown replaces a running one; hiding the node stops it without the callback.
    timer->CountDown(2, [&] { finished += 10; });
    // The callbacks add 10 and 1, so a wrong total tells which countdown fired.
    timer->CountDown(4, [&] { finished++; });
    timer->GetNode()->SetActive(false);
    RunFor(6);
    EXPECT_EQ(finished, 0);
}

}  // namespace
