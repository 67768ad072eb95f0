#pragma once
#include "engine/core/ActionSlot.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/ui/EventSystem.h"

// Fields for templates: interactable, transition ("None", "ColorTint"), normalColor, pressedColor,
// disabledColor. targetGraphic is a node reference (null: the graphic on the button's own node).
// onClick is wired from code.
namespace engine {

class Graphic;

enum class ButtonTransition { None, ColorTint };

// A tap target. Needs a graphic (an Image, maybe fully transparent) on its node or below it to be hit.
// Game buttons derive from it and override OnPress / OnRelease / OnClick to add their own animation;
// onClick fires after OnClick, and AfterClick after onClick.
class Button : public Component, public PassesDrag {
public:
    bool interactable = true;
    ActionSlot<> onClick;
    ButtonTransition transition = ButtonTransition::None;
    Ref<Graphic> targetGraphic;
    Color normalColor{1, 1, 1, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

    // Interactable, and no canvas group above it says otherwise.
    bool IsInteractable() const;
    bool IsPressed() const { return pressed_; }

    bool WantsPointerEvents() const override { return true; }
    void OnPointerDown(const PointerEvent& e) final;
    void OnPointerUp(const PointerEvent& e) final;
    void OnPointerClick(const PointerEvent& e) final;
    void LateUpdate() override;
    void OnDisable() override;

protected:
    virtual void OnPress(const PointerEvent&) {}
    virtual void OnRelease(const PointerEvent&) {}
    virtual void OnClick(const PointerEvent&) {}
    virtual void AfterClick(const PointerEvent&) {}

private:
    void ApplyTint();
    bool pressed_ = false;
};

}  // namespace engine
