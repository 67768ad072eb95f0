/*
 * Checks the easing functions and AnimationCurve as plain functions of a number, with no nodes,
 * frames or running tweens. One test walks the table and pins both ends and two inner points of
 * each listed ease; the others cover the shape settings and the way curve keys are stored and
 * read. The tests share only the constant table, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/tween/AnimationCurve.h"
#include "engine/tween/Ease.h"

using namespace engine;

namespace {

struct EaseCase {
    Ease ease;
    float quarter;  // value at t = 0.25
    float half;     // value at t = 0.5
};

// Reference values from the published Penner formulas (Back overshoot 1.70158, Elastic period 0.3 and
// 0.45 for InOut, amplitude 1).
const EaseCase kEases[] = {
    {Ease::Linear, 0.25f, 0.5f},
    {Ease::InSine, 0.076120f, 0.292893f},
    {Ease::OutSine, 0.382683f, 0.707107f},
    {Ease::InOutSine, 0.146447f, 0.500000f},
    {Ease::InQuad, 0.062500f, 0.250000f},
    {Ease::OutQuad, 0.437500f, 0.750000f},
    {Ease::InOutQuad, 0.125000f, 0.500000f},
    {Ease::InCubic, 0.015625f, 0.125000f},
    {Ease::OutCubic, 0.578125f, 0.875000f},
    {Ease::InOutCubic, 0.062500f, 0.500000f},
    {Ease::InQuart, 0.003906f, 0.062500f},
    {Ease::OutQuart, 0.683594f, 0.937500f},
    {Ease::InOutQuart, 0.031250f, 0.500000f},
    {Ease::InQuint, 0.000977f, 0.031250f},
    {Ease::OutQuint, 0.762695f, 0.968750f},
    {Ease::InOutQuint, 0.015625f, 0.500000f},
    {Ease::InExpo, 0.005524f, 0.031250f},
    {Ease::OutExpo, 0.823223f, 0.968750f},
    {Ease::InOutExpo, 0.015625f, 0.500000f},
    {Ease::InCirc, 0.031754f, 0.133975f},
    {Ease::OutCirc, 0.661438f, 0.866025f},
    {Ease::InOutCirc, 0.066987f, 0.500000f},
    {Ease::InBack, -0.064137f, -0.087698f},
    {Ease::OutBack, 0.817410f, 1.087697f},
    {Ease::InOutBack, -0.099682f, 0.500000f},
    {Ease::InElastic, -0.005524f, -0.015625f},
    {Ease::OutElastic, 0.911612f, 1.015625f},
    {Ease::InOutElastic, 0.011969f, 0.500000f},
    {Ease::InBounce, 0.027344f, 0.234375f},
    {Ease::OutBounce, 0.472656f, 0.765625f},
    {Ease::InOutBounce, 0.117188f, 0.500000f},
};

TEST(TweenEase, StandardEasesAtKnownPoints) {
    for (const EaseCase& c : kEases) {
        SCOPED_TRACE(static_cast<int>(c.ease));
        // The ends are compared exactly, since a tween takes its final value from t = 1. The raw
        // InExpo formula 2^(10(t - 1)) gives about 0.00098 at t = 0, so 0 needs its own handling
        // there. The inner points get a tolerance because the table is rounded to six decimals.
        EXPECT_EQ(EvaluateEase(c.ease, 0.f), 0.f);
        EXPECT_EQ(EvaluateEase(c.ease, 1.f), 1.f);
        EXPECT_NEAR(EvaluateEase(c.ease, 0.25f), c.quarter, 2e-5f);
        EXPECT_NEAR(EvaluateEase(c.ease, 0.5f), c.half, 2e-5f);
    }
}

TEST(TweenEase, ShapeSettingsChangeBackAndElastic) {
    EaseParams strong;
    // InBack is t * t * ((s + 1) * t - s), so at 0.25 an overshoot of 3 gives 0.0625 * (1 - 3) =
    // -0.125, against about -0.064 by default.
    strong.overshoot = 3.f;
    // More overshoot dips further below zero early on.
    EXPECT_LT(EvaluateEase(Ease::InBack, 0.25f, strong), EvaluateEase(Ease::InBack, 0.25f));
    EaseParams slow;
    slow.period = 0.6f;
    EXPECT_NE(EvaluateEase(Ease::OutElastic, 0.25f, slow), EvaluateEase(Ease::OutElastic, 0.25f));
    // The period changes the swing on the way, but the end must stay exactly 1.
    EXPECT_EQ(EvaluateEase(Ease::OutElastic, 1.f, slow), 1.f);
}

TEST(TweenEase, AnimationCurveInterpolatesClampsAndSteps) {
    // From value 0 at time 0 to value 4 at time 2: a slope of 2, held flat outside the keys.
    AnimationCurve linear = AnimationCurve::Linear(0, 0, 2, 4);
    EXPECT_NEAR(linear.Evaluate(0.5f), 1.f, 1e-5f);
    EXPECT_NEAR(linear.Evaluate(1.5f), 3.f, 1e-5f);
    EXPECT_EQ(linear.Evaluate(-1.f), 0.f);
    EXPECT_EQ(linear.Evaluate(3.f), 4.f);

    // Flat tangents: a smoothstep, symmetric about the middle.
    AnimationCurve smooth = AnimationCurve::EaseInOut(0, 0, 1, 1);
    EXPECT_NEAR(smooth.Evaluate(0.5f), 0.5f, 1e-5f);
    // 3t^2 - 2t^3 at 0.25 is 0.1875 - 0.03125.
    EXPECT_NEAR(smooth.Evaluate(0.25f), 0.15625f, 1e-5f);

    // The infinite tangent on the first key holds its value of 1 right up to the next key's time.
    AnimationCurve step{{0, 1, 0, INFINITY}, {1, 5, 0, 0}};
    EXPECT_EQ(step.Evaluate(0.99f), 1.f);
    EXPECT_EQ(step.Evaluate(1.f), 5.f);

    // Keys added out of order are sorted, and a key at an existing time replaces it.
    AnimationCurve c;
    c.AddKey({1, 10});
    c.AddKey({0, 0});
    c.AddKey({1, 20});
    ASSERT_EQ(c.Keys().size(), 2u);
    EXPECT_EQ(c.Evaluate(1.f), 20.f);
    // A curve without keys reads as 0.
    EXPECT_EQ(AnimationCurve{}.Evaluate(0.5f), 0.f);
}

}  // namespace
