/*
 * Runs the two spotlight lessons through one shared routine that differs only in rings, hand,
 * delay and whether the clock stops. A play call goes through Begin, which dims the screen at
 * once, and then starts WaitShow, which lights the rings and starts the tweens after the delay.
 * SkipBtnOnClick is the single way out, used by the button, by a lesson that replaces another and
 * by one whose targets are gone. A non-empty lesson_ marks a lesson as running, and holding_
 * records whether the clock pause has to be given back.
 */
#include "game/guidance/TutorialGUI.h"

#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/harness/StatePicture.h"
#include "engine/templates/TypeRegistry.h"
#include "engine/tween/DOTween.h"
#include "engine/tween/NodeTweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "game/foundation/StaticClass.h"
#include "game/guidance/SuggestObject.h"

using namespace engine;

PAWCARE_COMPONENT(TutorialGUI, "TutorialGUI") {
    f.Field("needDontDestroy", &TutorialGUI::needDontDestroy);
    f.Ref("LightCircleSeat", &TutorialGUI::LightCircleSeat);
    f.Ref("LightCircleCharacter", &TutorialGUI::LightCircleCharacter);
    f.Ref("LightCircleBrushTeethUI", &TutorialGUI::LightCircleBrushTeethUI);
    f.Ref("LightCircleCharacterUI", &TutorialGUI::LightCircleCharacterUI);
    f.Ref("panel", &TutorialGUI::panel);
    f.Ref("content", &TutorialGUI::content);
    f.Ref("hand", &TutorialGUI::hand);
    f.Ref("hand2", &TutorialGUI::hand2);
    f.Ref("SkipBtn", &TutorialGUI::SkipBtn);
    f.Field("sleepDelay", &TutorialGUI::sleepDelay);
    f.Field("brushDelay", &TutorialGUI::brushDelay);
}

namespace {

// Parts the template leaves empty are skipped, so a lesson can run without them.
void Show(const Ref<Node>& n, bool on) {
    if (n) n->SetActive(on);
}

}  // namespace

void TutorialGUI::OnCreated() {
    StatePicture::AddSection(
        "lesson",
        [this] {
            return nlohmann::json{
                {"playing", lesson_.empty() ? nlohmann::json(nullptr) : nlohmann::json(lesson_)},
                {"spotlights", content && content->ActiveInHierarchy()},
                {"holdsClock", holding_}};
        },
        this);
}

void TutorialGUI::Start() {
    if (!wired_) {
        wired_ = true;
        if (SkipBtn) SkipBtn->onClick.Add(this, [this] { SkipBtnOnClick(); });
    }
    // A lesson can begin before Start has run; hiding everything here would then wipe it out.
    if (!lesson_.empty()) return;
    HideAll();
    GetNode()->SetActive(false);
}

void TutorialGUI::HideAll() {
    for (const Ref<Node>* n : {&panel, &content, &LightCircleSeat, &LightCircleCharacter,
                               &LightCircleBrushTeethUI, &LightCircleCharacterUI, &hand, &hand2})
        Show(*n, false);
}

void TutorialGUI::Begin(const char* lesson) {
    // A lesson asked for while another shows replaces it, as a skip and a new start would.
    if (!lesson_.empty()) SkipBtnOnClick();
    // Set before the node is activated, so that a Start following the activation sees a running
    // lesson and leaves it alone.
    lesson_ = lesson;
    GetNode()->SetActive(true);
    // Last among its siblings, the lesson is drawn over them.
    GetNode()->SetAsLastSibling();
    HideAll();
    // Only the dim frame shows during the delay; rings, hand and skip button wait for WaitShow.
    Show(panel, true);
}

void TutorialGUI::PlayTutorialSleep(Node* seatPos, Node* characterPos) {
    // Checked before Begin, so a bad call does not cut off a lesson already showing.
    if (!seatPos || !characterPos) {
        Log::Error("TutorialGUI: the sleep lesson needs a seat and a pet");
        return;
    }
    Begin("sleep");
    // The last argument makes this lesson hold the clock; the brushing lesson passes false and
    // lets the game run on.
    wait_ = StartRoutine(
        WaitShow(sleepDelay, LightCircleCharacter, LightCircleSeat, characterPos, seatPos, hand, true));
}

