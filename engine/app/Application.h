#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/ActionSlot.h"
#include "engine/core/Math.h"
#include "engine/render/Rect.h"
#include "engine/render/RendererChoice.h"

struct SDL_Window;

namespace engine {

struct AppConfig {
    bool headless = false;
    int width = 1280;  // window size (landscape), shrunk to fit the screen it opens on
    int height = 720;
    bool fitToScreen = true;   // a window larger than the screen's usable area keeps its shape, smaller
    bool fullscreen = false;   // the whole screen at its own resolution (desktop full screen)
    int headlessWidth = 1920;  // the off-screen frame when headless
    int headlessHeight = 1080;
    bool vsync = true;
    RendererKind renderer = RendererKind::Auto;  // the window's renderer (ChooseRenderer)
    double seconds = -1;                         // stop after this much simulated time (negative: never)
    int64_t frames = -1;                         // stop after this many frames (negative: never)
    std::string title = "Paw Care";
    // When set, decides each frame's real seconds from the measured ones (headless: 1/60); a recorder
    // notes them, a replay hands back the recorded ones.
    std::function<float(float measured)> frameTime;
};

// The window's size for a wanted size on a usable screen area: the same shape, no larger than the area.
// Pure, for tests.
void FitWindow(int wantW, int wantH, int areaW, int areaH, int& outW, int& outH);

// The app loop: a resizable landscape window through SDL2 (the mouse acts as finger 0, real touch
// events where the device has them) or headless (no window, fixed 1/60 s frames as fast as the CPU
// allows). Either way it creates the renderer (on the window, or SDL's software renderer into an
// off-screen frame) and each frame ends with the Render phase, which draws and presents (headless, only
// the frames that a screenshot or capture reads are drawn).
class Application {
public:
    // Opens the window (or not, headless), calls `start`, then runs frames until Quit, the window
    // closes, or a limit of the config is reached. `frame` runs before each engine frame.
    static int Run(const AppConfig& config, const std::function<void()>& start,
                   const std::function<void()>& frame = {});
    static void Quit(int exitCode = 0);
    static bool IsRunning();
    static bool Headless();
    // The screen in pixels (the renderer's output when there is one).
    static Vec2 ScreenSize();
    static void SetScreenSize(int width, int height);  // headless resize, tests
    // The part of the screen clear of notches and rounded corners, in screen pixels (top left
    // origin). SDL 2.26 cannot tell it, so it is the whole screen unless the platform layer sets it.
    static Rect SafeArea();
    static void SetSafeArea(const Rect& pixels);
    static void ClearSafeArea();
    static SDL_Window* Window();

    // Raised with false when the app goes to the background and true when it comes back.
    static ActionSlot<bool>& FocusChanged();
    // Raised when the loop ends, while the renderer is still up (a last screenshot can be saved).
    static ActionSlot<>& Quitting();
    // Raised with the SDL key code of each key pressed in a window (debug controls).
    static ActionSlot<int>& KeyPressed();

    // How the run's frames went, in real time. A window run logs them when it ends.
    struct FrameStats {
        int64_t frames = 0;
        double firstFrameMs = 0;  // from the process's start to the first frame presented
        double longestMs = 0;     // the longest frame after the first, start to start
        int64_t longestFrame = 0;
        int64_t longFrames = 0;        // frames after the first that took longer than kLongFrameMs
        int64_t peakTextureBytes = 0;  // the most texture pixels held at the end of a frame
    };
    static constexpr double kLongFrameMs = 50;
    static const FrameStats& Stats();
};

}  // namespace engine
