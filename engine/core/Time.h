#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Frame time. Game time is real time times the time scale; a scale of 0 freezes game time only.
//
// The scale has one owner: whoever needs the game stopped holds a named pause reason ("offline", an
// advert, a lesson) and releases it when done, and a chosen speed (1 unless a player or debug control
// changes it) applies while no reason is held. Reasons compose: releasing one never undoes another.
struct Time {
    static inline float deltaTime = 0;           // scaled seconds of this frame
    static inline float unscaledDeltaTime = 0;   // real seconds of this frame
    static inline double time = 0;               // scaled seconds since start
    static inline double unscaledTime = 0;       // real seconds since start
    static inline float fixedDeltaTime = 0.02f;  // physics at 50 Hz
    static inline float maximumDeltaTime = 1.f / 3.f;
    static inline int targetFrameRate = 60;
    static inline int64_t frameCount = 0;
    static inline bool inFixedStep = false;

    // The effective scale: 0 while any pause reason is held, else the chosen speed. Never negative.
    static float TimeScale() { return timeScale_; }

    // The chosen speed. Below 0 reads as 0; a value that is not a finite number is ignored.
    static void SetSpeed(float speed);
    // Adds to the chosen speed (the debug speed buttons step it by 1), stopping at 0.
    static void ChangeSpeed(float by) { SetSpeed(speed_ + by); }
    static float Speed() { return speed_; }

    // Holding a reason twice is holding it once; releasing one that is not held does nothing.
    static void HoldPause(std::string_view reason);
    static void ReleasePause(std::string_view reason);
    static bool IsPauseHeld(std::string_view reason);
    static bool IsPaused() { return !reasons_.empty(); }
    // The reasons held, in the order they were taken.
    static const std::vector<std::string>& PauseReasons() { return reasons_; }

    // Starts a new frame of `realSeconds` real time.
    static void Advance(float realSeconds) {
        if (realSeconds < 0) realSeconds = 0;
        if (realSeconds > maximumDeltaTime) realSeconds = maximumDeltaTime;
        unscaledDeltaTime = realSeconds;
        deltaTime = realSeconds * timeScale_;
        unscaledTime += unscaledDeltaTime;
        time += deltaTime;
        frameCount++;
    }
    // Back to the start: no time passed, speed 1, no pause held.
    static void Reset();

private:
    static void Recompute() { timeScale_ = reasons_.empty() ? speed_ : 0.f; }

    static inline float timeScale_ = 1;
    static inline float speed_ = 1;
    static inline std::vector<std::string> reasons_;
};

}  // namespace engine
