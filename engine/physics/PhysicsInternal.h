#pragma once
// Shared by the physics sources only: Box2D stays out of the public headers.
#include <box2d/box2d.h>

#include <cmath>
#include <cstdint>

#include "engine/core/Math.h"

namespace engine {

class Collider;
class Rigidbody2D;

namespace physics_detail {

inline b2Vec2 ToB2(Vec2 v) {
    return {v.x, v.y};
}
inline Vec2 FromB2(const b2Vec2& v) {
    return {v.x, v.y};
}

// Shapes narrower than this would make Box2D build degenerate polygons.
inline constexpr float kMinExtent = 0.005f;

// Box2D asserts on numbers that are not finite, and its broad phase loses all precision far beyond any
// room; coordinates, sizes and speeds past this bound are kept out of it.
inline constexpr float kMaxMagnitude = 1e6f;
inline bool Usable(float v) {
    return std::fabs(v) <= kMaxMagnitude;  // false for NaN and the infinities too
}
inline bool Usable(Vec2 v) {
    return Usable(v.x) && Usable(v.y);
}
inline bool Usable(const Affine& m) {
    return Usable(m.a) && Usable(m.b) && Usable(m.c) && Usable(m.d) && Usable(m.tx) && Usable(m.ty);
}

// A box for overlap tests. Box2D pads polygons with a skin and counts shapes that merely touch as
// overlapping; the probe and the polygons it meets are tested without the skin, the probe a hair
// smaller, so that a box sharing an edge with a collider does not overlap it.
class BoxProbe {
public:
    BoxProbe(Vec2 center, Vec2 size, float angleRadians) {
        constexpr float kTouch = 1e-4f;
        box_.SetAsBox(std::fmax(std::fabs(size.x) * 0.5f - kTouch, kMinExtent),
                      std::fmax(std::fabs(size.y) * 0.5f - kTouch, kMinExtent), ToB2(center), angleRadians);
        box_.m_radius = 0;
        identity_.SetIdentity();
    }
    const b2PolygonShape& Shape() const { return box_; }
    bool Overlaps(const b2Shape* shape, const b2Transform& xf) const {
        if (shape->GetType() == b2Shape::e_polygon) {
            b2PolygonShape core = *static_cast<const b2PolygonShape*>(shape);
            core.m_radius = 0;
            return b2TestOverlap(&box_, 0, &core, 0, identity_, xf);
        }
        return b2TestOverlap(&box_, 0, shape, 0, identity_, xf);
    }

private:
    b2PolygonShape box_;
    b2Transform identity_;
};

// Where a collider's node sits in its body's frame, and how its node is scaled.
struct Placement {
    Vec2 position{};
    float angle = 0;  // radians
    Vec2 scale{1, 1};

    Vec2 Scaled(Vec2 local) const { return {local.x * scale.x, local.y * scale.y}; }
    // A point already in scaled units, into the body's frame.
    Vec2 ToBody(Vec2 scaled) const {
        float c = std::cos(angle), s = std::sin(angle);
        return {c * scaled.x - s * scaled.y + position.x, s * scaled.x + c * scaled.y + position.y};
    }
};

// Up to three Box2D shapes making one collider (a capsule is two circles and a box).
struct ShapeSet {
    static constexpr int kMax = 3;
    b2PolygonShape polygons[kMax];
    b2CircleShape circles[kMax];
    const b2Shape* shapes[kMax] = {};
    int count = 0;

    void AddBox(Vec2 center, Vec2 half, float angle) {
        if (count >= kMax) return;
        polygons[count].SetAsBox(std::fmax(half.x, kMinExtent), std::fmax(half.y, kMinExtent), ToB2(center),
                                 angle);
        shapes[count] = &polygons[count];
        count++;
    }
    void AddCircle(Vec2 center, float radius) {
        if (count >= kMax) return;
        circles[count].m_p = ToB2(center);
        circles[count].m_radius = std::fmax(radius, kMinExtent);
        shapes[count] = &circles[count];
        count++;
    }
};

// The world and its bookkeeping; friend of the body and collider classes.
class Simulation {
public:
    static b2World& World();
    static void AddBody(Rigidbody2D* body);
    static void RemoveBody(Rigidbody2D* body);
    static void AddCollider(Collider* collider);
    // `notify` delivers trigger exits for the pairs the collider was in (not from destructors).
    static void RemoveCollider(Collider* collider, bool notify);
    // Colliders look for their body again at the next sync (a body came or went).
    static void ReattachColliders();
    // Whether colliders on these layers touch, by the collision matrix; bumped on every change.
    static bool LayersTouch(int a, int b);
    static uint32_t MatrixVersion();
    static Collider* FromFixture(b2Fixture* fixture) {
        return reinterpret_cast<Collider*>(fixture->GetUserData().pointer);
    }
    // `step`: also layers and the collision matrix, which only the step's contacts need.
    static void SyncAll(bool step = false);
    // SyncAll, unless the open QueryBatch has synced already.
    static void SyncForQuery();
    static void Step(float seconds);
    // A collider's parts (its shapes on its body) in the query tree and the pair phase: added when
    // built, moved when their body or node moved, removed with them.
    static b2Body* PartBody(const Collider* collider);
    static const b2Shape* PartShape(const Collider* collider, int part);
    static void AddParts(Collider* collider);
    static void MoveParts(Collider* collider);
    static void RemoveParts(Collider* collider);
    // The parts join the phase that pairs triggers with their neighbours while their layer touches
    // any layer (leaving it otherwise), and look for neighbours again at the next step: called when
    // they are built and when their layer or the collision matrix changes.
    static void PlacePairProxies(Collider* collider);
    // Sleeping bodies touching this one (and the body itself when dynamic) wake: it moved or changed.
    static void WakeTouching(b2Body* body);

private:
    static void FindTriggerPairs();
};

}  // namespace physics_detail
}  // namespace engine
