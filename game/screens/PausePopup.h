#pragma once
#include "game/screens/MinigamePopup.h"

namespace engine {
class Button;
}

// A mini-game paused: go on, play again or quit.
class PausePopup : public MinigamePopup {
public:
    engine::Ref<engine::Button> ContinueBtn;

    void Init(const API::UI::InitParams& initParams) override;
    void ContinueBtnOnClick();

    void Start() override;

protected:
    const char* SectionName() const override { return "pause"; }

private:
    bool wired_ = false;
};
