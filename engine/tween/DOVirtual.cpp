#include "engine/tween/DOVirtual.h"

#include "engine/tween/DOTween.h"

namespace engine {

Tween DOVirtual::Float(float from, float to, float duration, std::function<void(float)> onVirtualUpdate) {
    return DOTween::To([from] { return from; }, std::move(onVirtualUpdate), to, duration);
}

Tween DOVirtual::DelayedCall(float delay, TweenCallback callback, bool ignoreTimeScale) {
    // A sequence, so the caller's own OnComplete stays free.
    return DOTween::Sequence()
        .AppendInterval(delay)
        .AppendCallback(std::move(callback))
        .SetUpdate(ignoreTimeScale);
}

}  // namespace engine
