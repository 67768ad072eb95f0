#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/TweenTypes.h"

namespace engine {
class Image;
class Node;
}  // namespace engine
class InteractiveObjectUI;
class TargetTool;

// A figure's play operation as a timeline: what happens to the tool's node, the pet and the sounds at
// set times, ending with the tool's completion. Times are seconds from the start of the play; target
// positions are read as the play is built. The sequence belongs to the figure: it dies with the screen,
// so a half-played tool never reports completion into a closed screen.
//
//     CarePlay(this, thermometer)
//         .MoveTo(0, pathPos[0], 0.5f).ScaleTo(0, 0.5f, 0.5f)
//         .MoveTo(0.5f, pathPos[0], 1, Ease::Linear, [tool] { tool->IncreasedTemperature(); })
//         .Sound(1.5f, 9)
//         .CompleteAt(6, tool)
//         .Play();
class CarePlay {
public:
    CarePlay(TargetTool* figure, engine::Node* tool);

    // Moves the tool to the world position of `to` (as it stands now) in `duration`.
    CarePlay& MoveTo(float at, engine::Node* to, float duration, engine::Ease ease = engine::Ease::Linear,
                     std::function<void()> done = {});
    CarePlay& MoveTo(float at, engine::Vec3 worldPos, float duration,
                     engine::Ease ease = engine::Ease::Linear, std::function<void()> done = {});
    // Moves the tool through the world positions of `points` (as they stand now), `secondsPerPass`
    // each way, `passes` times back and forth, linear; `started` runs as the path begins.
    CarePlay& Path(float at, const std::vector<engine::Ref<engine::Node>>& points, float secondsPerPass,
                   int passes, engine::PathType type, std::function<void()> started = {});
    CarePlay& ScaleTo(float at, float scale, float duration, engine::Ease ease = engine::Ease::Linear,
                      std::function<void()> done = {});
    // Fades `image` (the tool's picture when null) to `alpha`.
    CarePlay& FadeTo(float at, float alpha, float duration, engine::Image* image = nullptr,
                     engine::Ease ease = engine::Ease::Linear);
    // The pet's animation on the figure's CharacterUI.
    CarePlay& Animate(float at, std::string animName, bool loop, int track = 0);
    CarePlay& Sound(float at, int sfxIndex);
    // Any call of the figure or the tool (its own operations, a particle burst).
    CarePlay& Call(float at, std::function<void()> fn);
    // The tool's Complete: the end of the play.
    CarePlay& CompleteAt(float at, InteractiveObjectUI* tool);
    // Any other tween the figure wants in the timeline.
    CarePlay& Insert(float at, engine::Tween tween);

    // Kills the figure's previous play, starts this one and keeps it as the figure's curTween.
    engine::Sequence Play();

    // A linear fade of `image` to `alpha`, owned by the image (it dies with the screen).
    static engine::Tween Fade(engine::Image* image, float alpha, float seconds);

    // The tween engine's default ease, for the moves the design leaves unset.
    static engine::Ease DefaultEase();

private:
    engine::Ref<TargetTool> figure_;
    engine::Ref<engine::Node> tool_;
    engine::Sequence seq_;
};
