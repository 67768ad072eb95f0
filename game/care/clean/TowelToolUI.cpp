/*
 * Passes a drop on the bath pet to its towel animation; Complete then fades the towel out towards
 * AcCompleteUI, or falls back to the base without a GameManager.
 */
#include "game/care/clean/TowelToolUI.h"

#include "engine/templates/TypeRegistry.h"
#include "game/care/clean/CharacterTargetUI.h"
#include "game/screens/GameManager.h"

PAWCARE_COMPONENT(TowelToolUI, "TowelToolUI") {
    f.template Base<InteractiveObjectUI>();
}

void TowelToolUI::Complete() {
    if (GameManager* gm = GameManager::Ins())
        CompleteAfterFade(gm->AcCompleteUI);
    else
        InteractiveObjectUI::Complete();
}

void TowelToolUI::PlayOn(TargetTool* figure) {
    if (auto* pet = dynamic_cast<CharacterTargetUI*>(figure)) pet->PlayWithTowel(GetNode(), this);
}
