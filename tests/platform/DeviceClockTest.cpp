/*
 * Checks how dates are parsed and printed, and how the wall clock and the monotonic clock move
 * apart. Under frame time both advance with the engine's frames, which makes exact times testable;
 * under real time they follow the machine and frames leave them alone. A shift changes the wall
 * clock in either mode. The clock's mode is static state, so the fixture puts real time back after
 * each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "platform/DeviceClock.h"

using platform::DeviceClock;

namespace {

class DeviceClockTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Engine::Shutdown(); }
    void TearDown() override {
        DeviceClock::UseRealTime();
        engine::Engine::Shutdown();
    }
    static void RunSeconds(int seconds) {
        for (int i = 0; i < seconds * 60; ++i) engine::Engine::Frame(1.f / 60.f);
    }
};

TEST_F(DeviceClockTest, DatesReadAndWriteInOneForm) {
    struct Case {
        const char* text;
        const char* shown;  // null: not a date
    };
    // The accepted forms may use a T or leave out the seconds or the whole time, and print in
    // full. 29 February passes in 2028, a leap year, and fails in 2026.
    const std::vector<Case> cases = {
        {"2026-03-01 09:00:00", "2026-03-01 09:00:00"},
        {"2026-03-01T09:00:00", "2026-03-01 09:00:00"},
        {"2026-03-01 09:00", "2026-03-01 09:00:00"},
        {"2026-03-01", "2026-03-01 00:00:00"},
        {"2028-02-29 23:59:59", "2028-02-29 23:59:59"},
        {"1970-01-01 00:00:00", "1970-01-01 00:00:00"},
        {"2026-02-29 10:00:00", nullptr},
        {"2026-13-01 10:00:00", nullptr},
        {"2026-03-01 24:00:00", nullptr},
        {"2026-3-1 09:00:00", nullptr},
        {"2026-03-01 09:00:00 PM", nullptr},
        {"1969-12-31 23:59:59", nullptr},
        {"tomorrow", nullptr},
        {"", nullptr},
    };
    for (auto& c : cases) {
        auto parsed = DeviceClock::ParseDate(c.text);
        if (!c.shown) {
            EXPECT_FALSE(parsed) << c.text;
            continue;
        }
        ASSERT_TRUE(parsed) << c.text;
        EXPECT_EQ(DeviceClock::FormatDate(*parsed), c.shown);
    }
    // The second day of 1970 starts 24 * 3600 seconds after the epoch.
    EXPECT_EQ(*DeviceClock::ParseDate("1970-01-02"), 86400);
}

TEST_F(DeviceClockTest, FrameTimeMovesBothClocksAndADateChangeMovesOnlyTheWallClock) {
    DeviceClock::UseFrameTime(*DeviceClock::ParseDate(DeviceClock::kDefaultStart));
    EXPECT_EQ(DeviceClock::DeviceTime(), "2026-03-01 09:00:00");
    EXPECT_EQ(DeviceClock::MonotonicSeconds(), 0);
    RunSeconds(60);
    EXPECT_EQ(DeviceClock::DeviceTime(), "2026-03-01 09:01:00");
    DeviceClock::Shift(3600);
    EXPECT_EQ(DeviceClock::DeviceTime(), "2026-03-01 10:01:00");
    // The shift of an hour is absent here; the tolerance covers the rounding of 3600 added frame
    // times.
    EXPECT_NEAR(DeviceClock::MonotonicSeconds(), 60, 1e-3);
    // Set back past midnight: the date goes back a day, the monotonic clock goes on.
    DeviceClock::Shift(-11 * 3600);
    // 10:01 less eleven hours is 23:01 the day before, and February 2026 has 28 days.
    EXPECT_EQ(DeviceClock::DeviceTime(), "2026-02-28 23:01:00");
    RunSeconds(1);
    EXPECT_EQ(DeviceClock::DeviceTime(), "2026-02-28 23:01:01");
    EXPECT_NEAR(DeviceClock::MonotonicSeconds(), 61, 1e-3);
}

TEST_F(DeviceClockTest, RealTimeReadsTheMachineAndStillTakesDateChanges) {
    DeviceClock::UseRealTime();
    double wall = DeviceClock::WallSeconds();
    double mono = DeviceClock::MonotonicSeconds();
    EXPECT_GT(wall, *DeviceClock::ParseDate("2024-01-01"));
    RunSeconds(2);  // frames do not move the real clocks
    // Had the 120 frames counted, the difference would be at least 2.
    EXPECT_LT(DeviceClock::MonotonicSeconds() - mono, 1);
    DeviceClock::Shift(-86400);
    EXPECT_NEAR(DeviceClock::WallSeconds(), wall - 86400, 1);
    EXPECT_GE(DeviceClock::MonotonicSeconds(), mono);
}

}  // namespace
