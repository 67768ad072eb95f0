#pragma once
#include <cstdint>

namespace engine {

// Frame time. Game time is real time times timeScale; timeScale 0 freezes game time only.
struct Time {
    static inline float deltaTime = 0;          // scaled seconds of this frame
    static inline float unscaledDeltaTime = 0;  // real seconds of this frame
    static inline double time = 0;              // scaled seconds since start
    static inline double unscaledTime = 0;      // real seconds since start
    static inline float timeScale = 1;
    static inline float fixedDeltaTime = 0.02f;  // physics at 50 Hz
    static inline float maximumDeltaTime = 1.f / 3.f;
    static inline int targetFrameRate = 60;
    static inline int64_t frameCount = 0;
    static inline bool inFixedStep = false;

    // Starts a new frame of `realSeconds` real time.
    static void Advance(float realSeconds) {
        if (realSeconds < 0) realSeconds = 0;
        if (realSeconds > maximumDeltaTime) realSeconds = maximumDeltaTime;
        unscaledDeltaTime = realSeconds;
        deltaTime = realSeconds * (timeScale < 0 ? 0 : timeScale);
        unscaledTime += unscaledDeltaTime;
        time += deltaTime;
        frameCount++;
    }
    static void Reset() {
        deltaTime = unscaledDeltaTime = 0;
        time = unscaledTime = 0;
        timeScale = 1;
        frameCount = 0;
        targetFrameRate = 60;
    }
};

}  // namespace engine
