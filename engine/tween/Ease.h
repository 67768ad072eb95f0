#pragma once
#include <cstdint>

namespace engine {

// The standard ease family. Custom means the tween carries its own curve (a function or keyframes).
enum class Ease : uint8_t {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
    Custom,
};

// Shape settings: Back's overshoot, Elastic's amplitude and period (0 picks 0.3, or 0.45 for InOut).
struct EaseParams {
    float overshoot = 1.70158f;
    float amplitude = 1.f;
    float period = 0.f;
};

// Eased progress for t in [0, 1]; 0 and 1 map exactly onto 0 and 1. Custom reads as Linear here.
float EvaluateEase(Ease ease, float t, const EaseParams& params = {});

}  // namespace engine
