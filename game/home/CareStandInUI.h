#pragma once
#include <memory>

#include "engine/core/Object.h"
#include "game/screens/BaseUIMenu.h"

namespace engine {
class Button;
class SkeletonGraphic;
}  // namespace engine
struct PetSkinSave;

// Opens under a care service's screen name until that service's own screen exists: the pet that asked,
// big on a panel with the service's picture, and a close button that leaves the service open the way a
// care screen's close does.
class CareStandInUI : public API::UI::BaseUIMenu {
public:
    engine::Ref<engine::Button> CloseBtn;
    engine::Ref<engine::SkeletonGraphic> Figure;

    // The first parameter is the pet's shared skins.
    void Init(const API::UI::InitParams& initParams) override;
    void CloseBtnOnClick();

    void Start() override;

private:
    bool wired_ = false;
};
