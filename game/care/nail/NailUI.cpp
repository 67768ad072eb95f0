/*
 * Runs nail care as two steps, cutting and painting. RegisterSteps hangs both on GameManager's
 * actions, and each step builds one sequence between BeginStep and EndStep around its own tool,
 * slot 0 for cutting and slot 1 for painting. The paw holds the progress of the painting; closing,
 * saving and the state report read it from there.
 */
#include "game/care/nail/NailUI.h"

#include "engine/core/Node.h"
#include "engine/templates/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "game/care/InteractiveObjectUI.h"
#include "game/care/nail/CharacterHandUI.h"
#include "game/foundation/StaticClass.h"
#include "game/screens/GameManager.h"

using namespace engine;

PAWCARE_COMPONENT(NailUI, "NailUI") {
    f.template Base<BaseCareUI>();
}

std::string NailUI::ScreenName() const {
    return StaticClass::NailUI;
}

CharacterHandUI* NailUI::Hand() const {
    return dynamic_cast<CharacterHandUI*>(Character.Get());
}

void NailUI::InitFigure() {
    BaseCareUI::InitFigure();
    if (CharacterHandUI* paw = Hand()) paw->InitSetupPad(petSkinSave.get());
}

void NailUI::RegisterSteps() {
    GameManager* gm = GameManager::Ins();
    if (!gm) return;
    // GameManager keeps these callbacks, so they capture a Ref and test it when called instead of
    // relying on a raw this.
    Ref<NailUI> self = this;
    gm->AcSetupCutNail.Reset([self] {
        if (self) self->SetupCutNail();
    });
    gm->AcSetupPaintJars.Reset([self] {
        if (self) self->SetupPaintJars();
    });
}

void NailUI::SetupCutNail() {
    InteractiveObjectUI* scissors = ToolAt(0);
    Sequence seq = BeginStep({scissors});
    // The paw comes down from above the screen and is ready as it lands.
    WalkIn(seq, {0, 900, 0}, 1, {0, 80, 0});
    PopIn(seq, 2.5f, scissors, false);
    EndStep(seq);
}

void NailUI::SetupPaintJars() {
    InteractiveObjectUI* jar = ToolAt(1);
    Sequence seq = BeginStep({jar});
    // After a painting the jar rests opened beside the paw: it pops up again in the new colour.
    if (jar) jar->GetNode()->SetLocalScale({0, 0, 0});
    PopIn(seq, 0, jar, true);
    EndStep(seq);
}

void NailUI::CloseBtnOnClick() {
    CharacterHandUI* paw = Hand();
    // The flag is down while a painting runs, so closing then takes the base path and not the
    // paw's completion.
    if (paw && paw->paintConplete) {
        paw->CompleteBtnOnClick();
        return;
    }
    BaseCareUI::CloseBtnOnClick();
}

void NailUI::OnCompleted() {
    CharacterHandUI* paw = Hand();
    // Only a painted design is stored here: one merely chosen (padTmp) is not, and with none
    // painted skinPad keeps its former value.
    if (paw && paw->padCurrent && petSkinSave) petSkinSave->skinPad = paw->padCurrent->id;
}

void NailUI::AddToPicture(nlohmann::json& care) const {
    CharacterHandUI* paw = Hand();
    if (!paw) return;
    // A design that is not set is written as JSON null, which keeps it apart from a real id.
    auto id = [](const std::optional<PadClass>& pad) {
        return pad ? nlohmann::json(pad->id) : nlohmann::json(nullptr);
    };
    care["nail"] = {{"nailsCut", paw->NailsCut()},
                    {"panelOpen", paw->PanelOpen()},
                    {"panelSliding", paw->isAnim},
                    {"chosen", id(paw->padTmp)},
                    {"painted", id(paw->padCurrent)},
                    {"paintComplete", paw->paintConplete},
                    {"completeButton", paw->CompleteButton && paw->CompleteButton->GetNode()->ActiveSelf()}};
}
