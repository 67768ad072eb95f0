/*
 * Passes a hit on to the pet's wiping and, once completed, fades the towel out before invoking
 * AcCompleteUI.
 */
#include "game/care/brushteeth/TowelTeethToolUI.h"

#include "engine/templates/TypeRegistry.h"
#include "game/care/brushteeth/CharacterBrushTeeth.h"
#include "game/screens/GameManager.h"

using namespace engine;

PAWCARE_COMPONENT(TowelTeethToolUI, "TowelTeethToolUI") {
    f.template Base<InteractiveObjectUI>();
}

void TowelTeethToolUI::Complete() {
    // The fade takes its default of 1 s; without a GameManager the towel is only marked done.
    if (GameManager* gm = GameManager::Ins())
        CompleteAfterFade(gm->AcCompleteUI);
    else
        InteractiveObjectUI::Complete();
}

void TowelTeethToolUI::PlayOn(TargetTool* figure) {
    if (auto* pet = dynamic_cast<CharacterBrushTeeth*>(figure)) pet->PlayWithTowelTeeth(GetNode(), this);
}
