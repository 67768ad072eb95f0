#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/minigames/StatusMinigameItem.h"

namespace engine {
class Button;
class Node;
}  // namespace engine
class TimerUI;

// One card of the mini-game hub: locked until the pet that unlocks the game is owned, playable, or
// resting after a play with its seconds left counting down.
class MinigameItem : public engine::Component {
public:
    StatusMinigameItem status = StatusMinigameItem::opened;
    engine::Ref<engine::Button> UnlockBtn;
    engine::Ref<engine::Node> lockObject;
    engine::Ref<engine::Node> lockTimerObject;
    std::string idUnlock;  // template setting: the pet id whose key reads 1 once it is owned
    engine::Ref<engine::Button> CurBtn;
    engine::Ref<engine::Button> PlayRewardBtn;
    std::string nameMinigame;  // template setting: the game's screen name
    int coolDownTime = 180;    // seconds: the remote setting "time_cooldown"
    engine::Ref<TimerUI> timerUI;

    void InitSetup();
    void ChangeStatus(StatusMinigameItem s);
    bool HaveCoolDown() const;
    // Seconds of cooldown left, never below 0 nor above coolDownTime, whatever the device's date did.
    double GetTimeCoolDown() const;
    void OnCurBtnOnClick();
    void OnPlayRewardBtnOnClick();
    void UnlockBtnOnClick();

    // The cooldown key of a game's screen name.
    static std::string CoolDownKey(const std::string& nameMinigame) { return "timestart" + nameMinigame; }

    void Start() override;

private:
    void OpenGame();
    bool wired_ = false;
    bool busy_ = false;  // a tap has started something; later taps wait for the next opening
};
