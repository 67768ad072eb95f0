#pragma once
#include "engine/core/Component.h"
#include "engine/core/Node.h"
#include "engine/tween/Tween.h"

namespace engine {
class Image;
}

// A shine that sweeps across a picture every 4.5 s: 3 s of rest, then 1.5 s of sweep. The shine is
// a slanted light stripe (ImgMaterial) carried from the left edge of its parent to the right edge as
// `val` goes from 0 to 1; the parent clips it (a RectMask).
class ShineEffectGiftBox : public engine::Component {
public:
    float val = 0;
    engine::Ref<engine::Image> ImgMaterial;

    void Start() override;
    void LateUpdate() override;
    void OnDisable() override;

private:
    void Sweep();
    engine::Tween sweep_;
};
