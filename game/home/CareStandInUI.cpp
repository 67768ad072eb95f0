/*
 * Shows the asking pet with a sad face in its own skins, and on closing returns to the play screen
 * with the service left uncompleted.
 */
#include "game/home/CareStandInUI.h"

#include "engine/core/Log.h"
#include "engine/skeleton/SkeletonGraphic.h"
#include "engine/templates/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "game/foundation/PetSkinSave.h"
#include "game/foundation/StaticClass.h"
#include "game/home/CharacterManager.h"
#include "game/pets/Character.h"
#include "game/screens/CanvasManager.h"
#include "game/services/AdsManager.h"
#include "game/services/HandleAnalytics.h"

using namespace engine;

PAWCARE_COMPONENT(CareStandInUI, "CareStandInUI") {
    f.template Base<API::UI::BaseUIMenu>();
    f.Ref("CloseBtn", &CareStandInUI::CloseBtn);
    f.Ref("Figure", &CareStandInUI::Figure);
}

void CareStandInUI::Start() {
    // Without a button wired_ stays false, so a later call can still connect it.
    if (wired_ || !CloseBtn) return;
    wired_ = true;
    CloseBtn->onClick.Add([this] { CloseBtnOnClick(); });
}

void CareStandInUI::Init(const API::UI::InitParams& initParams) {
    if (!Figure) return;
    std::shared_ptr<PetSkinSave> skin;
    // Only a shared pointer to PetSkinSave matches; any other type counts as no skin and the
    // figure stays as it is.
    if (!initParams.empty())
        if (auto* p = std::any_cast<std::shared_ptr<PetSkinSave>>(&initParams[0])) skin = *p;
    if (!skin) {
        Log::Warning("{}: opened without the pet's skins", UIID);
        return;
    }
    // The names become paths inside the skeleton, so a pad called pad_0 is looked up as pad/pad_0.
    Figure->SetCombinedSkin("character-base", {"pad/" + skin->skinPad, "skin/" + skin->skinName});
    Figure->SetSlotsToSetupPose();
    // Face and eyes loop on separate tracks, so they play together.
    Figure->SetAnimation(0, StaticClass::sad_face, true);
    Figure->SetAnimation(1, StaticClass::eyeopening, true);
}

void CareStandInUI::CloseBtnOnClick() {
    auto* canvas = API::UI::CanvasManager::Ins();
    if (canvas) {
        canvas->CloseUI(this);
        canvas->OpenUI(StaticClass::GamePlayUI, {}, 99, true);
    }
    if (CharacterManager* pets = CharacterManager::Ins()) {
        // The pet is told first, because the reset drops the reference used to reach it.
        if (Character* pet = pets->characterPlayingService.Get()) pet->UnCompleteService();
        pets->characterPlayingService.Reset();
    }
    if (AdsManager* ads = AdsManager::Instance()) ads->ShowInterstitial(false);
    if (HandleAnalytics* analytics = HandleAnalytics::Instance()) analytics->LogEventWithString("time_skip");
}
