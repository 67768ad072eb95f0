/*
 * Runs the mouth towel, with ImgDir as a separate picture of its dirt: clear at Init, faded in
 * when the pet's wipe calls UsingDirty, faded out in Complete. CompleteAfterFade gets the same 1 s
 * as that last fade, so both end together before AcCompleteUI.
 */
#include "game/care/eat/TowelFoodToolUI.h"

#include "engine/templates/TypeRegistry.h"
#include "engine/ui/Image.h"
#include "game/care/CarePlay.h"
#include "game/care/eat/CharacterEatUI.h"
#include "game/screens/GameManager.h"

using namespace engine;

PAWCARE_COMPONENT(TowelFoodToolUI, "TowelFoodToolUI") {
    f.template Base<InteractiveObjectUI>();
    f.Ref("ImgDir", &TowelFoodToolUI::ImgDir);
}

void TowelFoodToolUI::Init() {
    InteractiveObjectUI::Init();
    if (ImgDir) ImgDir->SetAlpha(0);
}

void TowelFoodToolUI::UsingDirty() {
    if (ImgDir) CarePlay::Fade(ImgDir.Get(), 1, 1);
}

void TowelFoodToolUI::Complete() {
    // The dirt is part of the towel: it goes with it.
    if (ImgDir) CarePlay::Fade(ImgDir.Get(), 0, 1);
    if (GameManager* gm = GameManager::Ins())
        CompleteAfterFade(gm->AcCompleteUI, 1);
    else
        InteractiveObjectUI::Complete();
}

void TowelFoodToolUI::PlayOn(TargetTool* figure) {
    if (auto* pet = dynamic_cast<CharacterEatUI*>(figure)) pet->PlayWithTowelFood(this);
}
