#pragma once
#include <functional>

namespace engine {

// Where subsystems hook into a frame. One frame: Input, Update, then routines, then AfterUpdate
// (tweens), LateUpdate, fixed steps at 50 Hz (FixedUpdate, then Physics), end-of-frame destruction and
// scene loads, then Render. Shutdown hooks run in Engine::Shutdown, not in frames.
enum class FramePhase { Input, AfterUpdate, LateUpdate, Physics, EndOfFrame, Render, Shutdown, Count };

class Engine {
public:
    // Runs one frame that lasted `realSeconds` of real time.
    static void Frame(float realSeconds);
    static int AddHook(FramePhase phase, std::function<void()> fn);
    static void RemoveHook(int id);
    // Unloads every scene, stops every routine, runs the Shutdown hooks (tweens: every one is dropped, so
    // nothing started before it fires after it) and resets time; hooks stay.
    static void Shutdown();
    // Physics steps run so far; the accumulator carries the remainder.
    static float FixedAccumulator();

    // Where the last frame's time went, in milliseconds: update (input, updates, routines, tweens, late
    // updates), the fixed steps, end-of-frame work (destruction, scene loads) and rendering.
    struct FrameTimes {
        double update = 0, physics = 0, endOfFrame = 0, render = 0;
        int physicsSteps = 0;
    };
    static const FrameTimes& LastFrameTimes();
};

}  // namespace engine
