#pragma once
#include <functional>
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

// One change to the finger queue, as a hook sees it.
struct InputEvent {
    enum class Kind { FrameStart, Down, Move, Up, Cancel, CancelAll } kind = Kind::Down;
    int fingerId = 0;
    Vec2 position;  // screen pixels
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

    // Sees every change to the queue before it is made, the start of each frame included; returning
    // false drops the change. Recording and replaying sessions use it; null removes it.
    using Hook = std::function<bool(const InputEvent&)>;
    static void SetHook(Hook hook) { hook_ = std::move(hook); }

private:
    static bool Pass(InputEvent::Kind kind, int id = 0, Vec2 screen = {}) {
        return !hook_ || hook_(InputEvent{kind, id, screen});
    }

    static inline std::vector<Touch> touches_;
    static inline Hook hook_;
};

}  // namespace engine
