/*
 * Turns size and offset into one physics box and reports the size, which Collider compares to
 * notice a change.
 */
#include "engine/physics/BoxCollider2D.h"

#include <cmath>

#include "engine/physics/PhysicsInternal.h"

namespace engine {

void BoxCollider2D::MakeShapes(const physics_detail::Placement& p, physics_detail::ShapeSet& out) const {
    Vec2 half = p.Scaled(size) * 0.5f;
    // Absolute values keep a negative size or mirrored scale from giving negative half extents.
    out.AddBox(p.ToBody(p.Scaled(offset)), {std::fabs(half.x), std::fabs(half.y)}, p.angle);
}

void BoxCollider2D::Geometry(std::array<float, 4>& out) const {
    out = {size.x, size.y, 0, 0};
}

}  // namespace engine
