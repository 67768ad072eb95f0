#pragma once
#include "engine/core/Component.h"
#include "game/foundation/TypeObject.h"

// A thing on the drive game's road: an obstacle, a heart or a finish marker, in one lane.
class ObjectOnRoad : public engine::Component {
public:
    TypeObject typeObject = TypeObject::Obstacle;
    int lane = 1;
    float halfWidth = 60;  // canvas units: how near the car's front it counts as touched
};
