/*
 * Hands the sticker to the feverish pet on a drop and, when the pet's play completes it, fades it
 * out and raises the event that ends the service.
 */
#include "game/care/fever/AntipyreticStickersToolUI.h"

#include "engine/templates/TypeRegistry.h"
#include "game/care/fever/CharacterFeverUI.h"
#include "game/screens/GameManager.h"

PAWCARE_COMPONENT(AntipyreticStickersToolUI, "AntipyreticStickersToolUI") {
    f.template Base<InteractiveObjectUI>();
}

void AntipyreticStickersToolUI::Complete() {
    // Without a GameManager there is no event to raise, so only the base completion runs.
    if (GameManager* gm = GameManager::Ins())
        CompleteAfterFade(gm->AcCompleteUI);
    else
        InteractiveObjectUI::Complete();
}

void AntipyreticStickersToolUI::PlayOn(TargetTool* figure) {
    if (auto* pet = dynamic_cast<CharacterFeverUI*>(figure)) pet->PlayWithAntipyreticStickers(GetNode());
}
