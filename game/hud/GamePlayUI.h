#pragma once
#include <vector>

#include <nlohmann/json.hpp>
#include "engine/core/Node.h"
#include "engine/core/Routine.h"
#include "game/screens/BaseUIMenu.h"

namespace engine {
class Button;
class Image;
}  // namespace engine

class CurrencyBar;
class FoodObject;

// The heads-up display over the room: the coin and heart bars, the home, club, shop and mini-game
// buttons with their notice dots, and the snack buttons. Kept loaded and reopened on every return to
// the room.
class GamePlayUI : public API::UI::BaseUIMenu {
public:
    engine::Ref<CurrencyBar> coinsBar;
    engine::Ref<CurrencyBar> heartBar;
    engine::Ref<engine::Button> HomeBtn;
    engine::Ref<engine::Button> ClubBtn;
    engine::Ref<engine::Button> ShopBtn;
    engine::Ref<engine::Button> MinigameBtn;
    engine::Ref<engine::Node> NotiClub;  // a dot shows at scale 1 and hides at scale 0
    engine::Ref<engine::Node> NotiShop;
    engine::Ref<engine::Node> NotiMinigame;
    std::vector<engine::Ref<::FoodObject>> FoodObject;  // [0] is the snack the tutorial shows first
    engine::Ref<engine::Node> SwipeScreen;
    engine::Ref<engine::Image> bubbleClub;
    engine::Ref<engine::Image> bubbleShop;
    engine::Ref<engine::Image> bubbleMinigame;
    engine::Ref<engine::Node> handSwipe;

    // Parameters: two flags it does not read, then the buttons' base pop-in delay in seconds.
    void Init(const API::UI::InitParams& initParams) override;
    void Close() override;

    void ControlNotiClub(bool turnOn);
    void ControlNotiShop(bool turnOn);
    void ControlNotiMinigame(bool turnOn);
    bool CheckNotiShop();
    bool CheckNotiClub();
    bool CheckNotiMinigame();

    void ActiveButton(float baseTimeDelay);
    void AcCheckTutorial();
    void CheckSuggestSwipe();
    void CheckHack();

    void HomeBtnOnClick();
    void ClubBtnOnClick();
    void ShopBtnOnClick();
    void MinigameBtnOnClick();

    void Awake() override;
    void Start() override;

    // What the child sees of the HUD: which buttons, bars and snacks are fully popped in, which dots
    // show, where the hand points.
    nlohmann::json Picture();

private:
    void WireOnce();
    engine::Routine WaitCheckTutorial();
    bool wired_ = false;
};
