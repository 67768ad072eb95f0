/*
 * Projects the node's four corners to the target and returns their upright bounding box, so a
 * rotated mask clips to more than its own area.
 */
#include "engine/ui/RectMask.h"

#include <algorithm>

#include "engine/core/Node.h"
#include "engine/render/Renderer.h"
#include "engine/ui/RectTransform.h"

namespace engine {

Rect RectMask::ScreenRect(const DrawContext& ctx) {
    auto* rt = GetNode()->GetKind<RectTransform>(kRectTransformKind);
    // Without a rectangle the whole viewport is returned.
    if (!rt) return ctx.viewport;
    Vec2 c[4];
    rt->GetWorldCorners(c);
    Vec2 mn{1e30f, 1e30f}, mx{-1e30f, -1e30f};
    for (auto& p : c) {
        Vec2 s = ctx.worldToScreen.Apply(p);
        mn = {std::min(mn.x, s.x), std::min(mn.y, s.y)};
        mx = {std::max(mx.x, s.x), std::max(mx.y, s.y)};
    }
    return Rect::MinMax(mn, mx);
}

}  // namespace engine
