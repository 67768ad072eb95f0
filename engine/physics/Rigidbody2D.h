#pragma once
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

class b2Body;

// Fields for templates: bodyType (Dynamic, Kinematic, Static), mass, useAutoMass, gravityScale, drag,
// angularDrag, freezeRotation, simulated.
namespace engine {

namespace physics_detail {
class Simulation;
}

enum class RigidbodyType2D { Dynamic = 0, Kinematic = 1, Static = 2 };
enum class ForceMode2D { Force = 0, Impulse = 1 };

// A Box2D body on a node. The colliders of the node and of its descendants (down to the next body)
// move with it.
//
// Dynamic bodies drive their node: after each step the node's world position (x, y; z is kept) and
// z rotation are set from the body. Kinematic and static bodies follow their node: a node moved by
// code, a tween or a parent is where the body is at the next step (a teleport, for every type).
// Changing bodyType or the other fields takes effect at once, so "make it dynamic, then add an
// impulse" works in one go.
class Rigidbody2D : public Component {
public:
    ~Rigidbody2D() override;

    RigidbodyType2D bodyType = RigidbodyType2D::Dynamic;
    float mass = 1;            // kilograms, unless useAutoMass
    bool useAutoMass = false;  // mass from the colliders' areas and densities instead
    float gravityScale = 1;
    float drag = 0;  // linear damping
    float angularDrag = 0.05f;
    bool freezeRotation = false;
    bool simulated = true;  // off: no movement, no contacts, not found by queries

    // World units per second; degrees per second.
    Vec2 Velocity() const;
    void SetVelocity(Vec2 velocity);
    float AngularVelocity() const;
    void SetAngularVelocity(float degreesPerSecond);
    // Force: newtons over the next step. Impulse: an instant change of momentum (N·s). Only dynamic
    // bodies respond.
    void AddForce(Vec2 force, ForceMode2D mode = ForceMode2D::Force);
    void AddImpulse(Vec2 impulse) { AddForce(impulse, ForceMode2D::Impulse); }
    void AddTorque(float torque, ForceMode2D mode = ForceMode2D::Force);
    // The body's pose as the physics sees it.
    Vec2 Position() const;
    float Rotation() const;  // degrees
    // The mass in use (the field, or the colliders' when useAutoMass).
    float Mass() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class physics_detail::Simulation;
    friend class Collider;

    struct Applied {
        RigidbodyType2D bodyType = RigidbodyType2D::Dynamic;
        float mass = -1;
        bool useAutoMass = false;
        float gravityScale = 1;
        float drag = 0;
        float angularDrag = 0;
        bool freezeRotation = false;
        bool simulated = true;
        bool operator==(const Applied&) const = default;
    };
    void ApplySettings();
    void ApplyMass();
    void SyncFromNode();
    void WriteToNode();

    b2Body* body_ = nullptr;
    Applied applied_{};
    uint32_t syncedVersion_ = 0;
    bool parked_ = false;  // the node is beyond what Box2D can take
    Vec2 pendingVelocity_{};
    float pendingAngular_ = 0;
};

}  // namespace engine