void TutorialGUI::PlayTutorialBrushTeeth(Node* brushTeethPos, Node* characterPos) {
    if (!brushTeethPos || !characterPos) {
        Log::Error("TutorialGUI: the brushing lesson needs a brush and a pet");
        return;
    }
    Begin("brushteeth");
    wait_ = StartRoutine(WaitShow(brushDelay, LightCircleBrushTeethUI, LightCircleCharacterUI, brushTeethPos,
                                  characterPos, hand2, false));
}

// ringFrom lights `from`, ringTo lights `to`; the hand moves from the one to the other. The sleep
// lesson's hand goes from the pet to the seat, the brushing lesson's from the brush to the pet.
Routine TutorialGUI::WaitShow(float delay, Ref<Node> ringFrom, Ref<Node> ringTo, Ref<Node> from, Ref<Node> to,
                              Ref<Node> movingHand, bool holdClock) {
    co_await WaitSeconds{delay};
    // The seat, brush or pet may be destroyed during the delay. Ending like a skip also removes
    // the dim frame, which would otherwise stay over the game.
    if (!from || !to) {
        SkipBtnOnClick();
        co_return;
    }
    for (const Ref<Node>& n : {ringFrom, ringTo, movingHand}) Show(n, true);
    Show(content, true);
    // Parts shown for the first time take their template places at the next layout: lay them out now
    // so the places given below are the ones that stay.
    Canvas::ForceUpdateCanvases();
    // The places are taken once, so the rings do not follow a target that moves later.
    for (auto [ring, at] : {std::pair{ringFrom, from}, std::pair{ringTo, to}})
        if (ring) ring->SetPosition(at->Position());
    // The rings and the skip button breathe on real time, so they move while the clock stands still.
    Node* skip = SkipBtn ? SkipBtn->GetNode() : nullptr;
    for (Node* n : {ringFrom.Get(), ringTo.Get(), skip}) {
        if (!n) continue;
        // A pulse killed by an earlier skip can leave the node anywhere between 1 and 1.08, and
        // the new pulse has to start from 1.
        n->SetLocalScale({1, 1, 1});
        pulses_.push_back(DOScale(n, 1.08f, 0.6f)
                              .SetEase(Ease::InOutSine)
                              .SetLoops(-1, LoopType::Yoyo)
                              .SetUpdate(true)
                              .SetLink(this));
    }
    // One round lasts 2.1 seconds: the hand fades in and presses down until 0.3, travels until
    // 1.8, then lifts and fades out. It restarts at the first target while transparent, so the
    // jump back does not show.
    if (Node* h = movingHand.Get()) {
        h->SetPosition(from->Position());
        h->SetLocalScale({1.2f, 1.2f, 1.2f});
        Image* image = h->GetComponent<Image>();
        if (image) image->SetAlpha(0);
        Vec3 end = to->Position();
        Sequence seq = DOTween::Sequence(h)
                           .Insert(0, DOScale(h, 1.f, 0.3f).SetEase(Ease::Linear))
                           .Insert(0.3f, DOMove(h, end, 1.5f).SetEase(Ease::Linear))
                           .Insert(1.8f, DOScale(h, 1.2f, 0.3f).SetEase(Ease::Linear));
        // A hand without an image still moves and scales, just without fading.
        if (image) {
            seq.Insert(0, SuggestObject::FadeTo(image, 1, 0.3f).SetEase(Ease::Linear));
            seq.Insert(1.8f, SuggestObject::FadeTo(image, 0, 0.3f).SetEase(Ease::Linear));
        }
        handSeq_ = seq.SetLoops(-1, LoopType::Restart).SetUpdate(true);
    }
    // The pause comes only after the delay, so the game runs until the spotlights show.
    if (holdClock) {
        Time::HoldPause(StaticClass::PauseLesson);
        holding_ = true;
    }
}

// Also works when nothing is playing. Stopping the wait first keeps a skip during the delay from
// being followed by the spotlights.
void TutorialGUI::SkipBtnOnClick() {
    wait_.Stop();
    handSeq_.Kill();
    for (Tween& pulse : pulses_) pulse.Kill();
    pulses_.clear();
    // The pause is released only if this lesson took it, which keeps holds and releases paired.
    if (holding_) {
        Time::ReleasePause(StaticClass::PauseLesson);
        holding_ = false;
    }
    lesson_.clear();
    HideAll();
    GetNode()->SetActive(false);
}
