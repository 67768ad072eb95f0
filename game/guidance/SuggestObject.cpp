#include "game/guidance/SuggestObject.h"

#include "engine/core/Log.h"
#include "engine/templates/TypeRegistry.h"
#include "engine/tween/DOTween.h"
#include "engine/tween/NodeTweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/screens/AudioManager.h"
#include "game/screens/HackManager.h"

using namespace engine;

namespace {

Tween FadeTo(Image* image, float alpha, float duration) {
    return DOTween::To(
               image, [image] { return image->Alpha(); }, [image](float a) { image->SetAlpha(a); }, alpha,
               duration)
        .SetTarget(image);
}

}  // namespace

bool SuggestObject::SetUpAt(Node* trans) {
    Node* h = hand.Get();
    if (HackManager::isOffSuggest || !h || !trans) return false;
    if (AudioManager* audio = AudioManager::Ins()) audio->PlaySFX(27);
    GetNode()->SetActive(true);
    h->SetActive(true);
    GetNode()->SetAsLastSibling();
    // A hand shown for the first time takes its template place in the next layout; lay it out now so
    // the place given below is the one that stays.
    if (auto* rect = h->GetComponent<RectTransform>(); rect && !rect->IsLaidOut())
        Canvas::ForceUpdateCanvases();
    DOTween::Kill(h);
    if (auto* image = h->GetComponent<Image>()) DOTween::Kill(image);
    sequence_.Kill();
    h->SetPosition(trans->Position());
    h->SetLocalScale({1.2f, 1.2f, 1.2f});
    if (auto* image = h->GetComponent<Image>()) image->SetAlpha(0);
    target_ = trans;
    dragTo_.Reset();
    return true;
}

void SuggestObject::SuggestDrag(Node* trans1, Node* trans2) {
    if (!trans2 || !SetUpAt(trans1)) return;
    Node* h = hand.Get();
    dragTo_ = trans2;
    Sequence seq = DOTween::Sequence(h)
                       .Insert(0, DOScale(h, 1.f, 0.3f).SetEase(Ease::Linear))
                       .Insert(0.3f, DOMove(h, trans2->Position(), 1.5f).SetEase(Ease::Linear));
    if (auto* image = h->GetComponent<Image>()) {
        seq.Insert(0, FadeTo(image, 1, 0.3f).SetEase(Ease::Linear));
        seq.Insert(1.8f, FadeTo(image, 0, 0.3f).SetEase(Ease::Linear));
    }
    sequence_ = seq.SetLoops(-1, LoopType::Restart);
}

void SuggestObject::SuggestClick(Node* trans) {
    if (!SetUpAt(trans)) return;
    Node* h = hand.Get();
    Sequence seq = DOTween::Sequence(h).Insert(0, DOScale(h, 1.f, 0.3f).SetEase(Ease::Linear));
    if (auto* image = h->GetComponent<Image>()) {
        seq.Insert(0, FadeTo(image, 1, 0.3f).SetEase(Ease::Linear));
        seq.Insert(0.5f, FadeTo(image, 0, 0.3f).SetEase(Ease::Linear));
    }
    sequence_ = seq.SetLoops(-1, LoopType::Restart);
}

void SuggestObject::CloseSuggest() {
    sequence_.Kill();
    target_.Reset();
    dragTo_.Reset();
    Node* h = hand.Get();
    if (!h) return;
    DOTween::Kill(h);
    h->SetActive(false);
}

PAWCARE_COMPONENT(SuggestObject, "SuggestObject") {
    f.Field("needDontDestroy", &SuggestObject::needDontDestroy);
    f.Ref("hand", &SuggestObject::hand);
}
