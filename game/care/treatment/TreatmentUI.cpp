#include "game/care/treatment/TreatmentUI.h"

#include "engine/templates/TypeRegistry.h"
#include "game/care/TargetTool.h"
#include "game/foundation/StaticClass.h"
#include "game/screens/GameManager.h"

using namespace engine;

PAWCARE_COMPONENT(TreatmentUI, "TreatmentUI") {
    f.template Base<BaseCareUI>();
    // The figure under the name this screen's data uses for it.
    f.Ref("character", &TreatmentUI::Character);
}

std::string TreatmentUI::ScreenName() const {
    return StaticClass::TreatmentUI;
}

void TreatmentUI::RegisterSteps() {
    GameManager* gm = GameManager::Ins();
    if (!gm) return;
    Ref<TreatmentUI> self = this;
    gm->AcSetupTypeMedicine.Reset([self] {
        if (self) self->SetupApplyMedicine();
    });
    gm->AcSetupBandage.Reset([self] {
        if (self) self->SetupApplyBandage();
    });
}

void TreatmentUI::SetupApplyMedicine() {
    InteractiveObjectUI* tube = ToolAt(0);
    Sequence seq = BeginStep({tube});
    // No entrance: the pet sits there with its sore from the start.
    if (Character) Character->Ready();
    PopIn(seq, 2.5f, tube, false);
    EndStep(seq);
}

void TreatmentUI::SetupApplyBandage() {
    InteractiveObjectUI* bandage = ToolAt(1);
    Sequence seq = BeginStep({bandage});
    PopIn(seq, 0, bandage, true);
    EndStep(seq);
}
