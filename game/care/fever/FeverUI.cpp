/*
 * Runs the fever service in two steps: the thermometer is offered as the pet arrives, and
 * completing it raises the event that opens the sticker step.
 */
#include "game/care/fever/FeverUI.h"

#include "engine/templates/TypeRegistry.h"
#include "game/care/TargetTool.h"
#include "game/foundation/StaticClass.h"
#include "game/screens/GameManager.h"

using namespace engine;

PAWCARE_COMPONENT(FeverUI, "FeverUI") {
    f.template Base<BaseCareUI>();
}

std::string FeverUI::ScreenName() const {
    return StaticClass::FeverUI;
}

void FeverUI::RegisterSteps() {
    GameManager* gm = GameManager::Ins();
    if (!gm) return;
    // The handler is kept by GameManager and may be called when this screen is gone, hence the Ref
    // and the test inside.
    Ref<FeverUI> self = this;
    gm->AcFeverReducerPaste.Reset([self] {
        if (self) self->SetupFeverReducerPaste();
    });
}

void FeverUI::SetupMeasureTemperature() {
    InteractiveObjectUI* thermometer = ToolAt(0);
    Sequence seq = BeginStep({thermometer});
    WalkIn(seq, {-1000, 0, 0}, 2);
    // Placed 2.5 s into the sequence, so the walk-in comes first.
    PopIn(seq, 2.5f, thermometer, false);
    EndStep(seq);
}

void FeverUI::SetupFeverReducerPaste() {
    InteractiveObjectUI* sticker = ToolAt(1);
    Sequence seq = BeginStep({sticker});
    PopIn(seq, 0, sticker, true);
    EndStep(seq);
}
