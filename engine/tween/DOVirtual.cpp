/*
 * Builds tweens without a target on top of DOTween: a float tween with a fixed start value, and a
 * delay made of an interval followed by a callback.
 */
#include "engine/tween/DOVirtual.h"

#include "engine/tween/DOTween.h"

namespace engine {

Tween DOVirtual::Float(TweenOwner owner, float from, float to, float duration,
                       std::function<void(float)> onVirtualUpdate) {
    // Captured by value, since the getter outlives this call.
    return DOTween::To(
        owner, [from] { return from; }, std::move(onVirtualUpdate), to, duration);
}

Tween DOVirtual::DelayedCall(TweenOwner owner, float delay, TweenCallback callback, bool ignoreTimeScale) {
    // A sequence, so the caller's own OnComplete stays free.
    return DOTween::Sequence(owner)
        .AppendInterval(delay)
        .AppendCallback(std::move(callback))
        .SetUpdate(ignoreTimeScale);
}

}  // namespace engine
