/*
 * Wires the pause popup's three choices. Continuing plays the popup's own closing animation and
 * then raises ContinueMinigame, while restart and quit take the inherited way with the
 * interstitial request and the curtain.
 */
#include "game/screens/PausePopup.h"

#include "engine/templates/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "game/hud/AnimPopup.h"
#include "game/screens/GameManager.h"

using namespace engine;

PAWCARE_COMPONENT(PausePopup, "PausePopup") {
    f.template Base<MinigamePopup>();
    // Binds the name "PanelBtn" to the same inherited field that the base class binds as "Panel".
    f.Ref("PanelBtn", &PausePopup::Panel);
    f.Ref("ContinueBtn", &PausePopup::ContinueBtn);
}

void PausePopup::Start() {
    if (wired_) return;
    wired_ = true;
    for (Button* b : {Panel.Get(), CloseBtn.Get(), ContinueBtn.Get()})
        if (b) b->onClick.Add(this, [this] { ContinueBtnOnClick(); });
    if (RestartBtn) RestartBtn->onClick.Add(this, [this] { RestartBtnOnClick(); });
    if (QuitBtn) QuitBtn->onClick.Add(this, [this] { QuitBtnOnClick(); });
}

void PausePopup::Init(const API::UI::InitParams& initParams) {
    MinigamePopup::Init(initParams);
}

void PausePopup::ContinueBtnOnClick() {
    if (Busy()) return;
    // Makes Busy refuse further taps while the closing animation runs.
    leaving_ = true;
    Ref<PausePopup> self = this;
    auto done = [self] {
        if (self) self->CloseAndRaise(&GameManager::ContinueMinigame);
    };
    if (Anim)
        Anim->CloseAnim(done);
    else
        done();
}
