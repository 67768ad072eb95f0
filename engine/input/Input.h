#pragma once
#include <vector>

#include "engine/core/Math.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

// One finger this frame, in screen pixels with the origin at the top left.
struct Touch {
    int fingerId = 0;
    Vec2 position;
    Vec2 deltaPosition;
    TouchPhase phase = TouchPhase::Began;
};

// Fingers on the screen. The mouse acts as finger 0; real touch events get ids from 1 up. Scripts
// and tests feed the same queue, so the game cannot tell a scripted finger from a real one.
class Input {
public:
    static void BeginFrame();  // ends fingers lifted last frame, marks the rest stationary
    static void FingerDown(int id, Vec2 screen);
    static void FingerMove(int id, Vec2 screen);
    static void FingerUp(int id, Vec2 screen, bool canceled = false);
    static void CancelAll();

    static const std::vector<Touch>& Touches() { return touches_; }
    static int TouchCount() { return static_cast<int>(touches_.size()); }
    static const Touch* Find(int fingerId);

private:
    static inline std::vector<Touch> touches_;
};

}  // namespace engine
