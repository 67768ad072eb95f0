#pragma once
#include <cstddef>
#include <functional>

namespace platform {

// The phone's services answer later, on the main thread, in a frame of their own. The stand-ins post
// their answers here with the latency the phone would have; frame time (real time in a window) moves
// them, so a headless run replays alike. When the engine restarts (Engine::Shutdown), answers still on
// their way are dropped.
class Deliveries {
public:
    static void Post(double delaySeconds, std::function<void()> answer);
    static size_t Pending();
    // Drops every answer not yet delivered (a test's end).
    static void Clear();
};

}  // namespace platform
