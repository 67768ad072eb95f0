/*
 * Turns the safe area's pixels into anchor fractions of the screen, on enabling and again in each
 * late update.
 */
#include "engine/ui/SafeArea.h"

#include "engine/app/Application.h"
#include "engine/core/Node.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void SafeArea::Apply() {
    auto* rt = GetNode()->GetKind<RectTransform>(kRectTransformKind);
    if (!rt) return;
    Vec2 screen = Application::ScreenSize();
    // A screen without size would divide by zero below.
    if (screen.x <= 0 || screen.y <= 0) return;
    Rect safe = Application::SafeArea();
    // Screen y runs down, anchors up.
    Vec2 mn{safe.x / screen.x, 1 - (safe.y + safe.height) / screen.y};
    // On a 1000 pixel high screen, safe.y 100 gives a top anchor of 0.9.
    Vec2 mx{(safe.x + safe.width) / screen.x, 1 - safe.y / screen.y};
    if (rt->anchorMin == mn && rt->anchorMax == mx && rt->sizeDelta == Vec2{} &&
        rt->anchoredPosition == Vec2{})
        return;
    rt->anchorMin = mn;
    rt->anchorMax = mx;
    rt->sizeDelta = {};
    rt->anchoredPosition = {};
}

}  // namespace engine
