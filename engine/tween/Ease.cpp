/*
 * Maps linear progress to eased progress through one switch. EvaluateEase settles both ends first,
 * so the formulas run only strictly between 0 and 1. Power eases share In, Out and InOut with an
 * exponent, bounces derive from BounceOut, and elastics take their wave from ElasticShape. No
 * state is kept between calls.
 */
#include "engine/tween/Ease.h"

#include <cmath>

#include "engine/core/Math.h"

namespace engine {
namespace {

constexpr float kHalfPi = kPi / 2;
constexpr float kTwoPi = kPi * 2;

float Pow(float x, int n) {
    float r = 1;
    for (int i = 0; i < n; ++i) r *= x;
    return r;
}

float In(float t, int n) {
    return Pow(t, n);
}
// In mirrored in both time and value: Out(0.25, 2) is 1 - 0.75 * 0.75 = 0.4375.
float Out(float t, int n) {
    return 1 - Pow(1 - t, n);
}
float InOut(float t, int n) {
    // The factor 2^(n-1) makes the halves meet at 0.5. For n = 3 the first half ends at 4 * 0.125
    // = 0.5, and the second starts at 1 - 1 / 2 = 0.5.
    return t < 0.5f ? Pow(2.f, n - 1) * Pow(t, n) : 1 - Pow(-2 * t + 2, n) / 2;
}

// Four parabolas of equal curvature, each reaching 1 where the next begins. Since n equals d * d,
// the first gives 1 at t = 1 / d, and the second gives 0.25 + 0.75 = 1 at t = 2 / d. Changing one
// constant alone opens a jump.
float BounceOut(float t) {
    constexpr float n = 7.5625f, d = 2.75f;
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

// The elastic wave's phase shift for an amplitude; amplitudes below 1 would never reach the target.
void ElasticShape(const EaseParams& p, float defaultPeriod, float& amplitude, float& period, float& shift) {
    period = p.period > 0 ? p.period : defaultPeriod;
    amplitude = p.amplitude;
    if (amplitude < 1) {
        // Raising the amplitude to 1 also keeps 1 / amplitude within asin's domain. A quarter
        // period is what the other branch gives for amplitude 1: period 0.3 shifts by 0.075.
        amplitude = 1;
        shift = period / 4;
    } else {
        // Chosen so that amplitude times the sine of the shift is 1, which makes OutElastic start
        // at -1 + 1 = 0.
        shift = period / kTwoPi * std::asin(1 / amplitude);
    }
}

}  // namespace

float EvaluateEase(Ease ease, float t, const EaseParams& p) {
    // Some formulas miss the ends: InExpo would give 2^-10 at 0. The clamps also keep the circular
    // eases from taking the root of a negative number.
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    switch (ease) {
        case Ease::Linear:
        case Ease::Custom:
            return t;
        case Ease::InSine:
            return 1 - std::cos(t * kHalfPi);
        case Ease::OutSine:
            return std::sin(t * kHalfPi);
        case Ease::InOutSine:
            return -(std::cos(kPi * t) - 1) / 2;
        case Ease::InQuad:
            return In(t, 2);
        case Ease::OutQuad:
            return Out(t, 2);
        case Ease::InOutQuad:
            return InOut(t, 2);
        case Ease::InCubic:
            return In(t, 3);
        case Ease::OutCubic:
            return Out(t, 3);
        case Ease::InOutCubic:
            return InOut(t, 3);
        case Ease::InQuart:
            return In(t, 4);
        case Ease::OutQuart:
            return Out(t, 4);
        case Ease::InOutQuart:
            return InOut(t, 4);
        case Ease::InQuint:
            return In(t, 5);
        case Ease::OutQuint:
            return Out(t, 5);
        case Ease::InOutQuint:
            return InOut(t, 5);
        case Ease::InExpo:
            return std::exp2(10 * t - 10);
        case Ease::OutExpo:
            return 1 - std::exp2(-10 * t);
        case Ease::InOutExpo:
            return t < 0.5f ? std::exp2(20 * t - 10) / 2 : (2 - std::exp2(-20 * t + 10)) / 2;
        case Ease::InCirc:
            return 1 - std::sqrt(1 - t * t);
        case Ease::OutCirc:
            return std::sqrt(1 - (t - 1) * (t - 1));
        case Ease::InOutCirc:
            return t < 0.5f ? (1 - std::sqrt(1 - 4 * t * t)) / 2
                            : (std::sqrt(1 - (-2 * t + 2) * (-2 * t + 2)) + 1) / 2;
        case Ease::InBack: {
            float s = p.overshoot;
            // The subtracted term pulls the curve below 0 at first: with overshoot 1.70158, t =
            // 0.2 gives about -0.046.
            return (s + 1) * t * t * t - s * t * t;
        }
        case Ease::OutBack: {
            float s = p.overshoot, u = t - 1;
            return 1 + (s + 1) * u * u * u + s * u * u;
        }
        case Ease::InOutBack: {
            // The halves meet at 0.5 whatever s is, because the s terms cancel at u = 1 in the
            // first and u = -1 in the second.
            float s = p.overshoot * 1.525f;
            if (t < 0.5f) {
                float u = 2 * t;
                return u * u * ((s + 1) * u - s) / 2;
            }
            float u = 2 * t - 2;
            return (u * u * ((s + 1) * u + s) + 2) / 2;
        }
        case Ease::InElastic: {
            float a, period, shift;
            ElasticShape(p, 0.3f, a, period, shift);
            float u = t - 1;
            return -(a * std::exp2(10 * u) * std::sin((u - shift) * kTwoPi / period));
        }
        case Ease::OutElastic: {
            float a, period, shift;
            ElasticShape(p, 0.3f, a, period, shift);
            return a * std::exp2(-10 * t) * std::sin((t - shift) * kTwoPi / period) + 1;
        }
        case Ease::InOutElastic: {
            float a, period, shift;
            ElasticShape(p, 0.45f, a, period, shift);
            // Runs from -1 to 1, so the wave swells up to the midpoint and fades after it; both
            // branches approach 0.5 there.
            float u = 2 * t - 1;
            float wave = std::sin((u - shift) * kTwoPi / period);
            if (u < 0) return -0.5f * a * std::exp2(10 * u) * wave;
            return 0.5f * a * std::exp2(-10 * u) * wave + 1;
        }
        case Ease::InBounce:
            return 1 - BounceOut(1 - t);
        case Ease::OutBounce:
            return BounceOut(t);
        case Ease::InOutBounce:
            // Each half plays a whole bounce at double speed and half height, meeting at 0.5.
            return t < 0.5f ? (1 - BounceOut(1 - 2 * t)) / 2 : (1 + BounceOut(2 * t - 1)) / 2;
    }
    // Every enumerator returns above, so only a value outside the enum gets here.
    return t;
}

}  // namespace engine
