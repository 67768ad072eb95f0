#pragma once
#include "engine/core/Object.h"

class TouchPoint;

// One finger that has started and not yet ended, with the touch point that follows it.
struct TouchLocation {
    int touchId = 0;
    engine::Ref<TouchPoint> touchPoint;
    bool isOverUI = false;
};
