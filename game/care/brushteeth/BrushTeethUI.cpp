/*
 * Chains brushing and wiping as two steps linked by GameManager slots. The first step is called
 * directly; the brush's Complete then invokes AcSetupTowelTeeth, which lands in SetupTowelTweeth.
 * RegisterSteps must therefore run before the brush completes.
 */
#include "game/care/brushteeth/BrushTeethUI.h"

#include "engine/templates/TypeRegistry.h"
#include "game/care/CharacterUI.h"
#include "game/care/InteractiveObjectUI.h"
#include "game/care/TargetTool.h"
#include "game/foundation/StaticClass.h"
#include "game/screens/GameManager.h"

using namespace engine;

PAWCARE_COMPONENT(BrushTeethUI, "BrushTeethUI") {
    f.template Base<BaseCareUI>();
}

std::string BrushTeethUI::ScreenName() const {
    return StaticClass::BrushTeethUI;
}

void BrushTeethUI::RegisterSteps() {
    GameManager* gm = GameManager::Ins();
    if (!gm) return;
    // The slots belong to the GameManager, so each handler checks that the screen still exists.
    Ref<BrushTeethUI> self = this;
    gm->AcSetupBrushTeeth.Reset([self] {
        if (self) self->SetupBrushTeeth();
    });
    gm->AcSetupTowelTeeth.Reset([self] {
        if (self) self->SetupTowelTweeth();
    });
}

void BrushTeethUI::SetupBrushTeeth() {
    InteractiveObjectUI* brush = ToolAt(0);
    Sequence seq = BeginStep({brush});
    // Idle without blinks until the brush is there; the figure's Ready starts them.
    if (Character && Character->characterUI)
        Character->characterUI->PlayAnimation(0, StaticClass::idle, true);
    PopIn(seq, 1.f, brush, true);
    EndStep(seq);
}

void BrushTeethUI::SetupTowelTweeth() {
    // Tools are taken by index, brush 0 and towel 1, so their order matters.
    InteractiveObjectUI* towel = ToolAt(1);
    Sequence seq = BeginStep({towel});
    PopIn(seq, 0, towel, true);
    EndStep(seq);
}
