#pragma once
#include "engine/core/Component.h"

// The way testers reach the debug panel from the title screen, one no child makes by accident: hold a
// finger still on the top-left corner for holdSeconds, then, within armSeconds, hold the top-right corner
// as long. Each corner carries one of these (corner 0, then corner 1) on a transparent picture.
class HackGesture : public engine::Component {
public:
    int corner = 0;  // template setting: 0 is held first, 1 second
    float holdSeconds = 5;
    float armSeconds = 5;

    bool WantsPointerEvents() const override { return true; }
    void OnPointerDown(const engine::PointerEvent& e) override;
    void OnPointerUp(const engine::PointerEvent& e) override;
    void OnDrag(const engine::PointerEvent& e) override;
    void Update() override;
    void OnDisable() override;

private:
    double downAt_ = -1;  // real seconds of the press; -1: not pressed
    static inline double armedUntil_ = -1;
};
