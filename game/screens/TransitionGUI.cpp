/*
 * Runs the curtain by scaling one picture between two sizes, with the node active only while the
 * curtain is wanted. ShowTransition builds a timed sequence kept in seq, whereas HideScreen and
 * UnHideScreen switch the cover at once without it. A tap on the background button is passed on to
 * the current gift box, if there is one.
 */
#include "game/screens/TransitionGUI.h"

#include "engine/core/Node.h"
#include "engine/templates/TypeRegistry.h"
#include "engine/tween/DOTween.h"
#include "engine/tween/NodeTweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/home/GiftBox.h"
#include "game/screens/GameManager.h"

using namespace engine;

PAWCARE_COMPONENT(TransitionGUI, "TransitionGUI") {
    f.Field("needDontDestroy", &TransitionGUI::needDontDestroy);
    f.Field("timeShow", &TransitionGUI::timeShow);
    f.Field("timeWait", &TransitionGUI::timeWait);
    f.Field("scaleBefore", &TransitionGUI::scaleBefore);
    f.Field("scaleAfter", &TransitionGUI::scaleAfter);
    f.Ref("Img", &TransitionGUI::Img);
    f.Ref("Background", &TransitionGUI::Background);
    f.Ref("BackGroundBtn", &TransitionGUI::BackGroundBtn);
}

void TransitionGUI::OnCreated() {
    if (BackGroundBtn) BackGroundBtn->onClick.Add([this] { BackGroundBtnOnClick(); });
}

void TransitionGUI::OnDestroyed() {
    seq.Kill();
}

// Hidden until something asks for it.
void TransitionGUI::Start() {
    // A running sequence means ShowTransition was called before Start; hiding the node then would
    // cut the curtain off.
    if (!seq.IsActive()) GetNode()->SetActive(false);
}

void TransitionGUI::BringToFront() {
    GetNode()->SetAsLastSibling();
    GetNode()->SetActive(true);
}

void TransitionGUI::ShowTransition(std::function<void()> stepFinish, std::function<void()> finish) {
    BringToFront();
    if (Img) Img->SetLocalScale(scaleBefore);
    // A new curtain replaces one in progress; the old one's callbacks are dropped.
    seq.Kill();
    // With no picture to scale, both callbacks run inside this call, still in order, so a caller
    // waiting on them goes on.
    if (!Img) {
        if (stepFinish) stepFinish();
        GetNode()->SetActive(false);
        if (finish) finish();
        return;
    }
    seq = DOTween::Sequence(this);
    seq.Insert(0, DOScale(Img.Get(), scaleAfter, timeShow).SetEase(Ease::InOutSine).OnComplete([stepFinish] {
        if (stepFinish) stepFinish();
    }));
    // With 0.45 s and 0.25 s, the picture is closed at 0.45, starts to open at 0.70 and finishes
    // at 1.15.
    seq.Insert(timeShow + timeWait,
               DOScale(Img.Get(), scaleBefore, timeShow).SetEase(Ease::InOutSine).OnComplete([this] {
                   GetNode()->SetActive(false);
               }));
    seq.OnComplete([finish] {
        if (finish) finish();
    });
    seq.SetUpdate(true);
}

void TransitionGUI::HideScreen() {
    BringToFront();
    if (Img) Img->SetLocalScale(scaleBefore);
}

void TransitionGUI::UnHideScreen() {
    if (Img) Img->SetLocalScale(scaleAfter);
    GetNode()->SetActive(false);
}

void TransitionGUI::BackGroundBtnOnClick() {
    GameManager* gm = GameManager::Ins();
    if (gm && gm->curGiftBox) gm->curGiftBox->OpentBox();
}
