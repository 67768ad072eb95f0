#pragma once
#include <array>
#include <cstdint>
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Rect.h"

class b2Body;
class b2Fixture;

// Fields for templates (every collider): isTrigger, offset, density, friction, bounciness.
namespace engine {

class Node;
class Rigidbody2D;

namespace physics_detail {
class Simulation;
struct Placement;
struct ShapeSet;
}  // namespace physics_detail

// Base of the 2D colliders. A collider moves with the nearest enabled Rigidbody2D on its node or an
// ancestor; without one it is static and follows its own node. Its shape is given in its node's
// units: the node's lossy scale scales it, the node's rotation turns it. Fields may be changed at any
// time; the shape is rebuilt at the next step or query.
//
// A trigger collider does not collide; it raises OnTriggerEnter/Stay/Exit on every component of its
// node and of its body's node, and of the other collider's node and body's node, when the two
// overlap, their layers touch and at least one of them has a body.
class Collider : public Component {
public:
    Collider();
    ~Collider() override;

    bool isTrigger = false;
    Vec2 offset{};
    float density = 1;  // only used by bodies with useAutoMass
    float friction = 0.4f;
    float bounciness = 0;

    Rigidbody2D* AttachedRigidbody() const { return attached_; }
    // The node a hit on this collider belongs to: its body's node, else its own.
    Node* BodyNode() const;
    // Exact tests against the shape as it is now.
    bool OverlapPoint(Vec2 point);
    bool OverlapsBox(Vec2 center, Vec2 size, float angle = 0);
    // The world box around the shape (empty when the collider is not live).
    Rect Bounds();
    // Increases each time any collider is enabled; ties in query order go to the larger.
    uint64_t EnableOrder() const { return enableOrder_; }

    void OnEnable() override;
    void OnDisable() override;

protected:
    // Adds this kind's Box2D shapes, placed in the body's frame.
    virtual void MakeShapes(const physics_detail::Placement& placement,
                            physics_detail::ShapeSet& out) const = 0;
    // This kind's own shape fields, so edits are noticed.
    virtual void Geometry(std::array<float, 4>& out) const = 0;

private:
    friend class physics_detail::Simulation;
    friend class Rigidbody2D;

    struct Settings {
        std::array<float, 4> geometry{};
        Vec2 offset{};
        bool isTrigger = false;
        float density = 0, friction = 0, bounciness = 0;
        bool operator==(const Settings&) const = default;
    };
    Settings CurrentSettings() const;
    // Brings the Box2D side up to date with the node and the fields. Queries leave a changed layer
    // or collision matrix (which only decide contacts) to the next step's sync: `layers`.
    void Sync(bool reattach, bool layers = false);
    void Rebuild(const physics_detail::Placement& placement);
    void DestroyParts();
    void DestroyAll();
    b2Body* Body() const;
    physics_detail::Placement ComputePlacement();
    // False (logged once) while the node's transform or the shape is beyond what Box2D can take.
    bool UsableGeometry();

    // What every sync compares first, kept beside the fields above: a query syncs every collider.
    bool registered_ = false;
    int partCount_ = 0;
    uint32_t syncedVersion_ = 0;
    int builtLayer_ = -1;
    uint32_t builtMatrix_ = 0;
    Settings built_{};

    Rigidbody2D* attached_ = nullptr;
    b2Body* ownBody_ = nullptr;  // the static body of a collider without a Rigidbody2D
    // Up to three parts (a capsule is two circles and a box), placed in the body's frame. Only a solid
    // collider's parts are Box2D fixtures: triggers never collide, so they stay out of Box2D's world,
    // whose broad phase would pair every crowded pet with its neighbours at every step for nothing.
    std::unique_ptr<physics_detail::ShapeSet> shapes_;
    std::array<b2Fixture*, 3> fixtures_{};
    std::array<int, 3> queryProxies_{-1, -1, -1};
    std::array<int, 3> pairProxies_{-1, -1, -1};
    uint64_t enableOrder_ = 0;
    bool reportedUnusable_ = false;
    Vec2 builtPosition_{};
    float builtAngle_ = 0;
    Vec2 builtScale_{};
};

}  // namespace engine
