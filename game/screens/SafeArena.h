#pragma once
#include "engine/core/Component.h"
#include "engine/ui/RectTransform.h"

// Fits a panel to the device's safe area once, when it is created.
class SafeArena : public engine::Component {
public:
    engine::Ref<engine::RectTransform> rect;  // its own node's when unset

    void Awake() override;
};
