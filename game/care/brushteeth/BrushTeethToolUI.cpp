/*
 * Passes a hit on to the pet's brushing and, once the pet calls Complete, starts the towel step.
 */
#include "game/care/brushteeth/BrushTeethToolUI.h"

#include "engine/templates/TypeRegistry.h"
#include "game/care/brushteeth/CharacterBrushTeeth.h"
#include "game/screens/GameManager.h"

using namespace engine;

PAWCARE_COMPONENT(BrushTeethToolUI, "BrushTeethToolUI") {
    f.template Base<InteractiveObjectUI>();
}

void BrushTeethToolUI::Complete() {
    // Without a GameManager there is no slot to invoke, so the brush is only marked done.
    if (GameManager* gm = GameManager::Ins())
        CompleteAndInvoke(gm->AcSetupTowelTeeth);
    else
        InteractiveObjectUI::Complete();
}

void BrushTeethToolUI::PlayOn(TargetTool* figure) {
    if (auto* pet = dynamic_cast<CharacterBrushTeeth*>(figure)) pet->PlayWithBrushTeeth(GetNode(), this);
}
