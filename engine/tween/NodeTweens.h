#pragma once
#include <vector>

#include "engine/core/Math.h"
#include "engine/tween/Tween.h"

namespace engine {

class Node;

// Tweens of a node's transform. Each targets its node (so DOTween::Kill(node) reaches it) and dies
// quietly, callbacks and all, once the node is destroyed. A null node gives an inert handle and a warning.

Tween DOMove(Node* node, Vec3 endValue, float duration);
Tween DOMoveX(Node* node, float endValue, float duration);
Tween DOMoveY(Node* node, float endValue, float duration);
Tween DOLocalMove(Node* node, Vec3 endValue, float duration);
Tween DOLocalMoveX(Node* node, float endValue, float duration);
Tween DOLocalMoveY(Node* node, float endValue, float duration);

Tween DOScale(Node* node, Vec3 endValue, float duration);
Tween DOScale(Node* node, float endValue, float duration);
Tween DOScaleX(Node* node, float endValue, float duration);
Tween DOScaleY(Node* node, float endValue, float duration);

// Angles in degrees, see RotateMode.
Tween DORotate(Node* node, Vec3 endValue, float duration, RotateMode mode = RotateMode::Fast);
Tween DOLocalRotate(Node* node, Vec3 endValue, float duration, RotateMode mode = RotateMode::Fast);

// Through the waypoints from wherever the node is when the tween starts, at an even speed.
Tween DOPath(Node* node, std::vector<Vec3> waypoints, float duration, PathType type = PathType::Linear,
             int resolution = 10);
Tween DOLocalPath(Node* node, std::vector<Vec3> waypoints, float duration, PathType type = PathType::Linear,
                  int resolution = 10);

// Hops to endValue: numJumps arcs, each jumpPower high (on y).
Tween DOJump(Node* node, Vec3 endValue, float jumpPower, int numJumps, float duration);
Tween DOLocalJump(Node* node, Vec3 endValue, float jumpPower, int numJumps, float duration);

// Shakes around the value the node has when they start and end back on it. Random draws come from
// engine::Random when the tween is made, so a seeded run shakes the same way.
Tween DOShakeRotation(Node* node, float duration, Vec3 strength, int vibrato = 10, float randomness = 90,
                      bool fadeOut = true);
Tween DOShakeRotation(Node* node, float duration, float strength = 90, int vibrato = 10,
                      float randomness = 90, bool fadeOut = true);
Tween DOShakePosition(Node* node, float duration, Vec3 strength, int vibrato = 10, float randomness = 90,
                      bool fadeOut = true);
Tween DOShakeScale(Node* node, float duration, Vec3 strength, int vibrato = 10, float randomness = 90,
                   bool fadeOut = true);

// A punch out towards `punch` and back, springing past the start by `elasticity` (0-1).
Tween DOPunchScale(Node* node, Vec3 punch, float duration, int vibrato = 10, float elasticity = 1);
Tween DOPunchPosition(Node* node, Vec3 punch, float duration, int vibrato = 10, float elasticity = 1);
Tween DOPunchRotation(Node* node, Vec3 punch, float duration, int vibrato = 10, float elasticity = 1);

}  // namespace engine
