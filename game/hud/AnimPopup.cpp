/*
 * Swings a popup's panel between its off-stage pose and the centre. OpentAnim and CloseAnim both
 * go through Play, which tweens scale and position side by side and holds isAnimPlaying until they
 * end. ExitAndClose chains the exit, the caller's own step and the closing of the screen.
 */
#include "game/hud/AnimPopup.h"

#include "engine/templates/TypeRegistry.h"
#include "engine/tween/DOTween.h"
#include "engine/tween/NodeTweens.h"
#include "game/screens/CanvasManager.h"

using namespace engine;

PAWCARE_COMPONENT(AnimPopup, "AnimPopup") {
    f.Field("isAnimPlaying", &AnimPopup::isAnimPlaying);
    f.Ref("rect", &AnimPopup::rect);
    f.Field("postBefore", &AnimPopup::postBefore);
    f.Field("scaleBefore", &AnimPopup::scaleBefore);
    f.Field("timeAnim", &AnimPopup::timeAnim);
    f.Field("timeDelay", &AnimPopup::timeDelay);
}

void AnimPopup::OpentAnim(std::function<void()> finish) {
    if (rect) {
        rect->SetLocalPosition({postBefore.x, postBefore.y, 0});
        rect->SetLocalScale(scaleBefore);
    }
    Play({0, 0, 0}, {1, 1, 1}, true, std::move(finish));
}

void AnimPopup::CloseAnim(std::function<void()> finish) {
    Play({postBefore.x, postBefore.y, 0}, scaleBefore, false, std::move(finish));
}

void AnimPopup::Play(Vec3 position, Vec3 scale, bool entering, std::function<void()> finish) {
    isAnimPlaying = true;
    Node* panel = rect.Get();
    auto done = [this, finish = std::move(finish)] {
        isAnimPlaying = false;
        if (finish) finish();
    };
    // Without a panel the finish step still runs, at once, so a caller waiting for it is not left
    // hanging.
    if (!panel) {
        done();
        return;
    }
    // An older tween left running would pull the panel against the new one, as when a popup closes
    // while still opening.
    DOTween::Kill(panel);
    Ease ease = entering ? Ease::OutBack : Ease::InBack;
    DOScale(panel, scale, timeAnim).SetEase(ease).SetDelay(timeDelay);
    // Only the move carries the callback; it shares delay and duration with the scale, so finish
    // runs once for the pair.
    DOLocalMove(panel, position, timeAnim).SetEase(ease).SetDelay(timeDelay).SetLink(this).OnComplete(done);
}

void AnimPopup::ExitAndClose(AnimPopup* anim, API::UI::BaseUIMenu* screen, std::function<void()> after) {
    // The exit takes time and `after` may itself remove the screen, so it is held by Ref and
    // tested just before closing.
    engine::Ref<API::UI::BaseUIMenu> self = screen;
    auto close = [self, after] {
        if (after) after();
        if (!self) return;
        if (auto* canvas = API::UI::CanvasManager::Ins(); canvas && canvas->IsOpen(self->UIID))
            canvas->CloseUI(self.Get());
        else
            self->Close();
    };
    if (anim)
        anim->CloseAnim(close);
    else
        close();
}
