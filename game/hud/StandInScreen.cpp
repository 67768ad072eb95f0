/*
 * Opens with an animation and, on closing, runs an optional step handed in by the opener, then
 * brings the HUD back if the template asks for it. One close is let through per opening, and Init
 * resets that state for the next one.
 */
#include "game/hud/StandInScreen.h"

#include <any>

#include "engine/templates/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "game/foundation/StaticClass.h"
#include "game/hud/AnimPopup.h"
#include "game/screens/CanvasManager.h"

using namespace engine;
using API::UI::CanvasManager;

PAWCARE_COMPONENT(StandInScreen, "StandInScreen") {
    f.template Base<API::UI::BaseUIMenu>();
    f.Ref("CloseBtn", &StandInScreen::CloseBtn);
    f.Ref("Anim", &StandInScreen::Anim);
    f.Field("reopenGamePlay", &StandInScreen::reopenGamePlay);
}

void StandInScreen::Start() {
    if (wired_ || !CloseBtn) return;
    wired_ = true;
    CloseBtn->onClick.Add(this, [this] { CloseBtnOnClick(); });
}

void StandInScreen::Init(const API::UI::InitParams& initParams) {
    // A step left from an earlier opening must not run when this one passes none.
    onClosed_ = {};
    closing_ = false;
    if (!initParams.empty())
        if (auto* step = std::any_cast<std::function<void()>>(&initParams[0])) onClosed_ = *step;
    if (Anim) Anim->OpentAnim();
}

void StandInScreen::CloseBtnOnClick() {
    if (closing_ || (Anim && Anim->isAnimPlaying)) return;
    closing_ = true;
    Ref<StandInScreen> self = this;
    auto close = [self] {
        if (!self) return;
        // Both values are taken out before the screen closes, because self may not be usable
        // afterwards. The step runs before the HUD reopens.
        std::function<void()> then = std::move(self->onClosed_);
        bool reopen = self->reopenGamePlay;
        CanvasManager* canvas = CanvasManager::Ins();
        if (canvas)
            canvas->CloseUI(self.Get());
        else
            self->Close();
        if (then) then();
        if (reopen && canvas) canvas->OpenUI(StaticClass::GamePlayUI, {true, true, 0.1f}, 99, true);
    };
    if (Anim)
        Anim->CloseAnim(close);
    else
        close();
}
