#pragma once
#include <functional>

#include "engine/tween/Tween.h"

namespace engine {

// Tweens with no target of their own.
class DOVirtual {
public:
    // Calls onVirtualUpdate with the eased value every frame.
    static Tween Float(float from, float to, float duration, std::function<void(float)> onVirtualUpdate);
    // Calls back after `delay` seconds (real time unless told otherwise), once per loop.
    static Tween DelayedCall(float delay, TweenCallback callback, bool ignoreTimeScale = true);
};

}  // namespace engine
