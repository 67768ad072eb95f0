#pragma once
#include <gtest/gtest.h>

#include "tests/game/RoomBuilder.h"

// Every room test starts from the room of RoomBuilder.
class RoomTest : public ::testing::Test, protected RoomBuilder {
protected:
    void SetUp() override { Build(); }
    void TearDown() override { RoomBuilder::TearDown(); }
};
