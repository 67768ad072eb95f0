/*
 * Keeps a Box2D body in agreement with its node and with the component's public fields. Enabling
 * builds the body from both; after that, field edits are found by comparing them with the values
 * last applied, and poses travel node to body before a step and body to node after it. The stored
 * transform version tells a node moved by other code from one this class has just read or written.
 * While there is no body, velocities wait in pending members. Angles are degrees outside and
 * radians inside Box2D.
 */
#include "engine/physics/Rigidbody2D.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Node.h"
#include "engine/physics/PhysicsInternal.h"

namespace engine {

using physics_detail::FromB2;
using physics_detail::Simulation;
using physics_detail::ToB2;
using physics_detail::Usable;

namespace {

// The angle needs its own check: a rotation of 1e7 degrees still has a sine and cosine within 1,
// so the matrix alone would pass.
bool UsablePlacement(Node* n) {
    return physics_detail::Usable(n->WorldMatrix()) && Usable(n->EulerAngles().z);
}

// A template setting Box2D cannot take falls back to its default.
float Setting(float v, float fallback) {
    // Negative numbers pass through, which is why the damping callers also clamp: a drag of -2
    // ends as 0.
    return Usable(v) ? v : fallback;
}

b2BodyType ToB2Type(RigidbodyType2D t) {
    switch (t) {
        case RigidbodyType2D::Kinematic:
            return b2_kinematicBody;
        case RigidbodyType2D::Static:
            return b2_staticBody;
        case RigidbodyType2D::Dynamic:
            break;
    }
    // Dynamic breaks out to here, and so would a value outside the enum.
    return b2_dynamicBody;
}

}  // namespace

Rigidbody2D::~Rigidbody2D() {
    // Covers destruction while a body still exists; there is no later enable to save velocities
    // for.
    if (body_) Simulation::RemoveBody(this);
}

void Rigidbody2D::OnEnable() {
    Node* n = GetNode();
    const Affine& m = n->WorldMatrix();
    b2BodyDef def;
    def.type = ToB2Type(bodyType);
    // A body whose node is out of Box2D's range waits, switched off, until the node comes back.
    parked_ = !UsablePlacement(n);
    if (!parked_) {
        def.position = {m.tx, m.ty};
        def.angle = n->EulerAngles().z * kDeg2Rad;
    }
    // These hold what OnDisable saved or what the setters stored while there was no body, so
    // motion resumes on enabling.
    if (Usable(pendingVelocity_)) def.linearVelocity = ToB2(pendingVelocity_);
    if (Usable(pendingAngular_)) def.angularVelocity = pendingAngular_ * kDeg2Rad;
    def.gravityScale = Setting(gravityScale, 1);
    def.linearDamping = std::max(Setting(drag, 0), 0.f);
    def.angularDamping = std::max(Setting(angularDrag, 0), 0.f);
    def.fixedRotation = freezeRotation;
    def.enabled = simulated && !parked_;
    body_ = Simulation::World().CreateBody(&def);
    // Records the raw fields, not the corrected values given to Box2D, because ApplySettings
    // compares against the raw fields.
    applied_ = {bodyType, mass, useAutoMass, gravityScale, drag, angularDrag, freezeRotation, simulated};
    ApplyMass();
    // WorldMatrix was read above, so the transform is clean and the next move changes this
    // version. A parked body records it too, since only a move can bring its node back in range.
    syncedVersion_ = n->TransformVersion();
    Simulation::AddBody(this);
}

void Rigidbody2D::OnDisable() {
    if (!body_) return;
    // Both getters read the live body, so they must run before it is removed.
    pendingVelocity_ = Velocity();
    pendingAngular_ = AngularVelocity();
    Simulation::RemoveBody(this);
}

void Rigidbody2D::ApplySettings() {
    if (!body_) return;
    const Applied before = applied_;
    bool massChanged = false;
    if (bodyType != applied_.bodyType) {
        applied_.bodyType = bodyType;
        body_->SetType(ToB2Type(bodyType));
        // Box2D recomputes mass from the fixtures when the type or fixed rotation changes, which
        // would lose the mass field without a new ApplyMass.
        massChanged = true;
    }
    if (gravityScale != applied_.gravityScale) {
        applied_.gravityScale = gravityScale;
        body_->SetGravityScale(Setting(gravityScale, 1));
    }
    if (drag != applied_.drag) {
        applied_.drag = drag;
        body_->SetLinearDamping(std::max(Setting(drag, 0), 0.f));
    }
    if (angularDrag != applied_.angularDrag) {
        applied_.angularDrag = angularDrag;
        body_->SetAngularDamping(std::max(Setting(angularDrag, 0), 0.f));
    }
    if (freezeRotation != applied_.freezeRotation) {
        applied_.freezeRotation = freezeRotation;
        body_->SetFixedRotation(freezeRotation);
        massChanged = true;
    }
    if (simulated != applied_.simulated) {
        applied_.simulated = simulated;
        // Being parked overrides the field, so switching simulated on cannot enable a body whose
        // node is out of range.
        body_->SetEnabled(simulated && !parked_);
    }
    if (mass != applied_.mass || useAutoMass != applied_.useAutoMass) massChanged = true;
    if (massChanged) ApplyMass();
    // Must follow ApplyMass, which is what records the mass fields in applied_; earlier, a mass
    // change alone would go unnoticed here.
    if (!(before == applied_)) Simulation::WakeTouching(body_);
}

void Rigidbody2D::ApplyMass() {
    if (!body_) return;
    applied_.mass = mass;
    applied_.useAutoMass = useAutoMass;
    // Starts again from the colliders' own mass, so repeated calls do not scale an already scaled
    // result.
    body_->ResetMassData();
    if (body_->GetType() != b2_dynamicBody || useAutoMass) return;
    // Keep the colliders' centre and spread of mass, scaled to the mass asked for.
    b2MassData md;
    body_->GetMassData(&md);
    float want = std::max(Setting(mass, 1), 1e-4f);
    if (md.mass > 0) {
        // Inertia grows in proportion to mass: colliders weighing 4 with inertia 2, asked to weigh
        // 1, get 0.5.
        md.I *= want / md.mass;
    } else {
        // Without collider mass there is no spread to scale; zero inertia means torque will not
        // turn the body.
        md.center = {0, 0};
        md.I = 0;
    }
    md.mass = want;
    body_->SetMassData(&md);
}

void Rigidbody2D::SyncFromNode() {
    if (!body_) return;
    // Comes before the version check so that field edits reach the body even when the node has not
    // moved.
    ApplySettings();
    Node* n = GetNode();
    if (n->TransformVersion() == syncedVersion_) return;
    // True only when the node has just left or re-entered the usable range.
    if (parked_ != !UsablePlacement(n)) {
        parked_ = !parked_;
        body_->SetEnabled(simulated && !parked_);
    }
    // The version stays unrecorded, so the placement is tested again at the next sync.
    if (parked_) return;
    const Affine& m = n->WorldMatrix();
    b2Vec2 p{m.tx, m.ty};
    float a = n->EulerAngles().z * kDeg2Rad;
    const b2Transform& xf = body_->GetTransform();
    // Tiny differences are rounding from the conversions; teleporting for them would wake resting
    // bodies for nothing.
    if (std::fabs(xf.p.x - p.x) > 1e-6f || std::fabs(xf.p.y - p.y) > 1e-6f ||
        std::fabs(body_->GetAngle() - a) > 1e-6f) {
        body_->SetTransform(p, a);
        Simulation::WakeTouching(body_);
    }
    syncedVersion_ = n->TransformVersion();
}

void Rigidbody2D::WriteToNode() {
    // Kinematic bodies are written back too, since their velocity moves them during a step. Parked
    // and unsimulated bodies are not enabled, so they leave the node alone.
    if (!body_ || !body_->IsEnabled() || body_->GetType() == b2_staticBody) return;
    Node* n = GetNode();
    b2Vec2 p = body_->GetPosition();
    Vec3 pos = n->Position();
    if (std::fabs(pos.x - p.x) > 1e-6f || std::fabs(pos.y - p.y) > 1e-6f) n->SetPosition({p.x, p.y, pos.z});
    float deg = body_->GetAngle() * kRad2Deg;
    Vec3 rot = n->EulerAngles();
    if (std::fabs(rot.z - deg) > 1e-4f) n->SetEulerAngles({rot.x, rot.y, deg});
    n->WorldMatrix();  // clean, so the next change by anyone else bumps the version
    syncedVersion_ = n->TransformVersion();
}

Vec2 Rigidbody2D::Velocity() const {
    return body_ ? FromB2(body_->GetLinearVelocity()) : pendingVelocity_;
}

void Rigidbody2D::SetVelocity(Vec2 velocity) {
    if (!Usable(velocity)) return;
    // Applied first because Box2D ignores velocity on a static body: one just switched to Dynamic
    // would otherwise lose it.
    ApplySettings();
    if (body_)
        body_->SetLinearVelocity(ToB2(velocity));
    else
        pendingVelocity_ = velocity;
}

float Rigidbody2D::AngularVelocity() const {
    return body_ ? body_->GetAngularVelocity() * kRad2Deg : pendingAngular_;
}

void Rigidbody2D::SetAngularVelocity(float degreesPerSecond) {
    if (!Usable(degreesPerSecond)) return;
    ApplySettings();
    if (body_)
        body_->SetAngularVelocity(degreesPerSecond * kDeg2Rad);
    else
        pendingAngular_ = degreesPerSecond;
}

void Rigidbody2D::AddForce(Vec2 force, ForceMode2D mode) {
    if (!Usable(force)) return;
    ApplySettings();
    // Unlike a velocity, a force given without a body is dropped, not kept for later.
    if (!body_) return;
    // An impulse changes velocity at once by impulse over mass: 6 on a 2 kg body adds 3 units per
    // second. The true argument wakes a sleeping body.
    if (mode == ForceMode2D::Impulse)
        body_->ApplyLinearImpulseToCenter(ToB2(force), true);
    else
        body_->ApplyForceToCenter(ToB2(force), true);
}

void Rigidbody2D::AddTorque(float torque, ForceMode2D mode) {
    if (!Usable(torque)) return;
    ApplySettings();
    if (!body_) return;
    if (mode == ForceMode2D::Impulse)
        body_->ApplyAngularImpulse(torque, true);
    else
        body_->ApplyTorque(torque, true);
}

Vec2 Rigidbody2D::Position() const {
    if (body_) return FromB2(body_->GetPosition());
    const Affine& m = GetNode()->WorldMatrix();
    return {m.tx, m.ty};
}

float Rigidbody2D::Rotation() const {
    return body_ ? body_->GetAngle() * kRad2Deg : GetNode()->EulerAngles().z;
}

float Rigidbody2D::Mass() const {
    // Other body types have no mass in Box2D, so they report the field.
    if (body_ && body_->GetType() == b2_dynamicBody) return body_->GetMass();
    return mass;
}

}  // namespace engine
