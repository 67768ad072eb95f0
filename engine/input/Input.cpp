/*
 * Turns finger events into the list of touches for the current frame, offering each change to the
 * hook first. BeginFrame must open the frame: it drops the touches that ended in the last one and
 * clears the movement of the rest, so a lifted finger stays visible until then.
 */
#include "engine/input/Input.h"

#include <algorithm>

namespace engine {

void Input::BeginFrame() {
    // The answer is not used: a hook can see a frame start but not drop it.
    Pass(InputEvent::Kind::FrameStart);
    std::erase_if(touches_, [](const Touch& t) {
        return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    });
    for (auto& t : touches_) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {};
    }
}

void Input::FingerDown(int id, Vec2 screen) {
    if (!Pass(InputEvent::Kind::Down, id, screen)) return;
    for (auto& t : touches_)
        if (t.fingerId == id) {
            // A finger that went down again before we saw it lift: restart it.
            t = {id, screen, {}, TouchPhase::Began};
            return;
        }
    touches_.push_back({id, screen, {}, TouchPhase::Began});
}

void Input::FingerMove(int id, Vec2 screen) {
    if (!Pass(InputEvent::Kind::Move, id, screen)) return;
    for (auto& t : touches_)
        if (t.fingerId == id && t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled) {
            // Moves add up within a frame: from x 10 to 14 to 20 gives a delta of 10.
            t.deltaPosition += screen - t.position;
            t.position = screen;
            // A finger that landed this frame stays Began, so the game still sees the touch start.
            if (t.phase != TouchPhase::Began) t.phase = TouchPhase::Moved;
            return;
        }
}

void Input::FingerUp(int id, Vec2 screen, bool canceled) {
    if (!Pass(canceled ? InputEvent::Kind::Cancel : InputEvent::Kind::Up, id, screen)) return;
    for (auto& t : touches_)
        if (t.fingerId == id) {
            t.deltaPosition += screen - t.position;
            t.position = screen;
            t.phase = canceled ? TouchPhase::Canceled : TouchPhase::Ended;
            return;
        }
}

void Input::CancelAll() {
    if (!Pass(InputEvent::Kind::CancelAll)) return;
    for (auto& t : touches_) t.phase = TouchPhase::Canceled;
}

// The pointer is into the list, so use it before the next change to the touches.
const Touch* Input::Find(int fingerId) {
    for (auto& t : touches_)
        if (t.fingerId == fingerId) return &t;
    return nullptr;
}

}  // namespace engine
