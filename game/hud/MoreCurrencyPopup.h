#pragma once
#include <memory>
#include <vector>

#include "engine/core/Node.h"
#include "game/hud/CurrencyUnit.h"
#include "game/screens/BaseUIMenu.h"

namespace engine {
class Button;
class Image;
class Sprite;
}  // namespace engine

class AnimPopup;

// Offers a top-up for a rewarded advert: 30 coins or 20 hearts.
class MoreCurrencyPopup : public API::UI::BaseUIMenu {
public:
    static constexpr int kRewardCoins = 30;
    static constexpr int kRewardHearts = 20;

    engine::Ref<AnimPopup> Anim;
    engine::Ref<engine::Button> CloseBtn;
    engine::Ref<engine::Button> RewardBtn;
    engine::Ref<engine::Button> Panel;  // the backdrop
    engine::Ref<engine::Image> icon;
    std::vector<std::shared_ptr<engine::Sprite>> spr;  // [0] coin, [1] heart
    CurrencyUnit unitCur = CurrencyUnit::coins;

    // Parameter: the CurrencyUnit offered.
    void Init(const API::UI::InitParams& initParams) override;
    void CloseBtnOnClick();
    void RewardBtnOnClick();

    void Start() override;

private:
    void Reward();
    bool wired_ = false;
};
