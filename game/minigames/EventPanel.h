#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

class GameDriveUI;

// The drive game's full-screen swipe panel: one press changes lane at most once, up or down, once the
// finger has moved far enough.
class EventPanel : public engine::Component {
public:
    engine::Ref<GameDriveUI> gameDriveUI;
    engine::Vec2 posTouch;  // reference pixels, y down
    float threshold = 5;    // reference pixels
    bool isOneTurn = true;

    bool WantsPointerEvents() const override { return true; }
    void OnPointerDown(const engine::PointerEvent& e) override;
    void OnDrag(const engine::PointerEvent& e) override;
    void OnPointerUp(const engine::PointerEvent& e) override;
};
