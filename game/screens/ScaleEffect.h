#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Node.h"

// An endless pulse: scales to targetScale and back, springing a little at each end.
class ScaleEffect : public engine::Component {
public:
    engine::Ref<engine::Node> trans;  // its own node when unset
    engine::Vec3 targetScale{1.1f, 1.1f, 1.f};
    float time = 0.5f;  // seconds each way

    void Start() override;
};
