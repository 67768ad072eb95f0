/*
 * Creates owned tweens and sequences, and turns each batch call into a single
 * TweenManager::Control query. Creation makes the tween in the manager, records its owner and
 * wraps the id in a handle. Batch calls select by target, id, owner or everything and pass on the
 * count that Control returns. A null target or owner, or an empty id, returns before the manager
 * is asked.
 */
#include "engine/tween/DOTween.h"

#include "engine/core/Log.h"
#include "engine/tween/TweenValue.h"

namespace engine {
namespace {

TweenId Own(TweenId id, TweenOwner owner) {
    // A null owner without the detached flag only draws a warning; the tween already exists, and
    // its id is still returned with the null owner recorded.
    if (!owner.object && !owner.detached)
        Log::Warning("Tween: made with a null owner; it belongs to nobody (pass kDetached to mean that)");
    TweenManager::SetOwner(id, owner.object);
    return id;
}

// The nullptr is the target, so calls such as Kill(target) do not find these tweens unless a
// target is set later. defaultEase is read at creation, so it has to be changed before the tween
// is made.
Tween OwnedTweener(TweenOwner owner, std::unique_ptr<TweenValue> value, float duration) {
    return Tween(
        Own(TweenManager::CreateTweener(std::move(value), duration, nullptr, DOTween::defaultEase), owner));
}

}  // namespace

Sequence DOTween::Sequence(TweenOwner owner) {
    // The engine:: prefix is needed because plain Sequence names this member function inside the
    // class.
    return engine::Sequence(Own(TweenManager::CreateSequence(), owner));
}

Tween DOTween::To(TweenOwner owner, std::function<float()> getter, std::function<void(float)> setter,
                  float endValue, float duration) {
    return OwnedTweener(owner, MakeFloatValue(std::move(getter), std::move(setter), endValue), duration);
}

Tween DOTween::To(TweenOwner owner, std::function<Vec3()> getter, std::function<void(Vec3)> setter,
                  Vec3 endValue, float duration) {
    return OwnedTweener(owner, MakeVec3Value(std::move(getter), std::move(setter), endValue), duration);
}

Tween DOTween::To(TweenOwner owner, std::function<Color()> getter, std::function<void(Color)> setter,
                  Color endValue, float duration) {
    return OwnedTweener(owner, MakeColorValue(std::move(getter), std::move(setter), endValue), duration);
}

int DOTween::Kill(const void* target, bool complete) {
    // Null means no tween, not every tween; reaching them all takes KillAll.
    if (!target) return 0;
    return TweenManager::Control({.target = target},
                                 complete ? TweenControl::KillAndComplete : TweenControl::Kill);
}

int DOTween::KillById(std::string_view id, bool complete) {
    if (id.empty()) return 0;
    return TweenManager::Control({.id = id}, complete ? TweenControl::KillAndComplete : TweenControl::Kill);
}

int DOTween::KillAll(bool complete) {
    return TweenManager::Control({.everything = true},
                                 complete ? TweenControl::KillAndComplete : TweenControl::Kill);
}

int DOTween::KillOwnedBy(const Object* owner, bool complete) {
    if (!owner) return 0;
    // The owner is the pointer Own recorded and is separate from the target: a tween from To can
    // have an owner and no target.
    return TweenManager::Control({.owner = owner},
                                 complete ? TweenControl::KillAndComplete : TweenControl::Kill);
}

int DOTween::Complete(const void* target) {
    return target ? TweenManager::Control({.target = target}, TweenControl::Complete) : 0;
}

int DOTween::Pause(const void* target) {
    return target ? TweenManager::Control({.target = target}, TweenControl::Pause) : 0;
}

int DOTween::Play(const void* target) {
    return target ? TweenManager::Control({.target = target}, TweenControl::Play) : 0;
}

int DOTween::Restart(const void* target) {
    return target ? TweenManager::Control({.target = target}, TweenControl::Restart) : 0;
}

bool DOTween::IsTweening(const void* target, bool alsoCheckIfIsPlaying) {
    if (!target) return false;
    // Uses Control only for its count; a result of one or more means true.
    return TweenManager::Control({.target = target},
                                 alsoCheckIfIsPlaying ? TweenControl::CountPlaying : TweenControl::Count) > 0;
}

int DOTween::TotalPlayingTweens() {
    return TweenManager::Control({.everything = true}, TweenControl::CountPlaying);
}

}  // namespace engine
