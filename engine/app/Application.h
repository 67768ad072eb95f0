#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/ActionSlot.h"
#include "engine/core/Math.h"

struct SDL_Window;

namespace engine {

struct AppConfig {
    bool headless = false;
    int width = 1280;  // window size in pixels (landscape); headless frames use the same size
    int height = 720;
    double seconds = -1;  // stop after this much simulated time (negative: never)
    int64_t frames = -1;  // stop after this many frames (negative: never)
    std::string title = "Paw Care";
};

// The app loop: a resizable landscape window through SDL2 (the mouse acts as finger 0, real touch
// events where the device has them) or headless (no window, fixed 1/60 s frames as fast as the CPU
// allows).
class Application {
public:
    // Opens the window (or not, headless), calls `start`, then runs frames until Quit, the window
    // closes, or a limit of the config is reached. `frame` runs before each engine frame.
    static int Run(const AppConfig& config, const std::function<void()>& start,
                   const std::function<void()>& frame = {});
    static void Quit(int exitCode = 0);
    static bool IsRunning();
    static bool Headless();
    static Vec2 ScreenSize();
    static void SetScreenSize(int width, int height);  // headless resize, tests
    static SDL_Window* Window();

    // Raised with false when the app goes to the background and true when it comes back.
    static ActionSlot<bool>& FocusChanged();
    static ActionSlot<>& Quitting();
};

}  // namespace engine
