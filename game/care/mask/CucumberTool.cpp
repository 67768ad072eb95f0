/*
 * Passes a dropped slice to the pet and asks for the towel step on completion; both slices raise
 * the same event, and MaskUI counts the requests.
 */
#include "game/care/mask/CucumberTool.h"

#include "engine/templates/TypeRegistry.h"
#include "game/care/mask/CharacterMaskUI.h"
#include "game/screens/GameManager.h"

PAWCARE_COMPONENT(CucumberTool, "CucumberTool") {
    f.template Base<InteractiveObjectUI>();
}

void CucumberTool::Complete() {
    if (GameManager* gm = GameManager::Ins())
        CompleteAndInvoke(gm->AcSetupTowelMask);
    else
        InteractiveObjectUI::Complete();
}

void CucumberTool::PlayOn(TargetTool* figure) {
    if (auto* pet = dynamic_cast<CharacterMaskUI*>(figure)) pet->PlayWithCucumber(GetNode(), this);
}
