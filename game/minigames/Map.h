#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Node;
}

// One track of the drive game, laid out under the road: its start and finish markers and its objects.
class Map : public engine::Component {
public:
    engine::Ref<engine::Node> startPos, finishPos;
    std::string nameMap;

    // The planar distance between the start and the finish markers.
    float GetDistance() const;
};
