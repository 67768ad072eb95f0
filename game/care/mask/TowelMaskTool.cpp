/*
 * Keeps the towel's soiled layer clear until the pet's wipe calls Soil, and ends the mask service
 * when the towel completes.
 */
#include "game/care/mask/TowelMaskTool.h"

#include "engine/templates/TypeRegistry.h"
#include "engine/ui/Image.h"
#include "game/care/CarePlay.h"
#include "game/care/mask/CharacterMaskUI.h"
#include "game/screens/GameManager.h"

using namespace engine;

PAWCARE_COMPONENT(TowelMaskTool, "TowelMaskTool") {
    f.template Base<InteractiveObjectUI>();
    f.Ref("piece2", &TowelMaskTool::piece2);
}

void TowelMaskTool::Init() {
    InteractiveObjectUI::Init();
    // White with alpha 0: the picture keeps its own colours when it fades in, and a towel soiled
    // on an earlier visit starts unsoiled.
    if (piece2) piece2->color = Color{1, 1, 1, 0};
}

void TowelMaskTool::Soil() {
    if (!piece2) return;
    CarePlay::Fade(piece2.Get(), 1, 1);
}

void TowelMaskTool::Complete() {
    if (GameManager* gm = GameManager::Ins())
        CompleteAndInvoke(gm->AcCompleteUI);
    else
        InteractiveObjectUI::Complete();
}

void TowelMaskTool::PlayOn(TargetTool* figure) {
    if (auto* pet = dynamic_cast<CharacterMaskUI*>(figure)) pet->PlayWithTowelMask(GetNode(), this);
}
