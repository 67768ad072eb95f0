#pragma once
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

// 2D physics on Box2D. Units are world units (the camera shows 10 of them top to bottom), seconds,
// kilograms and degrees. Bodies step at the engine's fixed 50 Hz, after every FixedUpdate of the
// step. See docs/physics.md for layers, query order and how nodes and bodies follow each other.
namespace engine {

class Collider;
class Node;

inline constexpr uint32_t kAllLayers = 0xffffffffu;

struct RaycastHit2D {
    Collider* collider = nullptr;
    Vec2 point{};
    Vec2 normal{};
    float distance = 0;
    float fraction = 0;
    explicit operator bool() const { return collider != nullptr; }
};

class Physics2D {
public:
    static constexpr int kLayerCount = 32;

    static Vec2 Gravity();
    static void SetGravity(Vec2 gravity);
    // Queries find trigger colliders too unless this is off.
    static bool QueriesHitTriggers();
    static void SetQueriesHitTriggers(bool hit);

    // Named layers 0..31. Layer 0 is "Default"; unnamed layers read as "".
    static void SetLayerName(int layer, std::string name);
    static const std::string& LayerToName(int layer);
    // -1 when no layer has that name.
    static int NameToLayer(std::string_view name);
    // The mask of the named layers; an unknown name is logged and adds nothing.
    static uint32_t GetMask(std::initializer_list<std::string_view> names);

    // The collision matrix: colliders on layers a and b touch (collide, or raise trigger contacts)
    // unless the pair is ignored. Symmetric.
    static void IgnoreLayerCollision(int a, int b, bool ignore = true);
    static bool GetIgnoreLayerCollision(int a, int b);
    // Bit n set: colliders on `layer` touch colliders on layer n.
    static uint32_t GetLayerCollisionMask(int layer);
    static void SetLayerCollisionMask(int layer, uint32_t mask);

    // Every collider containing the point whose node's layer is in the mask, nearest the camera first
    // (smallest world z: the camera looks down +z), and among equal z the most recently enabled
    // first. Each collider appears once. The second form fills `out` (cleared first) and returns the
    // count, for callers that keep a buffer.
    static std::vector<Collider*> OverlapPointAll(Vec2 point, uint32_t layerMask = kAllLayers);
    static int OverlapPointAll(Vec2 point, uint32_t layerMask, std::vector<Collider*>& out);
    // The first of OverlapPointAll, or null.
    static Collider* OverlapPoint(Vec2 point, uint32_t layerMask = kAllLayers);
    // Every collider overlapping a box (centre, full size, rotation in degrees), in the same order.
    static int OverlapBoxAll(Vec2 center, Vec2 size, float angle, uint32_t layerMask,
                             std::vector<Collider*>& out);
    static Collider* OverlapBox(Vec2 center, Vec2 size, float angle = 0, uint32_t layerMask = kAllLayers);
    // The nearest collider a ray from `origin` along `direction` meets within `distance`. A zero
    // direction tests the origin alone (the first collider containing it, at distance 0).
    static RaycastHit2D Raycast(Vec2 origin, Vec2 direction,
                                float distance = std::numeric_limits<float>::infinity(),
                                uint32_t layerMask = kAllLayers);

    // Pushes every node's transform to its body and colliders (done before each step and each query).
    static void SyncTransforms();

    // While one lives, queries see the room as it stood at the first of them: the bodies and
    // colliders are synced once, not before every query. For a pass that asks many questions of a
    // room and does not reshape it on the way (the touch pass: a question a finger), so every answer
    // comes from the same picture. A collider or body removed meanwhile is gone from the answers at
    // once; one that moved, changed or came meanwhile is seen by the first query or step after the
    // last batch ends.
    class QueryBatch {
    public:
        QueryBatch();
        ~QueryBatch();
        QueryBatch(const QueryBatch&) = delete;
        QueryBatch& operator=(const QueryBatch&) = delete;
    };
    // One step of `seconds`: sync, simulate, write dynamic bodies back to their nodes, then deliver
    // trigger contacts. The Physics frame phase calls it with Time::fixedDeltaTime.
    static void Simulate(float seconds);

    // Live bodies and colliders, for tools and tests.
    static int BodyCount();
    static int ColliderCount();

    // Gravity, trigger queries, layer names and the collision matrix back to their defaults.
    static void ResetSettings();
};

}  // namespace engine
