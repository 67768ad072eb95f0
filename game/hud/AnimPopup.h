#pragma once
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Node.h"

namespace API::UI {
class BaseUIMenu;
}

// A popup's entrance and exit: its panel swings in from off stage and back out.
class AnimPopup : public engine::Component {
public:
    bool isAnimPlaying = false;
    engine::Ref<engine::Node> rect;  // the popup's panel
    engine::Vec2 postBefore;         // template setting: the panel's place off stage
    engine::Vec3 scaleBefore{1, 1, 1};
    float timeAnim = 0.5f;
    float timeDelay = 0;  // template setting

    void OpentAnim(std::function<void()> finish = {});
    void CloseAnim(std::function<void()> finish = {});
    // A popup's way out: the exit (when it has an animation), then `after`, then the screen closes
    // through the screen manager (or just hides when the manager does not list it).
    static void ExitAndClose(AnimPopup* anim, API::UI::BaseUIMenu* screen, std::function<void()> after = {});

private:
    void Play(engine::Vec3 position, engine::Vec3 scale, bool entering, std::function<void()> finish);
};
