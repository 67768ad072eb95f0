/*
 * Slides a strip of dashes left with an endless linear tween started in Start. Only the fractional
 * part of the running offset moves the strip, so it never strays beyond one period.
 */
#include "game/minigames/LineRunningEffect.h"

#include <cmath>

#include "engine/core/Node.h"
#include "engine/templates/TypeRegistry.h"
#include "engine/tween/DOTween.h"

PAWCARE_COMPONENT(LineRunningEffect, "LineRunningEffect") {
    f.Ref("mat", &LineRunningEffect::mat);
    f.Field("period", &LineRunningEffect::period);
}

void LineRunningEffect::Start() {
    offset = 0;
    // Ten periods in 20 s, restarting: the dashes run whether or not the game has started.
    engine::DOTween::To(
        this, [this] { return offset; },
        [this](float v) {
            offset = v;
            if (!mat) return;
            // The offset is negative, and floor still gives a share from 0 up to 1: -0.25 becomes
            // 0.75, or x = 150 with a period of 200. The restart from -10 to 0 does not show, as
            // both give 0.
            float frac = v - std::floor(v);
            engine::Vec3 p = mat->LocalPosition();
            mat->SetLocalPosition({frac * period, p.y, p.z});
        },
        -10.f, 20.f)
        .SetEase(engine::Ease::Linear)
        .SetLoops(-1, engine::LoopType::Restart);
}
