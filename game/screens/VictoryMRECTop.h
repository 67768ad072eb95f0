#pragma once
#include <array>
#include <memory>
#include <nlohmann/json.hpp>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "game/foundation/PetSkinSave.h"
#include "game/screens/BaseUIMenu.h"

namespace engine {
class Button;
class Graphic;
class Image;
class Sprite;
class Text;
}  // namespace engine
class CharacterUI;
class CurrencyBar;
class CurrencyEffect;
class HeartProcessBar;

// The result of a care service: the pet jumps for joy beside the service's picture, the hearts kept
// are stamped, and the reward (one heart per kept heart, one coin per coin icon) is credited at once
// and flies into the bars. Closing it marks the pet's request as served and returns to the room.
class VictoryMRECTop : public API::UI::BaseUIMenu {
public:
    engine::Ref<engine::Image> Panel;
    engine::Ref<CharacterUI> CharAnim;
    engine::Ref<engine::Button> CloseBtn;
    engine::Ref<engine::Graphic> CloseText;
    engine::Ref<HeartProcessBar> heartProcessBar;
    engine::Ref<CurrencyBar> coinsBar, heartBar;
    std::vector<engine::Ref<CurrencyEffect>> coins, heart;

    bool isEnableCloseBtn = false;
    engine::RoutineHandle taskSuggest;
    std::shared_ptr<PetSkinSave> petSkinSave;

    // (0) which hearts were kept (std::array<bool, 3>), (1) the pet's PetSkinSave, (2) the service's
    // picture, (3) the heart bar's fill at the end.
    void Init(const API::UI::InitParams& initParams) override;
    void SetupHeartAndCoins(const std::array<bool, 3>& result);
    void CloseBtnOnClick();

    void Start() override;

private:
    void WireOnce();
    void RevealDone();
    void CheckRate();
    engine::Routine WaitSuggestClick();
    engine::Routine WaitEnableClose();
    void StartSuggestWait();
    nlohmann::json Picture() const;

    std::array<bool, 3> kept_{false, false, false};
    bool wired_ = false;
    bool closing_ = false;
};
