/*
 * Orders the bath as brush, shower and towel, which must be tools 0, 1 and 2. The brush step comes
 * first; the other two are bound to GameManager actions that the brush and the shower hand to
 * their closing fades, so the tools need no link to this screen.
 */
#include "game/care/clean/CleanUI.h"

#include "engine/templates/TypeRegistry.h"
#include "game/care/InteractiveObjectUI.h"
#include "game/care/TargetTool.h"
#include "game/care/clean/CharacterTargetUI.h"
#include "game/foundation/StaticClass.h"
#include "game/screens/GameManager.h"

using namespace engine;

PAWCARE_COMPONENT(CleanUI, "CleanUI") {
    f.template Base<BaseCareUI>();
}

std::string CleanUI::ScreenName() const {
    return StaticClass::CleanUI;
}

void CleanUI::RegisterSteps() {
    GameManager* gm = GameManager::Ins();
    if (!gm) return;
    // The actions are held by GameManager rather than by this screen, so each callback tests the
    // reference before using it.
    Ref<CleanUI> self = this;
    gm->AcSetupTakeAShower.Reset([self] {
        if (self) self->SetupTakeAShower();
    });
    gm->AcSetupDry.Reset([self] {
        if (self) self->SetupDry();
    });
}

void CleanUI::AddToPicture(nlohmann::json& care) const {
    if (auto* pet = dynamic_cast<const CharacterTargetUI*>(Character.Get()))
        care["dirt"] = pet->DirtShowing();
}

void CleanUI::SetupBrushTheTrash() {
    InteractiveObjectUI* brush = ToolAt(0);
    Sequence seq = BeginStep({brush});
    if (Character) Character->Ready();  // no entrance: hittable at once
    PopIn(seq, 1.5f, brush, false);
    EndStep(seq);
}

void CleanUI::SetupTakeAShower() {
    InteractiveObjectUI* shower = ToolAt(1);
    Sequence seq = BeginStep({shower});
    // The pet keeps its happy loop: only its collider comes back when the shower is there.
    Ref<CharacterTargetUI> pet = dynamic_cast<CharacterTargetUI*>(Character.Get());
    PopIn(seq, 0, shower, false);
    // Appended behind the pop-in, so the pet cannot take the shower before the shower has come in.
    seq.AppendCallback([pet] {
        if (pet) pet->AwaitShower();
    });
    EndStep(seq);
}

void CleanUI::SetupDry() {
    InteractiveObjectUI* towel = ToolAt(2);
    Sequence seq = BeginStep({towel});
    PopIn(seq, 0, towel, true);
    EndStep(seq);
}
