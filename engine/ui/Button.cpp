#include "engine/ui/Button.h"

#include "engine/core/Node.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"

namespace engine {

bool Button::IsInteractable() const {
    return interactable && CanvasGroup::AllowsInteraction(GetNode());
}

void Button::OnPointerDown(const PointerEvent& e) {
    if (!IsInteractable()) return;
    pressed_ = true;
    ApplyTint();
    OnPress(e);
}

void Button::OnPointerUp(const PointerEvent& e) {
    if (!pressed_) return;
    pressed_ = false;
    ApplyTint();
    OnRelease(e);
}

void Button::OnPointerClick(const PointerEvent& e) {
    if (!IsInteractable()) return;
    OnClick(e);
    // OnClick may have destroyed or disabled us; the click was still made. Destruction waits for the
    // end of the frame, so AfterClick still runs on a live object.
    onClick.Invoke();
    AfterClick(e);
}

void Button::LateUpdate() {
    ApplyTint();
}

void Button::OnDisable() {
    pressed_ = false;
    ApplyTint();
}

void Button::ApplyTint() {
    if (transition != ButtonTransition::ColorTint) return;
    Graphic* g = targetGraphic.Get();
    if (!g) g = GetNode()->GetComponent<Graphic>();
    if (!g) return;
    g->SetTint(!IsInteractable() ? disabledColor : pressed_ ? pressedColor : normalColor);
}

}  // namespace engine
