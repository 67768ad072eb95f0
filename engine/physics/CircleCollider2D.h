#pragma once
#include "engine/physics/Collider.h"

// Fields for templates: radius, plus the collider fields.
namespace engine {

// A circle of `radius` around `offset`. A node scaled unevenly gives a circle of the larger scale.
class CircleCollider2D : public Collider {
public:
    float radius = 0.5f;

protected:
    void MakeShapes(const physics_detail::Placement& placement, physics_detail::ShapeSet& out) const override;
    void Geometry(std::array<float, 4>& out) const override;
};

}  // namespace engine
