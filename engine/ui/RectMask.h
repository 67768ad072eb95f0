#pragma once
#include "engine/core/Component.h"
#include "engine/render/Rect.h"

namespace engine {

class Node;
struct DrawContext;

// Clips drawing and hits of its node's subtree to the node's rectangle (its screen bounds: masks
// are meant for unrotated views such as a scroll view's viewport).
class RectMask : public Component {
public:
    RectMask() { AddKind(kRectMaskKind); }
    // The clip in target pixels for a view.
    Rect ScreenRect(const DrawContext& ctx);
};

}  // namespace engine
