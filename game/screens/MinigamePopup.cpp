/*
 * Carries the way out that the mini-game popups share. A quit or restart tap is dropped while
 * Busy; otherwise it requests an interstitial, sets leaving_ and hands the curtain a step that
 * closes the popup and raises the chosen GameManager slot. Init clears leaving_, so a popup that
 * is opened again takes taps again.
 */
#include "game/screens/MinigamePopup.h"

#include "engine/core/Node.h"
#include "engine/harness/StatePicture.h"
#include "engine/templates/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "game/hud/AnimPopup.h"
#include "game/screens/CanvasManager.h"
#include "game/screens/GameManager.h"
#include "game/screens/TransitionGUI.h"
#include "game/services/AdsManager.h"

using namespace engine;

PAWCARE_COMPONENT(MinigamePopup, "MinigamePopup") {
    f.template Base<API::UI::BaseUIMenu>();
    f.Ref("Anim", &MinigamePopup::Anim);
    f.Ref("Panel", &MinigamePopup::Panel);
    f.Ref("CloseBtn", &MinigamePopup::CloseBtn);
    f.Ref("QuitBtn", &MinigamePopup::QuitBtn);
    f.Ref("RestartBtn", &MinigamePopup::RestartBtn);
}

void MinigamePopup::Awake() {
    // Registered here because SectionName is virtual: in this class's constructor the derived
    // override could not be reached yet.
    StatePicture::AddSection(
        SectionName(),
        [this] {
            nlohmann::json picture{{"open", GetNode()->ActiveInHierarchy()}, {"busy", Busy()}};
            AddToPicture(picture);
            return picture;
        },
        this);
}

void MinigamePopup::Init(const API::UI::InitParams&) {
    leaving_ = false;
    if (Anim) Anim->OpentAnim();
}

bool MinigamePopup::Busy() const {
    return leaving_ || (Anim && Anim->isAnimPlaying);
}

void MinigamePopup::RequestInterstitial() {
    if (AdsManager* ads = AdsManager::Instance()) ads->ShowInterstitial(false);
}

// The slot is a pointer to member, so one path serves quit, restart and continue. The popup is
// closed before the slot's handlers run.
void MinigamePopup::CloseAndRaise(Action GameManager::*slot) {
    if (auto* canvas = API::UI::CanvasManager::Ins())
        canvas->CloseUI(this);
    else
        Close();
    if (GameManager* flow = GameManager::Ins()) (flow->*slot).Invoke();
}

void MinigamePopup::LeaveThen(Action GameManager::*slot) {
    // Set before the curtain starts, so a second tap cannot raise a slot twice.
    leaving_ = true;
    Ref<MinigamePopup> self = this;
    auto step = [self, slot] {
        if (self) self->CloseAndRaise(slot);
    };
    // Without a curtain the step runs at once, so the way out still works.
    if (TransitionGUI* curtain = TransitionGUI::Ins())
        curtain->ShowTransition(step);
    else
        step();
}

void MinigamePopup::QuitBtnOnClick() {
    if (Busy()) return;
    RequestInterstitial();
    LeaveThen(&GameManager::QuitMinigame);
}

void MinigamePopup::RestartBtnOnClick() {
    if (Busy()) return;
    RequestInterstitial();
    LeaveThen(&GameManager::RestartMinigame);
}
