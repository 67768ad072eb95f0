/*
 * Turns each node shortcut into a TweenManager tweener whose value object drives one property of
 * the node. Every function ends up in Make, directly or through an overload, passing its own name
 * for the warning and a lambda that builds the value. Make checks the node before it runs the
 * lambda, so nothing is built for a null node. Moves, scales, rotations, paths and jumps start
 * with DOTween::defaultEase, while shakes and punches pass Linear.
 */
#include "engine/tween/NodeTweens.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/tween/DOTween.h"
#include "engine/tween/TweenValue.h"

namespace engine {
namespace {

// Takes a callable instead of a finished value so that the null check comes first. The callers'
// lambdas capture by reference, which holds because makeValue runs before Make returns; storing it
// for later would leave those references dangling.
template <typename MakeValue>
Tween Make(const char* what, Node* node, float duration, MakeValue&& makeValue, Ease ease) {
    if (!node) {
        Log::Warning("{}: no node to tween", what);
        return {};
    }
    // The node goes in as the tween's target, which is how DOTween::Kill(node) finds it. No
    // TweenOwner is asked for, unlike in DOTween::To.
    return Tween(TweenManager::CreateTweener(makeValue(), duration, node, ease));
}

template <typename MakeValue>
Tween Make(const char* what, Node* node, float duration, MakeValue&& makeValue) {
    // Reads defaultEase on each call, so a change to it applies to tweens made afterwards.
    return Make(what, node, duration, std::forward<MakeValue>(makeValue), DOTween::defaultEase);
}

}  // namespace

Tween DOMove(Node* node, Vec3 endValue, float duration) {
    return Make("DOMove", node, duration,
                [&] { return MakeNodeValue(node, NodeProperty::Position, endValue); });
}
Tween DOMoveX(Node* node, float endValue, float duration) {
    return Make("DOMoveX", node, duration,
                [&] { return MakeNodeAxisValue(node, NodeProperty::Position, 0, endValue); });
}
Tween DOMoveY(Node* node, float endValue, float duration) {
    return Make("DOMoveY", node, duration,
                [&] { return MakeNodeAxisValue(node, NodeProperty::Position, 1, endValue); });
}
Tween DOLocalMove(Node* node, Vec3 endValue, float duration) {
    return Make("DOLocalMove", node, duration,
                [&] { return MakeNodeValue(node, NodeProperty::LocalPosition, endValue); });
}
Tween DOLocalMoveX(Node* node, float endValue, float duration) {
    return Make("DOLocalMoveX", node, duration,
                [&] { return MakeNodeAxisValue(node, NodeProperty::LocalPosition, 0, endValue); });
}
Tween DOLocalMoveY(Node* node, float endValue, float duration) {
    return Make("DOLocalMoveY", node, duration,
                [&] { return MakeNodeAxisValue(node, NodeProperty::LocalPosition, 1, endValue); });
}

Tween DOScale(Node* node, Vec3 endValue, float duration) {
    return Make("DOScale", node, duration,
                [&] { return MakeNodeValue(node, NodeProperty::LocalScale, endValue); });
}
Tween DOScale(Node* node, float endValue, float duration) {
    // One factor is spread over all three axes, z included. The Vec3 argument selects the other
    // overload, so this does not call itself.
    return DOScale(node, Vec3{endValue, endValue, endValue}, duration);
}
Tween DOScaleX(Node* node, float endValue, float duration) {
    return Make("DOScaleX", node, duration,
                [&] { return MakeNodeAxisValue(node, NodeProperty::LocalScale, 0, endValue); });
}
Tween DOScaleY(Node* node, float endValue, float duration) {
    return Make("DOScaleY", node, duration,
                [&] { return MakeNodeAxisValue(node, NodeProperty::LocalScale, 1, endValue); });
}

Tween DORotate(Node* node, Vec3 endValue, float duration, RotateMode mode) {
    // The bool tells DORotate (true) from DOLocalRotate (false). The path and jump factories take
    // the same flag in the same position, so swapping it silently changes the space the end value
    // is read in.
    return Make("DORotate", node, duration, [&] { return MakeRotationValue(node, true, endValue, mode); });
}
Tween DOLocalRotate(Node* node, Vec3 endValue, float duration, RotateMode mode) {
    return Make("DOLocalRotate", node, duration,
                [&] { return MakeRotationValue(node, false, endValue, mode); });
}

Tween DOPath(Node* node, std::vector<Vec3> waypoints, float duration, PathType type, int resolution) {
    return Make("DOPath", node, duration,
                [&] { return MakePathValue(node, true, std::move(waypoints), type, resolution); });
}
Tween DOLocalPath(Node* node, std::vector<Vec3> waypoints, float duration, PathType type, int resolution) {
    return Make("DOLocalPath", node, duration,
                [&] { return MakePathValue(node, false, std::move(waypoints), type, resolution); });
}

Tween DOJump(Node* node, Vec3 endValue, float jumpPower, int numJumps, float duration) {
    // jumpPower and numJumps are passed on unchecked, so any limits on them have to be applied by
    // MakeJumpValue or the caller.
    return Make("DOJump", node, duration,
                [&] { return MakeJumpValue(node, true, endValue, jumpPower, numJumps); });
}
Tween DOLocalJump(Node* node, Vec3 endValue, float jumpPower, int numJumps, float duration) {
    return Make("DOLocalJump", node, duration,
                [&] { return MakeJumpValue(node, false, endValue, jumpPower, numJumps); });
}

// Shakes and punches carry their own timing in their offsets, so a curving ease would only bunch them up.
Tween DOShakeRotation(Node* node, float duration, Vec3 strength, int vibrato, float randomness,
                      bool fadeOut) {
    // The same duration goes to the tweener and to ShakeOffsets, so the offsets are laid out for
    // the length the tween is created with. Keep the two equal.
    return Make(
        "DOShakeRotation", node, duration,
        [&] {
            // The offsets are drawn inside the lambda, so a null node uses up no random numbers
            // and a seeded run keeps its sequence. The rotation goes through MakeOffsetValue
            // rather than MakeRotationValue, so no RotateMode applies.
            return MakeOffsetValue(node, NodeProperty::LocalRotation,
                                   ShakeOffsets(duration, strength, vibrato, randomness, fadeOut));
        },
        Ease::Linear);
}
Tween DOShakeRotation(Node* node, float duration, float strength, int vibrato, float randomness,
                      bool fadeOut) {
    // A single strength shakes all three axes alike: 90 becomes (90, 90, 90).
    return DOShakeRotation(node, duration, Vec3{strength, strength, strength}, vibrato, randomness, fadeOut);
}
Tween DOShakePosition(Node* node, float duration, Vec3 strength, int vibrato, float randomness,
                      bool fadeOut) {
    return Make(
        "DOShakePosition", node, duration,
        [&] {
            return MakeOffsetValue(node, NodeProperty::LocalPosition,
                                   ShakeOffsets(duration, strength, vibrato, randomness, fadeOut));
        },
        Ease::Linear);
}
Tween DOShakeScale(Node* node, float duration, Vec3 strength, int vibrato, float randomness, bool fadeOut) {
    return Make(
        "DOShakeScale", node, duration,
        [&] {
            // Strength here is an offset to the scale, not a factor: 0.5 on a node at scale 2
            // means up to 0.5 around 2, not half of it.
            return MakeOffsetValue(node, NodeProperty::LocalScale,
                                   ShakeOffsets(duration, strength, vibrato, randomness, fadeOut));
        },
        Ease::Linear);
}

Tween DOPunchScale(Node* node, Vec3 punch, float duration, int vibrato, float elasticity) {
    return Make(
        "DOPunchScale", node, duration,
        [&] {
            // PunchOffsets takes the duration before the punch, the reverse of this function's own
            // order. Unlike the shakes, it is given no randomness setting.
            return MakeOffsetValue(node, NodeProperty::LocalScale,
                                   PunchOffsets(duration, punch, vibrato, elasticity));
        },
        Ease::Linear);
}
Tween DOPunchPosition(Node* node, Vec3 punch, float duration, int vibrato, float elasticity) {
    return Make(
        "DOPunchPosition", node, duration,
        [&] {
            // Offsets the local position, so the punch vector is read in the parent's space.
            return MakeOffsetValue(node, NodeProperty::LocalPosition,
                                   PunchOffsets(duration, punch, vibrato, elasticity));
        },
        Ease::Linear);
}
Tween DOPunchRotation(Node* node, Vec3 punch, float duration, int vibrato, float elasticity) {
    return Make(
        "DOPunchRotation", node, duration,
        [&] {
            return MakeOffsetValue(node, NodeProperty::LocalRotation,
                                   PunchOffsets(duration, punch, vibrato, elasticity));
        },
        Ease::Linear);
}

}  // namespace engine
