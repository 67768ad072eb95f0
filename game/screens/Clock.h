#pragma once
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/tween/Sequence.h"

namespace engine {
class AudioSource;
class Image;
class Node;
}  // namespace engine

// The dial of the care screens and the memory game: a disc that fills and a hand that turns once. In a
// care screen it takes the three hearts at one half, three quarters and the whole of the budget; in
// the memory game it warns for the last 17 seconds. Every tween belongs to the clock's node, so a
// closed screen's clock never takes a heart from the next one.
class Clock : public engine::Component {
public:
    static constexpr float kWarningSeconds = 17;

    engine::Ref<engine::Image> InsideImage;  // the disc (fill amount)
    engine::Ref<engine::Node> Clockwise;     // the hand
    engine::Ref<engine::Image> Base;
    engine::Ref<engine::AudioSource> clockAudioSource;  // the warning sound

    float timeCount = 0;
    engine::Sequence tweenClock;
    bool isPlayAudioCountDown = false;

    void Setup(float time);
    // The care run: three stages of half, a quarter and a quarter of timeCount, each taking a heart.
    void PlayClock();
    void PlayClockMinigame(std::function<void()> finish);
    // Resumes a memory game run for `time` more seconds after a revival.
    void PlayClockCustom(float time, std::function<void()> finish);
    void PauseClock();
    void ResumeClock();
    // Stops the disc and answers whether it is not empty.
    bool Result();

    // The care run is going (for the state picture).
    bool IsRunning() const;

private:
    void ApplyHack();
    void PlayWarning();
    engine::Sequence careRun_;
};
