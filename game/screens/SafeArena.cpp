#include "game/screens/SafeArena.h"

#include "engine/app/Application.h"
#include "engine/core/Node.h"
#include "engine/templates/TypeRegistry.h"

void SafeArena::Awake() {
    engine::RectTransform* r = rect ? rect.Get() : GetNode()->GetComponent<engine::RectTransform>();
    engine::Vec2 screen = engine::Application::ScreenSize();
    if (!r || screen.x <= 0 || screen.y <= 0) return;
    engine::Rect safe = engine::Application::SafeArea();
    // The safe area is measured from the top of the screen; anchors from the bottom.
    engine::Vec2 p{safe.x, screen.y - safe.y - safe.height};
    engine::Vec2 s{safe.width, safe.height};
    r->anchorMin = {p.x / screen.x, p.y / screen.y};
    r->anchorMax = {(p.x + s.x) / screen.x, (p.y + s.y) / screen.y};
}

PAWCARE_COMPONENT(SafeArena, "SafeArena") {
    f.Ref("rect", &SafeArena::rect);
}
