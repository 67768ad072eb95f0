#pragma once
#include "engine/tween/Tween.h"

namespace engine {

// A timeline of tweens and callbacks, made with DOTween::Sequence(owner). Tweens added to it belong to it:
// they play as part of it and can't be controlled on their own. Build it before it starts (the frame after
// it was made); changes after that are ignored with a warning. Sequences ease Linear unless told.
class Sequence final : public TweenHandle<Sequence> {
public:
    using TweenHandle::TweenHandle;
    operator Tween() const { return Tween(id_); }

    // At the end of the timeline.
    Sequence Append(Tween t) { return Place(SequencePlacement::Append, 0, t); }
    // At the start, pushing everything else later.
    Sequence Prepend(Tween t) { return Place(SequencePlacement::Prepend, 0, t); }
    // Alongside the tween added last.
    Sequence Join(Tween t) { return Place(SequencePlacement::Join, 0, t); }
    Sequence Insert(float atPosition, Tween t) { return Place(SequencePlacement::Insert, atPosition, t); }
    Sequence AppendInterval(float seconds) {
        return Set([&] { TweenManager::AddInterval(id_, SequencePlacement::Append, seconds); });
    }
    Sequence PrependInterval(float seconds) {
        return Set([&] { TweenManager::AddInterval(id_, SequencePlacement::Prepend, seconds); });
    }
    Sequence AppendCallback(TweenCallback cb) { return Call(SequencePlacement::Append, 0, std::move(cb)); }
    Sequence PrependCallback(TweenCallback cb) { return Call(SequencePlacement::Prepend, 0, std::move(cb)); }
    Sequence InsertCallback(float atPosition, TweenCallback cb) {
        return Call(SequencePlacement::Insert, atPosition, std::move(cb));
    }

private:
    Sequence Place(SequencePlacement p, float at, Tween t) {
        return Set([&] { TweenManager::Add(id_, p, at, t.Id()); });
    }
    Sequence Call(SequencePlacement p, float at, TweenCallback cb) {
        return Set([&] { TweenManager::AddCallback(id_, p, at, std::move(cb)); });
    }
};

}  // namespace engine
