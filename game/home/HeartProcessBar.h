#pragma once
#include <array>
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/tween/Sequence.h"

namespace engine {
class Image;
}  // namespace engine

// The three-heart bar of a care screen: a fill that drains over the service's time budget and three
// hearts the clock takes away one by one; the result popup shows the hearts kept and stamps them.
class HeartProcessBar : public engine::Component {
public:
    std::vector<engine::Ref<engine::Image>> heartStack;  // the hearts, 0 to 2
    int countHeart = 3;
    std::array<bool, 3> result{true, true, true};
    float timeCount = 0;
    engine::Ref<engine::Image> FillImg;
    engine::Ref<engine::Image> FrameImg;

    void Awake() override;

    // A full bar of three hearts for a run of `time` seconds; the clock's heart slot is this bar's.
    void SetupHeartProcess(float time);
    void PlayHeartProcess();
    void RemoveHeart(int index);
    // Stamps the hearts shown, last to first, then calls `finish`.
    void CalculateResult(std::function<void()> finish);
    // Shows the hearts kept and the fill left (the result popup).
    void Setting(const std::array<bool, 3>& resultH, float fillAmount);

    float Fill() const;
    int Kept() const;

private:
    void ApplyHack();
    void ResetHearts();
    std::vector<engine::Vec3> restPositions_;
    engine::Sequence stamp_;
};
