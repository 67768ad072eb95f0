#pragma once
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"

// The game's standard button: shrinks while held with a pop, springs back on release (on real time, so
// it also answers while the game is frozen), and a click puts away the suggestion hand.
class ButtonCustom : public engine::Button {
protected:
    void OnPress(const engine::PointerEvent& e) override;
    void OnRelease(const engine::PointerEvent& e) override;
    void AfterClick(const engine::PointerEvent& e) override;

private:
    engine::Tween release_;
};
