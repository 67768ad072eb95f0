#pragma once
#include <functional>
#include <string>

#include "engine/core/Object.h"
#include "game/minigames/TypeAdsMiniGame.h"
#include "game/screens/BaseUIMenu.h"

namespace engine {
class Button;
}  // namespace engine

// Base of the mini-game screens. It holds what every game does around its play: the first-play flag
// that the hub's pulse reads, the popups' continue, quit and restart slots, the pause button, the
// offer popup with its reward, and the close that starts the card's cooldown and brings the hub back.
class BaseMiniGameUI : public API::UI::BaseUIMenu {
public:
    engine::Ref<engine::Button> PauseBtn;

    // Base initialisation, the first-play flag and the popups' slots; a game calls this first.
    void Init(const API::UI::InitParams& initParams) override;
    // Ends the game: the card's cooldown starts now and the hub opens on top; the node is destroyed.
    void Close() override;
    // Stops the game and opens the pause popup, unless the game refuses a pause now.
    void PauseBtnOnClick();
    // The pause button is fully transparent while the debug switch hides the game's controls.
    void CheckHack();
    virtual void StopGame() = 0;
    virtual void ResumeGame() = 0;

    // The game's screen name ("GameMemoryUI"): the name it is reopened under and its cooldown key.
    virtual const std::string& ScreenName() const = 0;
    // The preferences key that reads 1 once the game has been opened ("minigamememoryplay").
    virtual const char* PlayedKey() const = 0;

    void Start() override;

protected:
    // False while a pause would make no sense (the game is over, or an offer is open).
    virtual bool CanPause() const = 0;
    // Opens the offer popup; when its advert rewards and this screen still stands, `revive` runs and
    // `rewardEvent` is logged. A drive track's name goes with the drive game's offer.
    void OpenOffer(TypeAdsMiniGame type, float bar, int hearts, std::function<void()> revive,
                   const std::string& rewardEvent, const std::string* trackName = nullptr);
    static void LogEvent(const std::string& name);

private:
    void RegisterSlots();
    bool wired_ = false;
};
