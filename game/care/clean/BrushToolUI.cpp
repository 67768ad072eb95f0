/*
 * Passes a drop on the bath pet to its brush animation; Complete then fades the brush out towards
 * the shower step's action, or falls back to the base without a GameManager.
 */
#include "game/care/clean/BrushToolUI.h"

#include "engine/templates/TypeRegistry.h"
#include "game/care/clean/CharacterTargetUI.h"
#include "game/screens/GameManager.h"

PAWCARE_COMPONENT(BrushToolUI, "BrushToolUI") {
    f.template Base<InteractiveObjectUI>();
}

void BrushToolUI::Complete() {
    if (GameManager* gm = GameManager::Ins())
        CompleteAfterFade(gm->AcSetupTakeAShower);
    else
        InteractiveObjectUI::Complete();
}

void BrushToolUI::PlayOn(TargetTool* figure) {
    if (auto* pet = dynamic_cast<CharacterTargetUI*>(figure)) pet->PlayWithBrush(GetNode(), this);
}
