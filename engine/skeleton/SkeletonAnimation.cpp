/*
 * Ties a skeleton view to a scene node. Awake loads data only if none is loaded and a path is set,
 * Update ticks the view and LateUpdate poses it. Draw and WorldBounds share SkeletonToWorld, so
 * both place the skeleton alike.
 */
#include "engine/skeleton/SkeletonAnimation.h"

#include <algorithm>

#include "engine/core/Node.h"

namespace engine {

namespace detail {
void LinkSkeletonTypes();
}

SkeletonAnimation::SkeletonAnimation() {
    // Templates create views by name only; this keeps their registration in the program.
    detail::LinkSkeletonTypes();
}

void SkeletonAnimation::Awake() {
    if (!HasSkeleton() && !SkeletonDataPath().empty()) SetSkeletonData(SkeletonDataPath());
}

void SkeletonAnimation::Update() {
    TickView();
}

void SkeletonAnimation::LateUpdate() {
    UpdatePose();
}

Affine SkeletonAnimation::SkeletonToWorld() {
    // At 100 pixels per unit k is 0.01, so a point 50 pixels out lies 0.5 units from the node's
    // origin.
    float k = Data() ? 1.f / Data()->PixelsPerUnit() : 1.f;
    return GetNode()->WorldMatrix() * Affine{k, 0, 0, k, 0, 0};
}

void SkeletonAnimation::Draw(const DrawContext& ctx) {
    if (!HasSkeleton()) return;
    DrawView(ctx, ctx.worldToScreen * SkeletonToWorld(), color);
}

Rect SkeletonAnimation::WorldBounds() {
    Rect r = SkeletonBounds();
    if (r.width <= 0 && r.height <= 0) return {};
    Affine m = SkeletonToWorld();
    Vec2 c[4] = {m.Apply(r.Min()), m.Apply({r.x + r.width, r.y}), m.Apply(r.Max()),
                 m.Apply({r.x, r.y + r.height})};
    // A rotated node can make any corner the extreme one.
    Vec2 mn = c[0], mx = c[0];
    for (auto& p : c) {
        mn = {std::min(mn.x, p.x), std::min(mn.y, p.y)};
        mx = {std::max(mx.x, p.x), std::max(mx.y, p.y)};
    }
    return Rect::MinMax(mn, mx);
}

}  // namespace engine
