/*
 * Aims the shower by its nozzle, when one is set, and ties the water to the rinse: on in PlayOn,
 * off in Complete before the fade that leads to the towel step.
 */
#include "game/care/clean/ShowerToolUI.h"

#include "engine/core/Node.h"
#include "engine/templates/TypeRegistry.h"
#include "game/care/clean/CharacterTargetUI.h"
#include "game/screens/GameManager.h"

using namespace engine;

PAWCARE_COMPONENT(ShowerToolUI, "ShowerToolUI") {
    f.template Base<InteractiveObjectUI>();
    f.Ref("RaycastObject", &ShowerToolUI::RaycastObject);
    f.Ref("particleWater", &ShowerToolUI::particleWater);
}

void ShowerToolUI::Init() {
    InteractiveObjectUI::Init();
    if (particleWater) particleWater->SetActive(false);
}

Vec3 ShowerToolUI::HitPoint() const {
    return RaycastObject ? RaycastObject->Position() : InteractiveObjectUI::HitPoint();
}

void ShowerToolUI::Complete() {
    if (particleWater) particleWater->SetActive(false);
    if (GameManager* gm = GameManager::Ins())
        CompleteAfterFade(gm->AcSetupDry);
    else
        InteractiveObjectUI::Complete();
}

void ShowerToolUI::PlayOn(TargetTool* figure) {
    auto* pet = dynamic_cast<CharacterTargetUI*>(figure);
    // Leaves before the water starts, because without a bath pet no rinse would run to its end and
    // turn it off again.
    if (!pet) return;
    if (particleWater) particleWater->SetActive(true);
    pet->PlayWithShower(GetNode(), this);
}
