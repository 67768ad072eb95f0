#pragma once
#include <vector>

#include "engine/core/Object.h"
#include "game/screens/BaseUIMenu.h"

namespace engine {
class Button;
class Node;
class ScrollRect;
}  // namespace engine
class CurrencyBar;
class MinigameItem;

// The mini-game hub: one card per game, sliding in from the left, with a pulse on the game to try next.
class MiniGameUI : public API::UI::BaseUIMenu {
public:
    engine::Ref<engine::Button> CloseBtn;
    engine::Ref<engine::Node> MemoryBtn, DriveBtn;
    engine::Ref<engine::ScrollRect> scroll;
    engine::Ref<engine::Node> content;
    std::vector<engine::Ref<MinigameItem>> minigameItem;
    engine::Ref<CurrencyBar> heartBar;
    bool isAnim = false;

    void Init(const API::UI::InitParams& initParams) override;
    void CloseBtnOnClick();
    void SuggestScaleMinigame();

    void Awake() override;
    void Start() override;

private:
    bool wired_ = false;
};
