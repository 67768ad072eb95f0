#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/tween/Ease.h"
#include "engine/tween/TweenTypes.h"

namespace engine {

class AnimationCurve;
class Node;
class Object;
class TweenValue;

// Owns every tween and sequence and advances them once per frame, after Update: game-time tweens on
// Time::deltaTime (time scale 0 freezes them), real-time ones on Time::unscaledDeltaTime. It installs its
// frame hook itself the first time a tween is made. Handles (Tween, Sequence) and the DOTween front end
// reach records by id; every call with the id of a dead tween does nothing.
class TweenManager {
public:
    // Advances every playing tween by one frame. The frame hook calls this with Time's deltas.
    static void Update(float deltaTime, float unscaledDeltaTime);
    // Drops every tween at once, without callbacks: for tests and shutdown, when the objects the
    // callbacks would touch may be gone already.
    static void KillAll();
    // Live top-level tweens and sequences (tweens inside a sequence are part of it).
    static int Count();
    // Live tweens whose owner or target has been destroyed and that no frame will sweep, being paused
    // or complete: animations left behind on a destroyed node.
    static int Orphans();
    static void Install();

    static TweenId CreateTweener(std::unique_ptr<TweenValue> value, float duration, const void* target,
                                 Ease ease);
    static TweenId CreateSequence();

    static bool IsActive(TweenId id);
    static bool IsPlaying(TweenId id);
    static bool IsComplete(TweenId id);
    static float Elapsed(TweenId id, bool includeLoops);
    static float Duration(TweenId id, bool includeLoops);
    static int CompletedLoops(TweenId id);
    static int Loops(TweenId id);

    static void SetEase(TweenId id, Ease ease, const EaseParams& params);
    static void SetEase(TweenId id, std::function<float(float)> curve);
    static void SetEase(TweenId id, const AnimationCurve& curve);
    static void SetDelay(TweenId id, float seconds);
    static void SetLoops(TweenId id, int loops, LoopType type);
    static void SetAutoKill(TweenId id, bool autoKill);
    static void SetUpdate(TweenId id, bool ignoreTimeScale);
    static void SetTarget(TweenId id, const void* target);
    static void SetId(TweenId id, std::string tag);
    // The node or component the tween dies with (null: none).
    static void SetOwner(TweenId id, const Object* owner);
    static void SetRelative(TweenId id, bool relative);
    static void From(TweenId id, bool relative);
    static void SetCallback(TweenId id, TweenEvent event, TweenCallback callback);

    static void Play(TweenId id);
    static void Pause(TweenId id);
    static void Restart(TweenId id);
    static void Rewind(TweenId id);
    static void Complete(TweenId id);
    static void Kill(TweenId id, bool complete);

    static void Add(TweenId sequence, SequencePlacement placement, float atPosition, TweenId tween);
    static void AddCallback(TweenId sequence, SequencePlacement placement, float atPosition,
                            TweenCallback callback);
    static void AddInterval(TweenId sequence, SequencePlacement placement, float seconds);

    // Applies a control to every live top-level tween the selector picks; returns how many it reached
    // (for the Count controls, how many matched).
    static int Control(const TweenSelector& selector, TweenControl control);
};

using Tweens = TweenManager;

}  // namespace engine
