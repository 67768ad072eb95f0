#include "game/care/treatment/BandageTool.h"

#include "engine/templates/TypeRegistry.h"
#include "game/care/treatment/CharacterTreatmentUI.h"
#include "game/screens/GameManager.h"

PAWCARE_COMPONENT(BandageTool, "BandageTool") {
    f.template Base<InteractiveObjectUI>();
}

void BandageTool::Complete() {
    // The bandage stays on the pet: the service completes at once, without a fade.
    if (GameManager* gm = GameManager::Ins())
        CompleteAndInvoke(gm->AcCompleteUI);
    else
        InteractiveObjectUI::Complete();
}

void BandageTool::PlayOn(TargetTool* figure) {
    if (auto* pet = dynamic_cast<CharacterTreatmentUI*>(figure)) pet->PlayWithBandage(GetNode());
}
