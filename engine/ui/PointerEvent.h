#pragma once
#include "engine/core/Math.h"

namespace engine {

class Node;

// One pointer event as the event system delivers it. Pointers are valid during the call only.
struct PointerEvent {
    int fingerId = 0;
    Vec2 position;       // screen pixels, origin top left
    Vec2 delta;          // screen pixels since this finger's previous event (begin drag: since the down)
    Vec2 pressPosition;  // where the finger went down
    Vec2 worldPosition;  // `position` in world units, through the canvas's camera
    Vec2 worldDelta;
    Node* pressNode = nullptr;  // the node that received the down
    Node* hitNode = nullptr;    // the node of the graphic under the finger now (null over nothing)
    bool dragging = false;
};

}  // namespace engine
