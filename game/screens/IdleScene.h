#pragma once
#include "engine/core/Component.h"

// The first scene: after a moment it brings in the loading scene beside itself.
class IdleScene : public engine::Component {
public:
    void Start() override;
};
