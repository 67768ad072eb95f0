#pragma once
#include <functional>
#include <string_view>

#include "engine/core/Math.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tween.h"

namespace engine {

// The front door: sequences, tweens of any value through a getter and setter, and calls on every tween
// of a target or id. Batch calls reach top-level tweens; a sequence answers to its own target or id.
class DOTween {
public:
    // The ease of tweens that set none (sequences, shakes and punches aside: those run Linear).
    static inline Ease defaultEase = Ease::OutQuad;

    // A sequence and a getter-setter tween belong to whoever starts them: pass `this` (a component) or a
    // node, and the tween dies with it. kDetached makes one that belongs to nobody.
    static engine::Sequence Sequence(TweenOwner owner);
    static Tween To(TweenOwner owner, std::function<float()> getter, std::function<void(float)> setter,
                    float endValue, float duration);
    static Tween To(TweenOwner owner, std::function<Vec3()> getter, std::function<void(Vec3)> setter,
                    Vec3 endValue, float duration);
    static Tween To(TweenOwner owner, std::function<Color()> getter, std::function<void(Color)> setter,
                    Color endValue, float duration);

    // Each returns how many tweens it reached.
    static int Kill(const void* target, bool complete = false);
    static int KillById(std::string_view id, bool complete = false);
    static int KillAll(bool complete = false);
    // Every top-level tween that belongs to this node or component (not those of its children); a kept
    // screen calls it when it closes, since it is hidden rather than destroyed.
    static int KillOwnedBy(const Object* owner, bool complete = false);
    static int Complete(const void* target);
    static int Pause(const void* target);
    static int Play(const void* target);
    static int Restart(const void* target);
    // A live tween of this target exists (and, when asked, is playing).
    static bool IsTweening(const void* target, bool alsoCheckIfIsPlaying = false);
    static int TotalPlayingTweens();
};

}  // namespace engine
