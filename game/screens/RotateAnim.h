#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Node.h"

// An endless spin: turns by targetRotate (world axes) over `time`, then starts over from where it began.
class RotateAnim : public engine::Component {
public:
    engine::Ref<engine::Node> trans;  // its own node when unset
    engine::Vec3 targetRotate{0, 0, -360};
    float time = 2;

    void Start() override;
};
