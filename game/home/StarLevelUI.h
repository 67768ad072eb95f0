#pragma once
#include <nlohmann/json.hpp>

#include "engine/core/Object.h"
#include "game/screens/BaseUIMenu.h"

namespace engine {
class Button;
}
class Level;

// The screen of a short touch activity: its level plays from the first step each time it opens, and
// the room comes back when the last step is done or the child closes it.
class StarLevelUI : public API::UI::BaseUIMenu {
public:
    engine::Ref<engine::Button> CloseBtn;
    engine::Ref<Level> level;
    float suggestDelay = 4;  // seconds without a touch before the hand shows the drag

    void Init(const API::UI::InitParams& initParams) override;
    void Close() override;
    void CloseBtnOnClick();

    void Awake() override;
    void Start() override;
    void Update() override;

    // Which step plays, and for a rubbing step how far each spot is rubbed.
    nlohmann::json Picture() const;

private:
    void BackToRoom();
    void HideHand();
    float idle_ = 0;
    int step_ = -1;
    bool suggesting_ = false;
    bool wired_ = false;
    bool leaving_ = false;
};
