/*
 * Keeps the effective time scale in step with the chosen speed and the held pause reasons: each
 * method that changes either one ends by recomputing it.
 */
#include "engine/core/Time.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

namespace engine {

void Time::SetSpeed(float speed) {
    // std::max below would let a NaN through, since comparisons with it are false.
    if (!std::isfinite(speed)) {
        Log::Warning("Time: speed {} ignored", speed);
        return;
    }
    speed_ = std::max(speed, 0.f);
    // While a reason is held the scale stays 0; the new speed applies after the last release.
    Recompute();
}

void Time::HoldPause(std::string_view reason) {
    if (IsPauseHeld(reason)) return;
    reasons_.emplace_back(reason);
    Recompute();
}

void Time::ReleasePause(std::string_view reason) {
    auto it = std::find(reasons_.begin(), reasons_.end(), reason);
    if (it == reasons_.end()) return;
    reasons_.erase(it);
    Recompute();
}

bool Time::IsPauseHeld(std::string_view reason) {
    return std::find(reasons_.begin(), reasons_.end(), reason) != reasons_.end();
}

void Time::Reset() {
    deltaTime = unscaledDeltaTime = 0;
    time = unscaledTime = 0;
    frameCount = 0;
    targetFrameRate = 60;
    speed_ = 1;
    reasons_.clear();
    Recompute();
}

}  // namespace engine
