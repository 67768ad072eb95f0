#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/tween/TweenTypes.h"

namespace engine {

class Node;
class Object;

// What a tween animates. It reads its start the first time the tween plays (after any delay), so a
// tween queued behind another in a sequence starts from wherever the first one left off.
class TweenValue {
public:
    virtual ~TweenValue() = default;
    // False once the object it animates is gone; the tween then dies quietly.
    virtual bool Alive() const { return true; }
    // The node it writes to, if any: its tween stays quiet from the moment the node is to be destroyed.
    virtual const Object* Host() const { return nullptr; }
    virtual void Capture(bool relative) = 0;
    // Writes the value at eased progress t (Back and Elastic leave [0, 1]) after `cycle` incremental loops.
    virtual void Apply(float t, int cycle) = 0;
    // Turns the tween around so it plays from its end value to the current one, and shows the end value
    // at once. False for kinds that have no such form.
    virtual bool MakeFrom(bool /*relative*/) { return false; }

    bool captured = false;
};

// The node transform a value drives. World position and rotation go through the parent chain.
enum class NodeProperty : uint8_t { LocalPosition, Position, LocalScale, LocalRotation, Rotation };

std::unique_ptr<TweenValue> MakeFloatValue(std::function<float()> getter, std::function<void(float)> setter,
                                           float endValue);
std::unique_ptr<TweenValue> MakeVec3Value(std::function<Vec3()> getter, std::function<void(Vec3)> setter,
                                          Vec3 endValue);
std::unique_ptr<TweenValue> MakeColorValue(std::function<Color()> getter, std::function<void(Color)> setter,
                                           Color endValue);
std::unique_ptr<TweenValue> MakeNodeValue(Node* node, NodeProperty property, Vec3 endValue);
// One axis (0 x, 1 y, 2 z) only; the other axes stay free for other tweens.
std::unique_ptr<TweenValue> MakeNodeAxisValue(Node* node, NodeProperty property, int axis, float endValue);
std::unique_ptr<TweenValue> MakeRotationValue(Node* node, bool world, Vec3 endValue, RotateMode mode);
// Moves through the waypoints at an even speed; the node's position when the tween starts is the first
// point. `resolution` is the number of samples per Catmull-Rom segment.
std::unique_ptr<TweenValue> MakePathValue(Node* node, bool world, std::vector<Vec3> waypoints, PathType type,
                                          int resolution);
std::unique_ptr<TweenValue> MakeJumpValue(Node* node, bool world, Vec3 endValue, float jumpPower,
                                          int numJumps);
// Passes through start + each offset in turn, easing between neighbours; shakes and punches.
std::unique_ptr<TweenValue> MakeOffsetValue(Node* node, NodeProperty property, std::vector<Vec3> offsets);

// Offsets for a shake: about vibrato swings per second, each flipping side, weakening towards the end
// when fadeOut is set. Randomness (0-180) varies their size and side, drawn from engine::Random.
std::vector<Vec3> ShakeOffsets(float duration, Vec3 strength, int vibrato, float randomness, bool fadeOut);
// Offsets for a punch: out towards `punch`, back past the start by `elasticity`, dying away.
std::vector<Vec3> PunchOffsets(float duration, Vec3 punch, int vibrato, float elasticity);

}  // namespace engine
