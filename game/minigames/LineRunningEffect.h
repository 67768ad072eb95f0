#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Node;
}

// The lane lines of the drive game's road, running on their own from the moment the road is made: a
// strip of dashes slides by one dash period and starts again, endlessly.
class LineRunningEffect : public engine::Component {
public:
    engine::Ref<engine::Node> mat;  // the strip of dashes
    float period = 200;             // template setting: canvas units from one dash to the next
    float offset = 0;

    void Start() override;
};
