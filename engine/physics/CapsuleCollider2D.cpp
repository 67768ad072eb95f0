/*
 * Builds the capsule's shapes in the body's space when Collider rebuilds, and reports the values
 * it compares to decide whether a rebuild is due.
 */
#include "engine/physics/CapsuleCollider2D.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/PhysicsInternal.h"

namespace engine {

// Box2D has no capsule: two circles and the box between them cover exactly the same area.
void CapsuleCollider2D::MakeShapes(const physics_detail::Placement& p, physics_detail::ShapeSet& out) const {
    Vec2 scaled = p.Scaled(size);
    Vec2 extent{std::fabs(scaled.x), std::fabs(scaled.y)};
    bool vertical = direction == CapsuleDirection2D::Vertical;
    float across = vertical ? extent.x : extent.y;
    float along = vertical ? extent.y : extent.x;
    float radius = across * 0.5f;
    // An upright 0.5 by 1 capsule at scale 1 has radius 0.25 and half segment 0.5 - 0.25 = 0.25.
    // The clamp covers a box wider than it is long.
    float halfSegment = std::max(along * 0.5f - radius, 0.f);
    Vec2 center = p.Scaled(offset);
    // With almost no straight part, the joining box would be degenerate and both circles would
    // coincide.
    if (halfSegment <= physics_detail::kMinExtent) {
        out.AddCircle(p.ToBody(center), radius);
        return;
    }
    Vec2 axis = vertical ? Vec2{0, halfSegment} : Vec2{halfSegment, 0};
    out.AddCircle(p.ToBody(center + axis), radius);
    out.AddCircle(p.ToBody(center - axis), radius);
    Vec2 half = vertical ? Vec2{radius, halfSegment} : Vec2{halfSegment, radius};
    out.AddBox(p.ToBody(center), half, p.angle);
}

void CapsuleCollider2D::Geometry(std::array<float, 4>& out) const {
    // Direction is included so that changing it alone still triggers a rebuild.
    out = {size.x, size.y, direction == CapsuleDirection2D::Vertical ? 0.f : 1.f, 0};
}

}  // namespace engine
