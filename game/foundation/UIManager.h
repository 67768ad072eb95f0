#pragma once
#include "engine/core/ActionSlot.h"
#include "engine/core/Node.h"
#include "game/foundation/Singleton.h"

class CurrencyBar;

// The shared hub: the HUD's currency bars and the action slots through which the HUD, the care screens,
// the tools, the clock and the save talk without knowing each other. No behaviour of its own.
class UIManager : public Singleton<UIManager> {
public:
    engine::Ref<engine::Node> CoinsBarGamePlay;  // coin fly effects fly here
    engine::Ref<engine::Node> HeartBarGamePlay;
    engine::Ref<CurrencyBar> CoinsBar;
    engine::Ref<CurrencyBar> HeartBar;

    engine::Action NotiClub;                     // raised whenever the heart count is set
    engine::Action NotiShop;                     // raised whenever the coin count is set
    engine::Action NotiMinigame;                 // the HUD runs its check itself
    engine::ActionSlot<int> RemoveHeartProcess;  // index of the heart to take away: 2, 1, then 0
    engine::Action OnGlowCharacter;
    engine::Action OffGlowCharacter;
    engine::Action ActionSuggest;
    engine::Action DestroyActionSuggest;
    engine::Action AcCheckSwipe;
    engine::Action AcTutorialMinigame;

    bool isGamePlayUI = false;  // pet sounds play only while the HUD is up
};
