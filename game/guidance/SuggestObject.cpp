/*
 * Points a single hand at a node to show a tap, or moves it between two nodes to show a drag.
 * SuggestDrag and SuggestClick both begin with SetUpAt, which refuses nodes that are not shown,
 * ends the previous animation and records the targets; they then build a looping sequence on the
 * hand. Update watches the recorded nodes and calls CloseSuggest when one is no longer usable.
 * Picture describes the same state for the state picture.
 */
#include "game/guidance/SuggestObject.h"

#include "engine/core/Log.h"
#include "engine/harness/StatePicture.h"
#include "engine/templates/TypeRegistry.h"
#include "engine/tween/DOTween.h"
#include "engine/tween/NodeTweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/screens/AudioManager.h"
#include "game/screens/BaseUIMenu.h"
#include "game/screens/HackManager.h"

using namespace engine;

namespace {

// False for null, so callers can pass a node without testing it first.
bool Usable(const Node* n) {
    return n && n->ActiveInHierarchy() && !n->IsDestroyingInHierarchy();
}

// The screen a node belongs to: its nearest ancestor that is a screen.
Node* ScreenOf(Node* n) {
    for (; n; n = n->Parent())
        if (n->GetComponent<API::UI::BaseUIMenu>()) return n;
    return nullptr;
}

// Where a node's canvas comes in the drawing order; -1 outside every canvas.
int DrawIndex(Node* n) {
    Canvas* canvas = nullptr;
    // A nested canvas without overrideSorting is drawn as part of its parent, so the walk goes on
    // up to one that has its own place in the order.
    for (; n && !canvas; n = n->Parent())
        if (auto* c = n->GetComponent<Canvas>(); c && (c->IsRootCanvas() || c->overrideSorting)) canvas = c;
    if (!canvas) return -1;
    auto sorted = Canvas::SortedCanvases();
    for (size_t i = 0; i < sorted.size(); ++i)
        if (sorted[i] == canvas) return static_cast<int>(i);
    return -1;
}

nlohmann::json NameOrNull(const Node* n) {
    return n ? nlohmann::json(n->Name()) : nlohmann::json(nullptr);
}

}  // namespace

// The tween is filed under the image and not under the hand's node, so killing by node does not
// reach it.
Tween SuggestObject::FadeTo(Image* image, float alpha, float duration) {
    return DOTween::To(
               image, [image] { return image->Alpha(); }, [image](float a) { image->SetAlpha(a); }, alpha,
               duration)
        .SetTarget(image);
}

void SuggestObject::OnCreated() {
    engine::StatePicture::AddSection(
        "suggest", [this] { return Picture(); }, this);
}

bool SuggestObject::SetUpAt(Node* trans, Node* dragTo) {
    Node* h = hand.Get();
    // This refusal leaves a hand that is already showing as it is, while the one below closes it.
    // After either, callers must not build a sequence.
    if (HackManager::isOffSuggest || !h) return false;
    // A hand over something the child cannot see or touch points at nothing: stay hidden instead.
    if (!Usable(trans) || (dragTo && !Usable(dragTo))) {
        Log::Info("Suggest refused: {} is not shown", trans ? trans->Name() : std::string("nothing"));
        CloseSuggest();
        return false;
    }
    if (AudioManager* audio = AudioManager::Ins()) audio->PlaySFX(27);
    GetNode()->SetActive(true);
    h->SetActive(true);
    GetNode()->SetAsLastSibling();
    // A hand shown for the first time takes its template place in the next layout; lay it out now so
    // the place given below is the one that stays.
    if (auto* rect = h->GetComponent<RectTransform>(); rect && !rect->IsLaidOut())
        Canvas::ForceUpdateCanvases();
    // Leftover tweens would fight the new cycle over the same scale, place and alpha. Fades have
    // the image as their target, so it needs a kill of its own.
    DOTween::Kill(h);
    if (auto* image = h->GetComponent<Image>()) DOTween::Kill(image);
    sequence_.Kill();
    h->SetPosition(trans->Position());
    // Starting values of a cycle: the callers bring the scale from 1.2 to 1 and the alpha from 0
    // to 1 in 0.3 s.
    h->SetLocalScale({1.2f, 1.2f, 1.2f});
    if (auto* image = h->GetComponent<Image>()) image->SetAlpha(0);
    target_ = trans;
    dragTo_ = dragTo;
    pointing_ = true;
    return true;
}

