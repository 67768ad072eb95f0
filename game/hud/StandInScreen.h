#pragma once
#include <functional>

#include "engine/core/Node.h"
#include "game/screens/BaseUIMenu.h"

namespace engine {
class Button;
}
class AnimPopup;

// A screen whose content is still to come (the age question, the club, the shop, the mini-game hub):
// it opens under its own name with its own picture and only closes, keeping the way back to the room.
class StandInScreen : public API::UI::BaseUIMenu {
public:
    engine::Ref<engine::Button> CloseBtn;
    engine::Ref<AnimPopup> Anim;
    bool reopenGamePlay = false;  // template setting: the screen replaced the HUD, so closing brings it back

    // A callable first parameter (the age question's play step) runs when the screen closes.
    void Init(const API::UI::InitParams& initParams) override;
    void CloseBtnOnClick();

    void Start() override;

private:
    std::function<void()> onClosed_;
    bool wired_ = false;
    bool closing_ = false;
};
