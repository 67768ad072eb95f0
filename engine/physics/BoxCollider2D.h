#pragma once
#include "engine/physics/Collider.h"

// Fields for templates: size, plus the collider fields.
namespace engine {

// A rectangle of `size` centred on `offset`, in its node's units.
class BoxCollider2D : public Collider {
public:
    Vec2 size{1, 1};

protected:
    void MakeShapes(const physics_detail::Placement& placement, physics_detail::ShapeSet& out) const override;
    void Geometry(std::array<float, 4>& out) const override;
};

}  // namespace engine
