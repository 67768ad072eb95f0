#pragma once
#include "engine/core/Component.h"

namespace engine {

// Keeps its node's RectTransform on the screen's safe area (clear of notches and rounded corners):
// anchors follow Application::SafeArea(), offsets stay zero. Put it on a full-screen panel that holds
// the buttons; backgrounds stay outside it and fill the whole screen.
class SafeArea : public Component {
public:
    void OnEnable() override { Apply(); }
    void LateUpdate() override { Apply(); }
    void Apply();
};

}  // namespace engine
