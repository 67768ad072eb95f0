/*
 * Runs the popup that sells pets, from opening to closing. Init drops what the last opening left,
 * reads the optional pet id and rest position, fills the rows, pulses the affordable ones and
 * starts the slide. The guiding hand waits for the slide to end, when OnListArrived runs. Closing
 * stops the slide, puts the hand away and leaves the screen after the closing animation.
 */
#include "game/shop/ClubPopup.h"

#include <any>

#include "engine/core/Log.h"
#include "engine/harness/StatePicture.h"
#include "engine/templates/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollRect.h"
#include "game/foundation/DynamicDataManager.h"
#include "game/foundation/StaticDataManager.h"
#include "game/guidance/SuggestObject.h"
#include "game/home/CharacterManager.h"
#include "game/hud/AnimPopup.h"
#include "game/hud/CurrencyBar.h"
#include "game/screens/CanvasManager.h"
#include "game/services/AdsManager.h"
#include "game/shop/ItemPetClub.h"

using namespace engine;

PAWCARE_COMPONENT(ClubPopup, "ClubPopup") {
    f.template Base<ShopListMenu>();
    f.Ref("Anim", &ClubPopup::Anim);
    f.Ref("Panel", &ClubPopup::Panel);
    f.Ref("CloseBtn", &ClubPopup::CloseBtn);
    f.Ref("content", &ClubPopup::content);
    f.Field("itemPetClubBlueprints", &ClubPopup::itemPetClubBlueprints);
    f.Ref("scrollRect", &ClubPopup::scrollRect);
}

void ClubPopup::Awake() {
    StatePicture::AddSection(
        "club",
        [this] {
            nlohmann::json picture = RowsPicture(listItemPetClub);
            picture["open"] = GetNode()->ActiveInHierarchy();
            return picture;
        },
        this);
}

void ClubPopup::Start() {
    if (wired_) return;
    // This flag belongs to this class alone. WireList keeps a separate one in the base, so setting
    // this one does not block it.
    wired_ = true;
    Ref<ClubPopup> self = this;
    auto close = [self] {
        if (self) self->CloseBtnOnClick();
    };
    if (CloseBtn) CloseBtn->onClick.Add(close);
    if (Panel) Panel->onClick.Add(close);
    WireList(scrollRect.Get());
}

void ClubPopup::Init(const API::UI::InitParams& initParams) {
    BaseUIMenu::Init(initParams);
    LoadBalances();
    // Reset before the parameters are read, so a plain opening does not inherit the pet and
    // position of an earlier one.
    idAssignSuggestions.clear();
    localPosAssignItem = {};
    if (!initParams.empty()) {
        // The pointer form of any_cast gives null for another type, so a mismatched parameter is
        // ignored instead of throwing.
        if (auto* petId = std::any_cast<std::string>(&initParams[0])) idAssignSuggestions = *petId;
        if (initParams.size() > 1)
            if (auto* rest = std::any_cast<Vec3>(&initParams[1])) localPosAssignItem = *rest;
    }
    if (Anim) Anim->OpentAnim();
    // The rows must be filled before they can be pulsed. The slide starts last, because without
    // content to move it reports its arrival at once.
    LoadContentPetClub();
    CheckSuggestItem();
    SlideIn(content.Get(), scrollRect.Get(), {0, 1000}, {localPosAssignItem.x, localPosAssignItem.y});
}

void ClubPopup::OnListArrived() {
    CheckSuggestHand();
    // Runs second, so the requested pet is suggested after the general hint.
    AssignSuggestions(idAssignSuggestions);
}

void ClubPopup::LoadContentPetClub() {
    StaticDataManager* data = StaticDataManager::Ins();
    if (!data) return;
    list.Build(listItemPetClub, data->petData.listPet, itemPetClubBlueprints, content.Get(), "ItemPetClub");
}

void ClubPopup::CheckSuggestItem() {
    PulseAffordable(listItemPetClub);
}

void ClubPopup::CheckSuggestHand() {
    CharacterManager* pets = CharacterManager::Ins();
    // With two or more pets in the room the general hint is dropped.
    if (pets && pets->listCharacter.size() > 1) return;
    SuggestFirstAffordable(listItemPetClub, "Club");
}

void ClubPopup::AssignSuggestions(const std::string& petId) {
    if (petId.empty()) return;
    SuggestObject* hand = SuggestObject::Ins();
    for (auto& ref : listItemPetClub) {
        ItemPetClub* row = ref.Get();
        // An owned pet gets no hand even when its id matches. The balance is not checked here.
        if (!row || row->IsSold() || row->id != petId) continue;
        if (hand) hand->SuggestClick(row->HandTarget());
        return;
    }
}

void ClubPopup::CloseBtnOnClick() {
    if (Anim && Anim->isAnimPlaying) return;
    Ref<ClubPopup> self = this;
    // Runs after the closing animation, or at once without one, so the popup is checked again
    // before it is touched.
    auto finish = [self] {
        if (AdsManager* ads = AdsManager::Instance()) ads->ShowInterstitial(false);
        if (!self) return;
        if (auto* canvas = API::UI::CanvasManager::Ins())
            canvas->CloseUI(self.Get());
        else
            self->Close();
    };
    // A hand waiting for the slide to end would otherwise point into a closed popup.
    StopSlide();
    if (SuggestObject* hand = SuggestObject::Ins()) hand->CloseSuggest();
    if (Anim)
        Anim->CloseAnim(finish);
    else
        finish();
}
