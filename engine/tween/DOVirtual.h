#pragma once
#include <functional>

#include "engine/tween/Tween.h"

namespace engine {

// Tweens with no target of their own. Like sequences, they belong to whoever starts them (a component or
// node, or kDetached for nobody) and die with it.
class DOVirtual {
public:
    // Calls onVirtualUpdate with the eased value every frame.
    static Tween Float(TweenOwner owner, float from, float to, float duration,
                       std::function<void(float)> onVirtualUpdate);
    // Calls back after `delay` seconds (real time unless told otherwise), once per loop.
    static Tween DelayedCall(TweenOwner owner, float delay, TweenCallback callback,
                             bool ignoreTimeScale = true);
};

}  // namespace engine
