#pragma once
#include "engine/core/Math.h"

namespace engine {

class Canvas;
class Component;
class Graphic;
class Node;

// Implemented by components that take taps but leave drags to the nearest ancestor that wants
// pointer events (a button inside a scroll view scrolls it when dragged).
class PassesDrag {
public:
    virtual ~PassesDrag() = default;
    virtual bool PassesDragToParent() const { return true; }
};

// Delivers the fingers of engine::Input to the UI. Each frame (at the start, before updates) every
// finger is hit-tested against the canvases from the front: the front canvas first, inside it the
// last-drawn graphic with raycastTarget whose rectangle holds the finger (children before their parent,
// later siblings before earlier ones). Inactive nodes, disabled graphics, groups that do not block
// raycasts and points outside a RectMask are passed over.
//
// The node hit, or its nearest ancestor with a component that WantsPointerEvents(), receives the
// down, the up and, when the finger comes up over the same node without a drag having begun, the
// click. A move beyond dragThreshold begins a drag on the nearest such node that does not pass
// drags on; it then gets begin drag, drag and end drag, and there is no click.
//
// Fingers are read once per frame: Input::BeginFrame must run before each frame's fingers are fed, as
// the app loop does.
class EventSystem {
public:
    // In reference pixels (scaled with the screen).
    static inline float dragThreshold = 12;

    // The front graphic under a screen point, or null.
    static Graphic* Raycast(Vec2 screen);
    static bool IsPointerOverUI(int fingerId);
    // The node that received this finger's down, while the finger is held.
    static Node* PressedNode(int fingerId);
    static bool IsDragging(int fingerId);

    // Runs the frame's pointer events (the Input phase hook).
    static void Process();
    // Forgets every finger without sending anything.
    static void Reset();

    // The nearest node from `hit` upwards with a component that wants pointer events.
    static Node* FindHandler(Node* hit, bool forDrag);
};

}  // namespace engine
