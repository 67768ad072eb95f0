#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/tween/Tween.h"

namespace engine {
class Node;
}

// The full-screen hint that the room pans sideways, shown once the room holds its second piece of
// furniture. It takes touches so the child's first try lands on it; it closes on the first touch once
// it has been up for closeDelay, which ends the first tutorial and lets the pets start asking.
class SwipeScreen : public engine::Component {
public:
    engine::Ref<engine::Node> handSwipe;  // template setting: the hand that slides across the arrows
    float closeDelay = 2;                 // seconds of game time before a touch closes it
    float swing = 260;                    // reference pixels the hand slides each way
    bool enableClose = false;

    bool WantsPointerEvents() const override { return true; }
    void OnPointerDown(const engine::PointerEvent& e) override;
    void Close();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Routine WaitEnableClose();
    engine::Tween slide_;
    engine::Vec2 home_;
    bool homeSet_ = false;
};
