/*
 * Runs the mask service in three steps: the bowl, the two slices together, then the towel. Each
 * tool's Complete raises a GameManager event, and the handlers registered here build the next step
 * as a tween sequence. The towel event comes once per slice, so countCucumber holds it back until
 * the second. The tools are found by position: 0 the bowl, 1 and 2 the slices, 3 the towel.
 */
#include "game/care/mask/MaskUI.h"

#include "engine/core/Node.h"
#include "engine/templates/TypeRegistry.h"
#include "engine/tween/NodeTweens.h"
#include "game/care/CharacterUI.h"
#include "game/care/InteractiveObjectUI.h"
#include "game/care/TargetTool.h"
#include "game/foundation/StaticClass.h"
#include "game/foundation/UIManager.h"
#include "game/screens/GameManager.h"

using namespace engine;

PAWCARE_COMPONENT(MaskUI, "MaskUI") {
    f.template Base<BaseCareUI>();
}

std::string MaskUI::ScreenName() const {
    return StaticClass::MaskUI;
}

void MaskUI::RegisterSteps() {
    GameManager* gm = GameManager::Ins();
    if (!gm) return;
    Ref<MaskUI> self = this;
    gm->AcSetupCucumber.Reset([self] {
        if (self) self->SetupCucumber();
    });
    gm->AcSetupTowelMask.Reset([self] {
        if (self) self->SetupTowelMask();
    });
}

void MaskUI::FirstStep() {
    // A count left from an earlier visit would bring the towel after the first slice.
    countCucumber = 0;
    SetupBowl();
}

void MaskUI::SetupBowl() {
    InteractiveObjectUI* bowl = ToolAt(0);
    Sequence seq = BeginStep({bowl});
    // The step has already begun, so it is closed with EndStep even when there is nothing to show.
    if (!Character || !bowl) return EndStep(seq);
    Node* figure = Character->GetNode();
    if (Character->characterUI) Character->characterUI->PlayAnimation(0, StaticClass::idle, true);
    WalkIn(seq, figure->LocalPosition(), 2);
    Node* node = bowl->GetNode();
    seq.Insert(0, DOScale(node, 1.f, 0.3f).SetEase(Ease::OutBack));
    // Offered while the spoon stirs; it can be taken only once the mask is mixed.
    Ref<MaskUI> self = this;
    Ref<InteractiveObjectUI> tool = bowl;
    // The bowl is already at full scale, so this tween changes nothing to see; it is a 0.3 s wait
    // whose end, at 3.3 s, lets the bowl be taken and starts the clock.
    seq.Insert(3, DOScale(node, 1.f, 0.3f).OnComplete([self, tool] {
        if (!self || !tool) return;
        tool->Ready();
        self->StartClock();
    }));
    EndStep(seq);
}

void MaskUI::SetupCucumber() {
    InteractiveObjectUI* first = ToolAt(1);
    InteractiveObjectUI* second = ToolAt(2);
    Sequence seq = BeginStep({first, second});
    PopIn(seq, 0, first, false);
    PopIn(seq, 0, second, true);
    EndStep(seq);
}

void MaskUI::SetupTowelMask() {
    // The first request makes this 1 and falls through to the suggestion below; the second makes
    // it 2 and brings the towel.
    countCucumber++;
    if (countCucumber > 1) {
        InteractiveObjectUI* towel = ToolAt(3);
        Sequence seq = BeginStep({towel});
        PopIn(seq, 0, towel, true);
        EndStep(seq);
        return;
    }
    // After the first cucumber the other one is still offered: the suggestion wait starts again.
    if (UIManager* hub = UIManager::Ins()) hub->ActionSuggest.Invoke();
}
