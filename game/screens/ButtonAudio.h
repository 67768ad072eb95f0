#pragma once
#include <memory>
#include <vector>

#include "engine/render/Sprite.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/screens/TypeButton.h"

// The settings toggle for one sound setting: shows whether it is on, and a click flips it.
class ButtonAudio : public engine::Button {
public:
    TypeButton typeBtn = TypeButton::BGM;
    engine::Ref<engine::Image> ImgBtn;
    engine::Ref<engine::Image> ImgIconBtn;
    // Two sprites each: [0] for the setting muted or off, [1] for on.
    std::vector<std::shared_ptr<engine::Sprite>> sprBtn;
    std::vector<std::shared_ptr<engine::Sprite>> sprBGM;
    std::vector<std::shared_ptr<engine::Sprite>> sprSFX;
    std::vector<std::shared_ptr<engine::Sprite>> sprVIB;

    void OnEnable() override;
    // Shows the current state of its setting.
    void SetState();

protected:
    void OnPress(const engine::PointerEvent& e) override;
    void OnRelease(const engine::PointerEvent& e) override;
    void OnClick(const engine::PointerEvent& e) override;

private:
    engine::Tween release_;
};
