/*
 * Puts a skeleton on a UI canvas: Update moves the animation clock, LateUpdate poses from it, and
 * Draw maps that pose to the screen through the node's world matrix.
 */
#include "engine/skeleton/SkeletonGraphic.h"

#include "engine/core/Node.h"

namespace engine {

namespace detail {
void LinkSkeletonTypes();
}

SkeletonGraphic::SkeletonGraphic() {
    raycastTarget = false;
    detail::LinkSkeletonTypes();
}

void SkeletonGraphic::Awake() {
    // A skeleton set before Awake is kept.
    if (!HasSkeleton() && !SkeletonDataPath().empty()) SetSkeletonData(SkeletonDataPath());
}

void SkeletonGraphic::Update() {
    TickView();
}

void SkeletonGraphic::LateUpdate() {
    UpdatePose();
}

void SkeletonGraphic::Draw(const DrawContext& ctx) {
    if (!HasSkeleton()) return;
    DrawView(ctx, ctx.worldToScreen * GetNode()->WorldMatrix(), DrawColor());
}

}  // namespace engine
