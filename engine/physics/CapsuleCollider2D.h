#pragma once
#include "engine/physics/Collider.h"

// Fields for templates: size, direction (Vertical, Horizontal), plus the collider fields.
namespace engine {

enum class CapsuleDirection2D { Vertical = 0, Horizontal = 1 };

// A capsule fitted in a `size` box around `offset`: a vertical one is size.x wide with round ends
// at the top and bottom; a box narrower along its direction than across becomes a circle.
class CapsuleCollider2D : public Collider {
public:
    Vec2 size{0.5f, 1};
    CapsuleDirection2D direction = CapsuleDirection2D::Vertical;

protected:
    void MakeShapes(const physics_detail::Placement& placement, physics_detail::ShapeSet& out) const override;
    void Geometry(std::array<float, 4>& out) const override;
};

}  // namespace engine
