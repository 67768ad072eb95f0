#include "engine/physics/Collider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/Rigidbody2D.h"

namespace engine {

using physics_detail::FromB2;
using physics_detail::Placement;
using physics_detail::ShapeSet;
using physics_detail::Simulation;
using physics_detail::ToB2;

namespace {

// Below these, a recomputed placement is the same one (bodies writing back to their nodes round
// through the node's matrices, and rebuilding fixtures would throw away their contacts).
constexpr float kSameDistance = 1e-4f;
constexpr float kSameAngle = 1e-4f;

bool Near(Vec2 a, Vec2 b, float eps) {
    return std::fabs(a.x - b.x) <= eps && std::fabs(a.y - b.y) <= eps;
}

float NodeAngle(Node* n) {
    return n->EulerAngles().z * kDeg2Rad;
}

Rigidbody2D* NearestBody(Node* n) {
    for (; n; n = n->Parent())
        for (auto& c : n->Components())
            if (auto* rb = dynamic_cast<Rigidbody2D*>(c.get()); rb && rb->IsActiveAndEnabled()) return rb;
    return nullptr;
}

}  // namespace

Collider::Collider() = default;

Collider::~Collider() {
    if (registered_)
        Simulation::RemoveCollider(this, false);
    else
        DestroyAll();
}

void Collider::OnEnable() {
    Simulation::AddCollider(this);
}

void Collider::OnDisable() {
    Simulation::RemoveCollider(this, true);
}

Node* Collider::BodyNode() const {
    return attached_ ? attached_->GetNode() : GetNode();
}

b2Body* Collider::Body() const {
    return attached_ ? attached_->body_ : ownBody_;
}

Collider::Settings Collider::CurrentSettings() const {
    Settings s;
    Geometry(s.geometry);
    s.offset = offset;
    s.isTrigger = isTrigger;
    s.density = density;
    s.friction = friction;
    s.bounciness = bounciness;
    return s;
}

Placement Collider::ComputePlacement() {
    Node* n = GetNode();
    Vec3 scale = n->LossyScale();
    Placement p;
    p.scale = {scale.x, scale.y};
    // A collider on its body's own node (or on its own static body) sits at the body's origin.
    if (!attached_ || attached_->GetNode() == n) return p;
    const b2Transform& xf = attached_->body_->GetTransform();
    const Affine& m = n->WorldMatrix();
    p.position = FromB2(b2MulT(xf, b2Vec2(m.tx, m.ty)));
    p.angle = NodeAngle(n) - xf.q.GetAngle();
    return p;
}

bool Collider::UsableGeometry() {
    using physics_detail::Usable;
    Node* n = GetNode();
    Settings s = CurrentSettings();
    bool usable = Usable(n->WorldMatrix()) && Usable(NodeAngle(n)) && Usable(s.offset) &&
                  std::all_of(s.geometry.begin(), s.geometry.end(), [](float v) { return Usable(v); });
    if (usable) {
        reportedUnusable_ = false;
        return true;
    }
    if (!reportedUnusable_)
        Log::Error(
            "Collider of '{}' is left out of the physics: its position, scale or size is not a usable "
            "number",
            n->Path());
    reportedUnusable_ = true;
    return false;
}

void Collider::Sync(bool reattach, bool layers) {
    if (!registered_) return;
    Node* n = GetNode();
    // Every query syncs every collider, so the common case (nothing about this one changed since it
    // was built) must cost a few comparisons.
    if (!reattach && partCount_ > 0 && n->TransformVersion() == syncedVersion_ &&
        (!layers || (n->Layer() == builtLayer_ && Simulation::MatrixVersion() == builtMatrix_)) &&
        CurrentSettings() == built_)
        return;
    if (!UsableGeometry()) {
        DestroyAll();
        syncedVersion_ = n->TransformVersion() - 1;  // looked at again after the next change
        return;
    }
    bool moved = n->TransformVersion() != syncedVersion_;
    // A body on the collider's own node stays the nearest while no body comes or goes (reattach):
    // a walking pet skips the search up its parents.
    bool ownNodeBody = attached_ && attached_->GetNode() == n && !reattach;
    if ((moved || reattach) && !ownNodeBody) {
        Rigidbody2D* rb = NearestBody(n);
        if (rb != attached_) {
            DestroyAll();
            attached_ = rb;
        }
    }
    if (!attached_ && !ownBody_) {
        b2BodyDef def;
        def.type = b2_staticBody;
        const Affine& m = n->WorldMatrix();
        def.position = {m.tx, m.ty};
        def.angle = NodeAngle(n);
        ownBody_ = Simulation::World().CreateBody(&def);
        moved = true;
    } else if (ownBody_ && moved) {
        const Affine& m = n->WorldMatrix();
        b2Vec2 p{m.tx, m.ty};
        float a = NodeAngle(n);
        const b2Transform& xf = ownBody_->GetTransform();
        if (!Near(FromB2(xf.p), FromB2(p), 1e-6f) || std::fabs(xf.q.GetAngle() - a) > 1e-6f) {
            ownBody_->SetTransform(p, a);
            Simulation::WakeTouching(ownBody_);
        }
    }

    Settings now = CurrentSettings();
    bool rebuild = partCount_ == 0 || !(now == built_);
    Placement placement;
    if (rebuild || moved) {
        placement = ComputePlacement();
        if (!Near(placement.position, builtPosition_, kSameDistance) ||
            std::fabs(placement.angle - builtAngle_) > kSameAngle ||
            !Near(placement.scale, builtScale_, 1e-5f))
            rebuild = true;
    }
    if (rebuild) {
        Rebuild(placement);
    } else {
        if (n->Layer() != builtLayer_ || Simulation::MatrixVersion() != builtMatrix_) {
            // Box2D's own filter bits are 16 wide, so layers are matched by the world's contact filter;
            // existing contacts only need to be looked at again.
            builtLayer_ = n->Layer();
            builtMatrix_ = Simulation::MatrixVersion();
            for (b2Fixture* f : fixtures_)
                if (f) f->Refilter();
            Simulation::PlacePairProxies(this);
        }
        if (moved) Simulation::MoveParts(this);
    }
    n->WorldMatrix();  // clean, so the next change bumps the version again
    syncedVersion_ = n->TransformVersion();
}

void Collider::Rebuild(const Placement& placement) {
    DestroyParts();
    b2Body* body = Body();
    if (!body) return;
    if (!shapes_) shapes_ = std::make_unique<ShapeSet>();
    ShapeSet& set = *shapes_;
    set = ShapeSet{};
    MakeShapes(placement, set);
    Node* n = GetNode();
    builtLayer_ = n->Layer();
    builtMatrix_ = Simulation::MatrixVersion();
    // Triggers add no mass and make no Box2D fixtures; the others share the mass by area unless the
    // body sets its own.
    if (!isTrigger)
        for (int i = 0; i < set.count; ++i) {
            b2FixtureDef def;
            def.shape = set.shapes[i];
            def.density = physics_detail::Usable(density) ? std::max(density, 0.f) : 0.f;
            def.friction = physics_detail::Usable(friction) ? std::max(friction, 0.f) : 0.f;
            def.restitution = physics_detail::Usable(bounciness) ? std::max(bounciness, 0.f) : 0.f;
            def.userData.pointer = reinterpret_cast<uintptr_t>(this);
            fixtures_[static_cast<size_t>(i)] = body->CreateFixture(&def);
        }
    partCount_ = set.count;
    Simulation::AddParts(this);
    built_ = CurrentSettings();
    builtPosition_ = placement.position;
    builtAngle_ = placement.angle;
    builtScale_ = placement.scale;
    if (attached_) attached_->ApplyMass();
}

void Collider::DestroyParts() {
    Simulation::RemoveParts(this);
    b2Body* body = Body();
    for (b2Fixture* f : fixtures_)
        if (f && body) body->DestroyFixture(f);
    fixtures_ = {};
    partCount_ = 0;
}

void Collider::DestroyAll() {
    bool hadFixtures = partCount_ > 0;
    DestroyParts();
    if (ownBody_) Simulation::World().DestroyBody(ownBody_);
    ownBody_ = nullptr;
    if (attached_ && hadFixtures) attached_->ApplyMass();
    attached_ = nullptr;
    builtLayer_ = -1;
}

bool Collider::OverlapPoint(Vec2 point) {
    if (attached_) attached_->SyncFromNode();
    Sync(false);
    b2Body* body = Body();
    if (!body || !body->IsEnabled()) return false;
    for (int i = 0; i < partCount_; ++i)
        if (shapes_->shapes[i]->TestPoint(body->GetTransform(), ToB2(point))) return true;
    return false;
}

bool Collider::OverlapsBox(Vec2 center, Vec2 size, float angle) {
    if (attached_) attached_->SyncFromNode();
    Sync(false);
    b2Body* body = Body();
    if (!body || !body->IsEnabled()) return false;
    physics_detail::BoxProbe probe(center, size, angle * kDeg2Rad);
    for (int i = 0; i < partCount_; ++i)
        if (probe.Overlaps(shapes_->shapes[i], body->GetTransform())) return true;
    return false;
}

Rect Collider::Bounds() {
    if (attached_) attached_->SyncFromNode();
    Sync(false);
    b2Body* body = Body();
    if (!body || partCount_ == 0) return {};
    b2AABB all;
    shapes_->shapes[0]->ComputeAABB(&all, body->GetTransform(), 0);
    for (int i = 1; i < partCount_; ++i) {
        b2AABB box;
        shapes_->shapes[i]->ComputeAABB(&box, body->GetTransform(), 0);
        all.Combine(box);
    }
    return Rect::MinMax(FromB2(all.lowerBound), FromB2(all.upperBound));
}

}  // namespace engine
