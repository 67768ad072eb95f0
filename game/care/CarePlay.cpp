/*
 * Builds a single DOTween sequence from moves, paths, fades and callbacks, each placed at its own
 * time, then hands it to the figure to run. The builder methods return the object itself so calls
 * chain, and playback follows the times given rather than the order of the calls. Without a tool
 * node, the move, path and scale steps add nothing while the other steps still go in. Play comes
 * last, because it is what stores the sequence in the figure's curTween.
 */
#include "game/care/CarePlay.h"

#include "engine/core/Node.h"
#include "engine/tween/DOTween.h"
#include "engine/tween/NodeTweens.h"
#include "engine/ui/Image.h"
#include "game/care/CharacterUI.h"
#include "game/care/InteractiveObjectUI.h"
#include "game/care/TargetTool.h"
#include "game/screens/AudioManager.h"

using namespace engine;

namespace {

// A callback that runs only while `owner` lives.
template <typename T>
TweenCallback Guarded(Ref<T> owner, std::function<void()> fn) {
    // Ownership is tested when the callback fires, not when it is built; an empty fn is skipped as
    // well.
    return [owner, fn = std::move(fn)] {
        if (owner && fn) fn();
    };
}

}  // namespace

CarePlay::CarePlay(TargetTool* figure, Node* tool) : figure_(figure), tool_(tool) {
    // Owned by the figure: a closed screen's play never reaches its tool again.
    seq_ = DOTween::Sequence(figure).SetEase(Ease::Linear);
    if (figure) seq_.SetTarget(figure);
}

Tween CarePlay::Fade(Image* image, float alpha, float seconds) {
    return DOTween::To(
               image, [image] { return image->Alpha(); }, [image](float a) { image->SetAlpha(a); }, alpha,
               seconds)
        .SetEase(Ease::Linear);
}

Ease CarePlay::DefaultEase() {
    return DOTween::defaultEase;
}

// A null `to` falls back to the tool's position at build time, so the step still takes its
// duration and `done` still runs at the end.
CarePlay& CarePlay::MoveTo(float at, Node* to, float duration, Ease ease, std::function<void()> done) {
    return MoveTo(at, to ? to->Position() : (tool_ ? tool_->Position() : Vec3{}), duration, ease,
                  std::move(done));
}

CarePlay& CarePlay::MoveTo(float at, Vec3 worldPos, float duration, Ease ease, std::function<void()> done) {
    if (!tool_) return *this;
    Tween t = DOMove(tool_.Get(), worldPos, duration).SetEase(ease);
    if (done) t.OnComplete(Guarded(figure_, std::move(done)));
    seq_.Insert(at, t);
    return *this;
}

// Null points are skipped, and with none left no step is added. The step lasts secondsPerPass
// times passes: 1 s and 3 passes inserted at 1 run until 4. Because of the yoyo, an odd count ends
// at the last point and an even count back at the start.
CarePlay& CarePlay::Path(float at, const std::vector<Ref<Node>>& points, float secondsPerPass, int passes,
                         PathType type, std::function<void()> started) {
    if (!tool_) return *this;
    std::vector<Vec3> waypoints;
    for (const Ref<Node>& p : points)
        if (p) waypoints.push_back(p->Position());
    if (waypoints.empty()) return *this;
    Tween t = DOPath(tool_.Get(), std::move(waypoints), secondsPerPass, type)
                  .SetEase(Ease::Linear)
                  .SetLoops(passes, LoopType::Yoyo);
    if (started) t.OnStart(Guarded(figure_, std::move(started)));
    seq_.Insert(at, t);
    return *this;
}

CarePlay& CarePlay::ScaleTo(float at, float scale, float duration, Ease ease, std::function<void()> done) {
    if (!tool_) return *this;
    Tween t = DOScale(tool_.Get(), scale, duration).SetEase(ease);
    if (done) t.OnComplete(Guarded(figure_, std::move(done)));
    seq_.Insert(at, t);
    return *this;
}

CarePlay& CarePlay::FadeTo(float at, float alpha, float duration, Image* image, Ease ease) {
    if (!image && tool_) image = tool_->GetComponent<Image>();
    if (!image) return *this;
    // This SetEase replaces the linear ease that Fade has already set.
    seq_.Insert(at, Fade(image, alpha, duration).SetEase(ease));
    return *this;
}

CarePlay& CarePlay::Animate(float at, std::string animName, bool loop, int track) {
    // Copied to a local because the lambda must not capture `this`: a CarePlay is often a
    // temporary, gone before the callback fires.
    Ref<TargetTool> figure = figure_;
    seq_.InsertCallback(at, [figure, animName = std::move(animName), loop, track] {
        if (figure && figure->characterUI) figure->characterUI->PlayAnimation(track, animName, loop);
    });
    return *this;
}

CarePlay& CarePlay::Sound(float at, int sfxIndex) {
    seq_.InsertCallback(at, [sfxIndex] {
        if (AudioManager* audio = AudioManager::Ins()) audio->PlaySFX(sfxIndex);
    });
    return *this;
}

CarePlay& CarePlay::Call(float at, std::function<void()> fn) {
    seq_.InsertCallback(at, Guarded(figure_, std::move(fn)));
    return *this;
}

CarePlay& CarePlay::CompleteAt(float at, InteractiveObjectUI* tool) {
    Ref<InteractiveObjectUI> t = tool;
    seq_.InsertCallback(at, Guarded(figure_, [t] {
                            // The isCompleted test keeps a tool that is already done from
                            // completing again, which would invoke its next step twice.
                            if (t && !t->isCompleted) t->Complete();
                        }));
    return *this;
}

CarePlay& CarePlay::Insert(float at, Tween tween) {
    seq_.Insert(at, tween);
    return *this;
}

Sequence CarePlay::Play() {
    if (TargetTool* figure = figure_.Get()) {
        // The old play is killed before its handle is overwritten; otherwise it would keep running
        // beside the new one with nothing left to stop it.
        figure->curTween.Kill();
        figure->curTween = seq_;
    }
    return seq_;
}
