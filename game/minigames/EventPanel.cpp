#include "game/minigames/EventPanel.h"

#include "engine/app/Application.h"
#include "engine/templates/TypeRegistry.h"
#include "engine/ui/PointerEvent.h"
#include "game/minigames/GameDriveUI.h"

using namespace engine;

PAWCARE_COMPONENT(EventPanel, "EventPanel") {
    f.Ref("gameDriveUI", &EventPanel::gameDriveUI);
    f.Field("threshold", &EventPanel::threshold);
}

namespace {

// Screen pixels to reference pixels: the canvas fits the reference height to the screen's.
Vec2 Reference(Vec2 screen) {
    float h = Application::ScreenSize().y;
    float k = h > 0 ? 1080.f / h : 1.f;
    return {screen.x * k, screen.y * k};
}

}  // namespace

void EventPanel::OnPointerDown(const PointerEvent& e) {
    posTouch = Reference(e.position);
}

void EventPanel::OnDrag(const PointerEvent& e) {
    if (!isOneTurn || !gameDriveUI || !gameDriveUI->isEnableControl) return;
    Vec2 now = Reference(e.position);
    // Screen y grows downwards: a finger moving up has a smaller y.
    float up = posTouch.y - now.y;
    if (up >= threshold) {
        gameDriveUI->CarUpLane();
        posTouch = now;
        isOneTurn = false;
    } else if (-up >= threshold) {
        gameDriveUI->CarDownLane();
        posTouch = now;
        isOneTurn = false;
    }
}

void EventPanel::OnPointerUp(const PointerEvent&) {
    isOneTurn = true;
}
