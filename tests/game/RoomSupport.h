#pragma once
#include <gtest/gtest.h>

#include "platform/DeviceClock.h"
#include "tests/game/RoomBuilder.h"

// Every room test starts from the room of RoomBuilder, with the phone's clocks on frame time as in a
// headless run: the machine's clocks would move on while the test runs (further the longer the process
// has run) and make dates and cooldowns depend on the machine's speed and on the tests before.
class RoomTest : public ::testing::Test, protected RoomBuilder {
protected:
    void SetUp() override {
        Build();
        platform::DeviceClock::UseFrameTime(
            *platform::DeviceClock::ParseDate(platform::DeviceClock::kDefaultStart));
    }
    void TearDown() override {
        RoomBuilder::TearDown();
        platform::DeviceClock::UseRealTime();
    }
};
