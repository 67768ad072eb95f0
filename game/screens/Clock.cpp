/*
 * Runs a dial with tweens: a disc whose fillAmount changes and a hand that turns beside it. Setup
 * comes first, because it stores the budget in timeCount that the runs read and clears what an
 * earlier run left. The care run lives in careRun_ and takes hearts at set times, while the memory
 * game's runs live in tweenClock and end by calling finish. Result stops both and reads the disc.
 */
#include "game/screens/Clock.h"

#include "engine/audio/Audio.h"
#include "engine/core/Node.h"
#include "engine/templates/TypeRegistry.h"
#include "engine/tween/DOTween.h"
#include "engine/tween/NodeTweens.h"
#include "engine/ui/Image.h"
#include "game/foundation/UIManager.h"
#include "game/screens/AudioManager.h"
#include "game/screens/HackManager.h"

using namespace engine;

PAWCARE_COMPONENT(Clock, "Clock") {
    f.Ref("InsideImage", &Clock::InsideImage);
    f.Ref("Clockwise", &Clock::Clockwise);
    f.Ref("Base", &Clock::Base);
    f.Ref("clockAudioSource", &Clock::clockAudioSource);
}

namespace {

Tween FillTo(Image* image, float value, float duration) {
    return DOTween::To(
               image, [image] { return image->fillAmount; }, [image](float v) { image->fillAmount = v; },
               value, duration)
        .SetEase(Ease::Linear)
        .SetTarget(image);
}

void RemoveHeart(int index) {
    if (UIManager* hub = UIManager::Ins()) hub->RemoveHeartProcess.Invoke(index);
}

}  // namespace

// The old tweens are killed before the disc and hand go back to zero, or a running one would write
// over the reset on its next step. Clearing isPlayAudioCountDown lets the next memory game run
// warn again.
void Clock::Setup(float time) {
    timeCount = time;
    careRun_.Kill();
    tweenClock.Kill();
    if (InsideImage) {
        DOTween::Kill(InsideImage.Get());
        InsideImage->fillAmount = 0;
    }
    if (Clockwise) {
        DOTween::Kill(Clockwise.Get());
        Clockwise->SetLocalEulerAngles({0, 0, 0});
    }
    ApplyHack();
    isPlayAudioCountDown = false;
}

void Clock::ApplyHack() {
    float a = HackManager::UIAlpha();
    if (InsideImage) InsideImage->SetAlpha(a);
    if (Base) Base->SetAlpha(a);
    if (Clockwise)
        if (auto* hand = Clockwise->GetComponent<Image>()) hand->SetAlpha(a);
}

void Clock::PlayClock() {
    careRun_.Kill();
    float t = timeCount;
    // The disc fills to half and empties again: the three phases keep their lengths (a half and two
    // quarters of the budget) and each ends with a heart.
    Sequence run = DOTween::Sequence(this).SetTarget(this);
    if (InsideImage) {
        Image* disc = InsideImage.Get();
        run.Insert(0, FillTo(disc, 0.5f, t * 0.5f))
            .Insert(t * 0.5f, FillTo(disc, 0.25f, t * 0.25f))
            .Insert(t * 0.75f, FillTo(disc, 0.f, t * 0.25f));
    }
    // With a timeCount of 60, hearts 2, 1 and 0 go at 30, 45 and 60 seconds. The callbacks sit on
    // the sequence and not on the disc's tweens, so the hearts are taken without an InsideImage
    // too.
    run.InsertCallback(t * 0.5f, [] { RemoveHeart(2); })
        .InsertCallback(t * 0.75f, [] { RemoveHeart(1); })
        .InsertCallback(t, [] { RemoveHeart(0); });
    if (Clockwise)
        run.Insert(
            0,
            DOLocalRotate(Clockwise.Get(), {0, 0, -360}, t, RotateMode::FastBeyond360).SetEase(Ease::Linear));
    careRun_ = run;
}

bool Clock::IsRunning() const {
    return careRun_.IsPlaying() || tweenClock.IsPlaying();
}

void Clock::PlayWarning() {
    AudioManager* audio = AudioManager::Ins();
    if (!audio || audio->isMuteSFX || !clockAudioSource) return;
    if (audio->SFXClip.size() > 41) clockAudioSource->clip = audio->SFXClip[41];
    clockAudioSource->Play();
}

void Clock::PlayClockMinigame(std::function<void()> finish) {
    // For 68 seconds this is 1 - 17 / 68 = 0.75, the fill reached with 17 seconds left. A budget
    // under 17 gives a negative threshold, so the warning comes on the first update; the test for
    // zero avoids the division.
    float threshold = timeCount > 0 ? 1 - kWarningSeconds / timeCount : 0;
    tweenClock.Kill();
    Ref<Clock> self = this;
    Sequence seq = DOTween::Sequence(this).SetTarget(this);
    if (InsideImage)
        seq.Insert(0, FillTo(InsideImage.Get(), 1.f, timeCount).OnComplete([self, finish] {
            if (self && finish) finish();
        }));
    else
        seq.InsertCallback(timeCount, [self, finish] {
            if (self && finish) finish();
        });
    if (Clockwise)
        seq.Insert(0, DOLocalRotate(Clockwise.Get(), {0, 0, -360}, timeCount, RotateMode::FastBeyond360)
                          .SetEase(Ease::Linear));
    seq.OnUpdate([self, threshold] {
        if (!self || self->isPlayAudioCountDown) return;
        float fill = self->InsideImage ? self->InsideImage->fillAmount : 0;
        if (fill >= threshold) {
            // Marks the warning as given even if PlayWarning stays silent because sound effects
            // are muted, so unmuting later in the run does not start it late.
            self->isPlayAudioCountDown = true;
            self->PlayWarning();
        }
    });
    tweenClock = seq;
}

void Clock::PlayClockCustom(float time, std::function<void()> finish) {
    float a = timeCount;
    // At exactly half the budget the hand would start at -180, where both ways round to the top
    // are equally short. Taking off 0.1 breaks the tie: 29.9 of 60 gives -180.6, from which the
    // shortest way goes on clockwise.
    if (time == a * 0.5f) time -= 0.1f;
    if (a <= 0) a = time > 0 ? time : 1;
    if (InsideImage) InsideImage->fillAmount = 1 - time / a;
    if (Clockwise) Clockwise->SetLocalEulerAngles({0, 0, time / a * 360 - 360});
    tweenClock.Kill();
    Ref<Clock> self = this;
    Sequence seq = DOTween::Sequence(this).SetTarget(this);
    if (InsideImage)
        seq.Insert(0, FillTo(InsideImage.Get(), 1.f, time).OnComplete([self, finish] {
            if (self && finish) finish();
        }));
    else
        seq.InsertCallback(time, [self, finish] {
            if (self && finish) finish();
        });
    if (Clockwise)
        seq.Insert(0,
                   DOLocalRotate(Clockwise.Get(), {0, 0, 360}, time, RotateMode::Fast).SetEase(Ease::Linear));
    tweenClock = seq;
}

// Acts on tweenClock alone; a care run in careRun_ keeps going.
void Clock::PauseClock() {
    tweenClock.Pause();
    if (clockAudioSource) clockAudioSource->Pause();
}

void Clock::ResumeClock() {
    tweenClock.Play();
    if (clockAudioSource) clockAudioSource->UnPause();
}

bool Clock::Result() {
    if (!InsideImage) return false;
    DOTween::Kill(InsideImage.Get());
    careRun_.Kill();
    tweenClock.Kill();
    return InsideImage->fillAmount != 0;
}
