/*
 * Gives Collider one circle to build and the unscaled radius to compare for changes.
 */
#include "engine/physics/CircleCollider2D.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/PhysicsInternal.h"

namespace engine {

void CircleCollider2D::MakeShapes(const physics_detail::Placement& p, physics_detail::ShapeSet& out) const {
    // Signs are dropped so mirroring keeps the radius positive: scale (-2, 1) turns 0.5 into 1.
    float scale = std::max(std::fabs(p.scale.x), std::fabs(p.scale.y));
    out.AddCircle(p.ToBody(p.Scaled(offset)), radius * scale);
}

void CircleCollider2D::Geometry(std::array<float, 4>& out) const {
    out = {radius, 0, 0, 0};
}

}  // namespace engine
