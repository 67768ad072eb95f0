#pragma once
#include <functional>
#include <string>

#include "engine/core/Routine.h"
#include "engine/tween/AnimationCurve.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/TweenTypes.h"

namespace engine {

class Node;
class Object;

// What Tween and Sequence handles share. A handle is two numbers: copying it copies the reference, not
// the tween. Once the tween is killed (auto-kill after completing is the default) every call on the
// handle does nothing and the queries read as inactive. Setters chain and return the handle.
template <typename Self>
class TweenHandle {
public:
    TweenHandle() = default;
    explicit TweenHandle(TweenId id) : id_(id) {}
    TweenId Id() const { return id_; }

    bool IsActive() const { return TweenManager::IsActive(id_); }
    // Active, not paused and not yet complete (a delay still counts as playing).
    bool IsPlaying() const { return TweenManager::IsPlaying(id_); }
    bool IsComplete() const { return TweenManager::IsComplete(id_); }
    // Seconds played since the delay, over every loop or within the current one.
    float Elapsed(bool includeLoops = true) const { return TweenManager::Elapsed(id_, includeLoops); }
    // Length without the delay: all loops (infinity when endless) or one.
    float Duration(bool includeLoops = true) const { return TweenManager::Duration(id_, includeLoops); }
    int CompletedLoops() const { return TweenManager::CompletedLoops(id_); }
    int Loops() const { return TweenManager::Loops(id_); }

    Self SetEase(Ease ease) {
        return Set([&] { TweenManager::SetEase(id_, ease, {}); });
    }
    // Back's overshoot or Elastic's amplitude.
    Self SetEase(Ease ease, float overshootOrAmplitude) {
        EaseParams p;
        p.overshoot = p.amplitude = overshootOrAmplitude;
        return Set([&] { TweenManager::SetEase(id_, ease, p); });
    }
    Self SetEase(Ease ease, float amplitude, float period) {
        EaseParams p;
        p.amplitude = amplitude;
        p.period = period;
        return Set([&] { TweenManager::SetEase(id_, ease, p); });
    }
    Self SetEase(std::function<float(float)> curve) {
        return Set([&] { TweenManager::SetEase(id_, std::move(curve)); });
    }
    // The curve's keys span the tween: its first key's time is the start, its last key's the end.
    Self SetEase(const AnimationCurve& curve) {
        return Set([&] { TweenManager::SetEase(id_, curve); });
    }
    // Waits before the first loop only.
    Self SetDelay(float seconds) {
        return Set([&] { TweenManager::SetDelay(id_, seconds); });
    }
    // -1 loops forever.
    Self SetLoops(int loops, LoopType type = LoopType::Restart) {
        return Set([&] { TweenManager::SetLoops(id_, loops, type); });
    }
    // With auto-kill off a finished tween stays (complete, not playing) until restarted or killed.
    Self SetAutoKill(bool autoKill = true) {
        return Set([&] { TweenManager::SetAutoKill(id_, autoKill); });
    }
    // True: runs on real time, through pauses made with time scale 0.
    Self SetUpdate(bool ignoreTimeScale) {
        return Set([&] { TweenManager::SetUpdate(id_, ignoreTimeScale); });
    }
    // What DOTween::Kill(target) and friends match; node tweens target their node already.
    Self SetTarget(const void* target) {
        return Set([&] { TweenManager::SetTarget(id_, target); });
    }
    Self SetId(std::string id) {
        return Set([&] { TweenManager::SetId(id_, std::move(id)); });
    }
    // Belongs to this node or component as well: dies quietly with it, and from the moment it is to be
    // destroyed none of the tween's callbacks run. A node tween already belongs to its node.
    Self SetLink(const Object* owner) {
        return Set([&] { TweenManager::SetOwner(id_, owner); });
    }
    // Belongs to nobody any more (a node tween still stops with its node): for the rare tween that must
    // finish after whoever started it is gone.
    Self Detach() {
        return Set([&] { TweenManager::SetOwner(id_, nullptr); });
    }

    Self OnStart(TweenCallback cb) { return On(TweenEvent::Start, std::move(cb)); }
    Self OnUpdate(TweenCallback cb) { return On(TweenEvent::Update, std::move(cb)); }
    // After every loop, the last one included.
    Self OnStepComplete(TweenCallback cb) { return On(TweenEvent::StepComplete, std::move(cb)); }
    Self OnComplete(TweenCallback cb) { return On(TweenEvent::Complete, std::move(cb)); }
    Self OnKill(TweenCallback cb) { return On(TweenEvent::Kill, std::move(cb)); }

    Self Play() {
        return Set([&] { TweenManager::Play(id_); });
    }
    Self Pause() {
        return Set([&] { TweenManager::Pause(id_); });
    }
    // Back to the start (values and delay) and playing.
    Self Restart() {
        return Set([&] { TweenManager::Restart(id_); });
    }
    // Back to the start and paused.
    Self Rewind() {
        return Set([&] { TweenManager::Rewind(id_); });
    }
    // Jumps to the end values and fires OnComplete; then auto-kill applies as usual.
    void Complete() { TweenManager::Complete(id_); }
    // Stops the tween where it is (complete = true: at its end values, firing OnComplete), then OnKill.
    void Kill(bool complete = false) { TweenManager::Kill(id_, complete); }

    // For routines: co_await tween.WaitForCompletion(); resumes once the tween completes or dies.
    WaitUntil WaitForCompletion() const {
        TweenId id = id_;
        return WaitUntil{[id] { return !TweenManager::IsActive(id) || TweenManager::IsComplete(id); }};
    }

    bool operator==(const TweenHandle& o) const { return id_ == o.id_; }

protected:
    template <typename F>
    Self Set(F&& f) {
        f();
        return Self(id_);
    }
    Self On(TweenEvent e, TweenCallback cb) {
        TweenManager::SetCallback(id_, e, std::move(cb));
        return Self(id_);
    }

    TweenId id_;
};

// A tween of one value: made by the node shortcuts (DOMove, DOScale, ...), DOTween::To and DOVirtual.
class Tween final : public TweenHandle<Tween> {
public:
    using TweenHandle::TweenHandle;

    // Reads the end value as an offset from wherever the tween starts.
    Tween SetRelative(bool relative = true) {
        return Set([&] { TweenManager::SetRelative(id_, relative); });
    }
    // Plays from the given value to the current one instead, showing the given value at once.
    Tween From(bool relative = false) {
        return Set([&] { TweenManager::From(id_, relative); });
    }
};

}  // namespace engine