void SuggestObject::SuggestDrag(Node* trans1, Node* trans2) {
    // Tested here because SetUpAt takes a null dragTo to mean a tap.
    if (!trans2) {
        CloseSuggest();
        return;
    }
    if (!SetUpAt(trans1, trans2)) return;
    Node* h = hand.Get();
    // The hand shrinks and fades in from 0 to 0.3 s, moves until 0.3 + 1.5 = 1.8 s, and fades out
    // until 2.1 s. The end position is read once, so the hand does not follow a trans2 that moves
    // later.
    Sequence seq = DOTween::Sequence(h)
                       .Insert(0, DOScale(h, 1.f, 0.3f).SetEase(Ease::Linear))
                       .Insert(0.3f, DOMove(h, trans2->Position(), 1.5f).SetEase(Ease::Linear));
    if (auto* image = h->GetComponent<Image>()) {
        seq.Insert(0, FadeTo(image, 1, 0.3f).SetEase(Ease::Linear));
        seq.Insert(1.8f, FadeTo(image, 0, 0.3f).SetEase(Ease::Linear));
    }
    // Restart jumps back to the first node; the jump is not seen because the alpha is 0 at that
    // moment.
    sequence_ = seq.SetLoops(-1, LoopType::Restart);
}

void SuggestObject::SuggestClick(Node* trans) {
    if (!SetUpAt(trans, nullptr)) return;
    Node* h = hand.Get();
    Sequence seq = DOTween::Sequence(h).Insert(0, DOScale(h, 1.f, 0.3f).SetEase(Ease::Linear));
    if (auto* image = h->GetComponent<Image>()) {
        seq.Insert(0, FadeTo(image, 1, 0.3f).SetEase(Ease::Linear));
        // The fade-in ends at 0.3 s, the hand stays until 0.5 s and is gone at 0.8 s.
        seq.Insert(0.5f, FadeTo(image, 0, 0.3f).SetEase(Ease::Linear));
    }
    sequence_ = seq.SetLoops(-1, LoopType::Restart);
}

void SuggestObject::CloseSuggest() {
    // The state is cleared before the hand is tested, so the targets are empty even when there is
    // no hand node.
    pointing_ = false;
    sequence_.Kill();
    target_.Reset();
    dragTo_.Reset();
    Node* h = hand.Get();
    if (!h) return;
    DOTween::Kill(h);
    h->SetActive(false);
}

bool SuggestObject::Showing() const {
    Node* h = hand.Get();
    // ActiveInHierarchy also takes in hidden parents, so this can be false while pointing_ is
    // still true.
    return h && h->ActiveInHierarchy() && target_;
}

void SuggestObject::Update() {
    Node* h = hand.Get();
    if (!pointing_ || !h || !h->ActiveSelf()) return;
    // The thing pointed at was hidden or went away (its screen closed): the hand goes with it.
    bool gone = !Usable(target_.Get()) || (dragTo_.Get() != nullptr && !Usable(dragTo_.Get()));
    // Closing clears pointing_, so the next Update returns at once.
    if (gone) CloseSuggest();
}

nlohmann::json SuggestObject::Picture() const {
    // Gives the same six keys as the shown case, so a reader need not test for absent ones.
    if (!Showing())
        return {{"shown", false}, {"kind", nullptr},   {"target", nullptr},
                {"to", nullptr},  {"screen", nullptr}, {"above", false}};
    Node* at = target_.Get();
    Node* screen = ScreenOf(at);
    return {{"shown", true},
            {"kind", dragTo_ ? "drag" : "tap"},
            {"target", at->Name()},
            {"to", NameOrNull(dragTo_.Get())},
            {"screen", NameOrNull(screen)},
            {"above", DrawIndex(hand.Get()) >= DrawIndex(at)}};
}

// Without a hand set in the template, SetUpAt refuses each request.
PAWCARE_COMPONENT(SuggestObject, "SuggestObject") {
    f.Field("needDontDestroy", &SuggestObject::needDontDestroy);
    f.Ref("hand", &SuggestObject::hand);
}
