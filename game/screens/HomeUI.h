#pragma once
#include "engine/core/Object.h"
#include "game/screens/BaseUIMenu.h"

namespace engine {
class Button;
}

// The title screen with the big play button; the first press asks the child's age once.
class HomeUI : public API::UI::BaseUIMenu {
public:
    engine::Ref<engine::Button> PlayBtn;
    engine::Ref<engine::Button> ParentsBtn;  // the parents' settings, behind a parent check

    void Init(const API::UI::InitParams& initParams) override;
    void PlayBtnOnClick();
    void OpentHackScreen();
    void OpenParentGate();

    void Start() override;

private:
    bool wired_ = false;
};
