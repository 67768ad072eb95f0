/*
 * Loops a tween that carries val from 0 to 1, and each LateUpdate turns val into the stripe's
 * horizontal place within its parent. Sweep starts itself again on completion, and LateUpdate
 * restarts it after a disable.
 */
#include "game/home/ShineEffectGiftBox.h"

#include "engine/templates/TypeRegistry.h"
#include "engine/tween/DOTween.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

using namespace engine;

PAWCARE_COMPONENT(ShineEffectGiftBox, "ShineEffectGiftBox") {
    f.Field("val", &ShineEffectGiftBox::val);
    f.Ref("ImgMaterial", &ShineEffectGiftBox::ImgMaterial);
}

void ShineEffectGiftBox::Start() {
    Sweep();
}

void ShineEffectGiftBox::OnDisable() {
    sweep_.Kill();
}

void ShineEffectGiftBox::Sweep() {
    // Ends the previous tween first, so that two never drive val together.
    sweep_.Kill();
    val = 0;
    Ref<ShineEffectGiftBox> self = this;
    sweep_ = DOTween::To(
                 this, [self] { return self ? self->val : 0.f; },
                 [self](float v) {
                     if (self) self->val = v;
                 },
                 1.f, 1.5f)
                 .SetDelay(3.f)
                 .OnComplete([self] {
                     if (self) self->Sweep();
                 });
}

void ShineEffectGiftBox::LateUpdate() {
    // OnDisable kills the tween and Start does not run again on re-enabling, so the loop is picked
    // up here.
    if (!sweep_.IsActive() && IsActiveAndEnabled()) Sweep();
    auto* stripe = ImgMaterial ? ImgMaterial->GetNode()->GetComponent<RectTransform>() : nullptr;
    Node* parent = stripe ? stripe->GetNode()->Parent() : nullptr;
    auto* frame = parent ? parent->GetComponent<RectTransform>() : nullptr;
    if (!stripe || !frame) return;
    // With a parent 200 wide and a stripe of 50, reach is 250 and x runs from -125 to 125: with a
    // centred pivot the stripe is just outside the parent at both ends.
    float width = frame->Size().x, reach = width + stripe->Size().x;
    stripe->anchorMin = stripe->anchorMax = {0.5f, 0.5f};
    stripe->anchoredPosition = {-reach / 2 + reach * val, 0};
}
