#pragma once
#include <nlohmann/json.hpp>

#include "engine/core/ActionSlot.h"
#include "engine/core/Object.h"
#include "game/screens/BaseUIMenu.h"

namespace engine {
class Button;
}
class AnimPopup;
class GameManager;

// What the mini-games' result and pause popups share: the entrance, the quit and restart buttons, and
// the way out through the curtain to the home game flow's mini-game slots.
class MinigamePopup : public API::UI::BaseUIMenu {
public:
    engine::Ref<AnimPopup> Anim;
    engine::Ref<engine::Button> Panel;  // the backdrop
    engine::Ref<engine::Button> CloseBtn, QuitBtn, RestartBtn;

    void Init(const API::UI::InitParams& initParams) override;
    // The plain ways out (lost, paused): an interstitial request, then the curtain.
    void QuitBtnOnClick();
    void RestartBtnOnClick();

    void Awake() override;

protected:
    // The popup's section of the state picture ("complete", "lose", "pause"): whether it is open and
    // whether it refuses taps now, and what the popup adds.
    virtual const char* SectionName() const = 0;
    virtual void AddToPicture(nlohmann::json&) const {}
    // Taps are refused during the entrance and exit, and once a way out has been taken.
    bool Busy() const;
    // The curtain closes, the popup closes behind it and the game flow's slot is raised.
    void LeaveThen(engine::Action GameManager::*slot);
    void CloseAndRaise(engine::Action GameManager::*slot);
    static void RequestInterstitial();
    bool leaving_ = false;
};
