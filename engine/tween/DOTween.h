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

    static engine::Sequence Sequence();
    static Tween To(std::function<float()> getter, std::function<void(float)> setter, float endValue,
                    float duration);
    static Tween To(std::function<Vec3()> getter, std::function<void(Vec3)> setter, Vec3 endValue,
                    float duration);
    static Tween To(std::function<Color()> getter, std::function<void(Color)> setter, Color endValue,
                    float duration);

    // Each returns how many tweens it reached.
    static int Kill(const void* target, bool complete = false);
    static int KillById(std::string_view id, bool complete = false);
    static int KillAll(bool complete = false);
    static int Complete(const void* target);
    static int Pause(const void* target);
    static int Play(const void* target);
    static int Restart(const void* target);
    // A live tween of this target exists (and, when asked, is playing).
    static bool IsTweening(const void* target, bool alsoCheckIfIsPlaying = false);
    static int TotalPlayingTweens();
};

}  // namespace engine
