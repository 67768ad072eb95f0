#pragma once
#include "engine/tween/Tween.h"
#include "game/care/InteractiveObjectUI.h"

// The thermometer: held to the pet, its column rises to the fever reading; the sticker later brings it
// part of the way down.
class ThermometerToolUI : public InteractiveObjectUI {
public:
    static constexpr float kNormal = 0.3f, kFever = 1.f, kCooled = 0.6f;

    engine::Ref<engine::Image> ImgFill;  // the column; its fill amount is the reading

    void Init() override;
    // Invokes the sticker step.
    void Complete() override;
    void IncreasedTemperature();
    void ReduceTemperature();

protected:
    void PlayOn(TargetTool* figure) override;

private:
    void TweenColumn(float to);
    engine::Tween column_;
};
