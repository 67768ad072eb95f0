#include "engine/app/Application.h"

#include <SDL.h>

#include <signal.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>
#include <csignal>
#include <map>

#include "engine/assets/Assets.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/RasterCache.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/storage/Storage.h"
#include "engine/ui/InputField.h"

namespace engine {
namespace {
// Taken while the program's statics are set up, before main: the yardstick for the first frame.
const Uint64 g_processStart = SDL_GetPerformanceCounter();

struct AppState {
    bool running = false;
    bool headless = true;
    int exitCode = 0;
    int width = 1280, height = 720;
    SDL_Window* window = nullptr;
    ActionSlot<bool> focus;
    ActionSlot<> quitting;
    ActionSlot<int> keys;
    std::map<SDL_FingerID, int> fingers;
    int nextFinger = 1;
    bool hasSafeArea = false;
    Rect safeArea;
    Application::FrameStats stats;
};
AppState& A() {
    static AppState s;
    return s;
}

// Mouse positions come in window points; the screen is in pixels (they differ on high-density
// displays).
Vec2 MousePoint(int x, int y) {
    AppState& a = A();
    int ww = 0, wh = 0;
    if (a.window) SDL_GetWindowSize(a.window, &ww, &wh);
    Vec2 out = Application::ScreenSize();
    float sx = ww > 0 ? out.x / static_cast<float>(ww) : 1;
    float sy = wh > 0 ? out.y / static_cast<float>(wh) : 1;
    return {static_cast<float>(x) * sx, static_cast<float>(y) * sy};
}

void PumpEvents() {
    AppState& a = A();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                Application::Quit(0);
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                    Renderer::SyncWindowSize();
                    Vec2 size = Application::ScreenSize();
                    a.width = static_cast<int>(size.x);
                    a.height = static_cast<int>(size.y);
                } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                    a.focus.Invoke(false);
                } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
                    a.focus.Invoke(true);
                }
                break;
            case SDL_APP_WILLENTERBACKGROUND:
                a.focus.Invoke(false);
                break;
            case SDL_APP_DIDENTERFOREGROUND:
                a.focus.Invoke(true);
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                    Input::FingerDown(0, MousePoint(e.button.x, e.button.y));
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which != SDL_TOUCH_MOUSEID && (e.motion.state & SDL_BUTTON_LMASK))
                    Input::FingerMove(0, MousePoint(e.motion.x, e.motion.y));
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                    Input::FingerUp(0, MousePoint(e.button.x, e.button.y));
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                Vec2 screen = Application::ScreenSize();
                Vec2 p{e.tfinger.x * screen.x, e.tfinger.y * screen.y};
                if (e.type == SDL_FINGERDOWN) {
                    int id = a.nextFinger++;
                    a.fingers[e.tfinger.fingerId] = id;
                    Input::FingerDown(id, p);
                } else if (auto it = a.fingers.find(e.tfinger.fingerId); it != a.fingers.end()) {
                    if (e.type == SDL_FINGERMOTION) {
                        Input::FingerMove(it->second, p);
                    } else {
                        Input::FingerUp(it->second, p);
                        a.fingers.erase(it);
                    }
                }
                break;
            }
            case SDL_TEXTINPUT:
                InputField::TypeText(e.text.text);
                break;
            case SDL_KEYDOWN:
                a.keys.Invoke(static_cast<int>(e.key.keysym.sym));
                if (e.key.keysym.sym == SDLK_BACKSPACE)
                    InputField::Backspace();
                else if (e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER)
                    InputField::Submit();
                break;
            default:
                break;
        }
    }
}
volatile std::sig_atomic_t g_stopSignal = 0;

extern "C" void OnStopSignal(int signal) {
    g_stopSignal = signal;
}

// SIGINT and SIGTERM end the run through the normal quit path (last screenshot, state, save), for as
// long as the loop runs. The handler is one-shot: a second signal while the run winds down stops the
// process at once.
struct StopSignals {
    StopSignals() {
        g_stopSignal = 0;
        struct sigaction action {};
        action.sa_handler = OnStopSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESETHAND;
        sigaction(SIGINT, &action, nullptr);
        sigaction(SIGTERM, &action, nullptr);
    }
    ~StopSignals() {
        signal(SIGINT, SIG_DFL);
        signal(SIGTERM, SIG_DFL);
    }
};

}  // namespace

void FitWindow(int wantW, int wantH, int areaW, int areaH, int& outW, int& outH) {
    outW = std::max(wantW, 1);
    outH = std::max(wantH, 1);
    if (areaW <= 0 || areaH <= 0) return;
    double k = std::min({1.0, static_cast<double>(areaW) / outW, static_cast<double>(areaH) / outH});
    outW = std::max(1, static_cast<int>(outW * k));
    outH = std::max(1, static_cast<int>(outH * k));
}

int Application::Run(const AppConfig& config, const std::function<void()>& start,
                     const std::function<void()>& frame) {
#if defined(__GLIBC__)
    // Rasters and textures are large and come and go with the screens: given pages of their own, they
    // go back to the system when freed instead of staying in a thread's heap (a fixed threshold, so
    // glibc does not raise it after the first large free).
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
    AppState& a = A();
    a.headless = config.headless;
    a.width = a.headless ? config.headlessWidth : config.width;
    a.height = a.headless ? config.headlessHeight : config.height;
    a.exitCode = 0;
    a.running = true;
    a.stats = {};
    // A window's art is rasterised in the background and kept in the data folder for the next start
    // (headless runs rasterise at once and leave the data folder alone).
    RasterCache::SetFolder(a.headless ? std::string() : Storage::DataFolder() + "/ArtCache");

    StopSignals stopSignals;
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    Uint32 flags = SDL_INIT_TIMER | SDL_INIT_EVENTS;
    if (!a.headless) flags |= SDL_INIT_VIDEO;
    if (SDL_Init(flags) != 0) {
        Log::Error("SDL could not start: {}", SDL_GetError());
        return 1;
    }
    if (!a.headless) {
        SDL_SetHint(SDL_HINT_ORIENTATIONS, "LandscapeLeft LandscapeRight");
        SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
        int w = config.width, h = config.height;
        SDL_Rect area{};
        if (config.fitToScreen && SDL_GetDisplayUsableBounds(0, &area) == 0 && area.w > 0 && area.h > 0) {
            // Window frames take some of the usable area: leave a margin for them.
            FitWindow(config.width, config.height, area.w * 19 / 20, area.h * 9 / 10, w, h);
            if (w != config.width || h != config.height)
                Log::Info("Window {}x{} fitted to the screen as {}x{}", config.width, config.height, w, h);
        }
        Uint32 windowFlags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
        if (config.fullscreen) windowFlags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        a.window = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w,
                                    h, windowFlags);
        if (!a.window) {
            Log::Error("The window could not open: {}", SDL_GetError());
            SDL_Quit();
            return 1;
        }
        SDL_SetWindowMinimumSize(a.window, 480, 270);
        // Text input (and the on-screen keyboard) only while a field has focus.
        SDL_StopTextInput();
        if (!Renderer::InitWindow(a.window, config.vsync, config.renderer)) {
            SDL_DestroyWindow(a.window);
            a.window = nullptr;
            SDL_Quit();
            return 1;
        }
        Vec2 size = Renderer::OutputSize();
        a.width = static_cast<int>(size.x);
        a.height = static_cast<int>(size.y);
    } else if (Renderer::InitHeadless(a.width, a.height)) {
        Renderer::SetRenderOnDemand(true);
    } else {
        // Play goes on without pictures; the error is in the log.
        Log::Error("Headless run without a renderer: no frames will be drawn");
    }

    // Headless frames run as fast as the CPU allows: file reads answer in a fixed number of frames, so
    // a seeded run replays exactly.
    Assets::SetLockstep(a.headless);
    if (start) start();

    constexpr float kHeadlessStep = 1.f / 60.f;
    Uint64 freq = SDL_GetPerformanceFrequency();
    Uint64 last = SDL_GetPerformanceCounter();
    int64_t frames = 0;
    while (a.running) {
        if (g_stopSignal) {
            Log::Info("Stopping: {} received", g_stopSignal == SIGINT ? "SIGINT" : "SIGTERM");
            break;
        }
        if (config.frames >= 0 && frames >= config.frames) break;
        if (config.seconds >= 0 && Time::unscaledTime >= config.seconds - 1e-6) break;
        Input::BeginFrame();
        if (!a.headless) PumpEvents();
        // The harness's own work (a script's screenshot is a PNG written) is no frame a player sees:
        // the frame figures leave it out.
        Uint64 harnessStart = SDL_GetPerformanceCounter();
        if (frame) frame();
        Uint64 harness = SDL_GetPerformanceCounter() - harnessStart;
        if (!a.running) break;
        float dt = kHeadlessStep;
        if (!a.headless) {
            Uint64 now = SDL_GetPerformanceCounter();
            dt = static_cast<float>(static_cast<double>(now - last) / static_cast<double>(freq));
            last = now;
        }
        if (config.frameTime) dt = config.frameTime(dt);
        // The frame that just ended, whose length `dt` is, for the log of long frames.
        const Engine::FrameTimes ended = Engine::LastFrameTimes();
        const Renderer::FrameTimes endedDrawing = Renderer::LastFrameTimes();
        Engine::Frame(dt);
        frames++;
        if (!a.headless) {
            Uint64 now = SDL_GetPerformanceCounter();
            double sinceStart =
                static_cast<double>(now - g_processStart) * 1000.0 / static_cast<double>(freq);
            if (frames == 1) {
                a.stats.firstFrameMs = sinceStart;
            } else {
                double ms = static_cast<double>(dt) * 1000.0 -
                            static_cast<double>(harness) * 1000.0 / static_cast<double>(freq);
                if (ms > kLongFrameMs) {
                    a.stats.longFrames++;
                    const Engine::FrameTimes& e = ended;
                    const Renderer::FrameTimes& r = endedDrawing;
                    Log::Info(
                        "Long frame {}: {:.1f} ms (update {:.1f}, physics {:.1f} in {} steps, end of frame "
                        "{:.1f}, render {:.1f}: prepare {:.1f}, draw {:.1f}, present {:.1f})",
                        frames - 1, ms, e.update, e.physics, e.physicsSteps, e.endOfFrame, e.render,
                        r.prepare, r.draw, r.present);
                }
                if (ms > a.stats.longestMs) {
                    a.stats.longestMs = ms;
                    a.stats.longestFrame = frames - 1;
                }
            }
            a.stats.frames = frames;
            a.stats.peakTextureBytes = std::max(a.stats.peakTextureBytes, Texture::LiveBytes());
        }
        // Once a frame rather than once a line: someone following the log file sees it move.
        Log::Flush();
        if (!a.headless && Time::targetFrameRate > 0) {
            double target = 1.0 / Time::targetFrameRate;
            double spent =
                static_cast<double>(SDL_GetPerformanceCounter() - last) / static_cast<double>(freq);
            if (spent < target) SDL_Delay(static_cast<Uint32>((target - spent) * 1000.0));
        }
    }
    a.quitting.Invoke();
    a.running = false;
    if (!a.headless)
        Log::Info(
            "Window run: {} frames; first frame presented after {:.1f} ms; longest frame {:.1f} ms (frame "
            "{}); {} frames over {:.0f} ms; textures at most {:.1f} MB",
            a.stats.frames, a.stats.firstFrameMs, a.stats.longestMs, a.stats.longestFrame, a.stats.longFrames,
            kLongFrameMs, static_cast<double>(a.stats.peakTextureBytes) / 1e6);
    Renderer::Shutdown();
    if (a.window) SDL_DestroyWindow(a.window);
    a.window = nullptr;
    SDL_Quit();
    return a.exitCode;
}

void Application::Quit(int exitCode) {
    A().exitCode = exitCode;
    A().running = false;
}

bool Application::IsRunning() {
    return A().running;
}
bool Application::Headless() {
    return A().headless;
}
Vec2 Application::ScreenSize() {
    if (Renderer::IsReady()) return Renderer::OutputSize();
    return {static_cast<float>(A().width), static_cast<float>(A().height)};
}
void Application::SetScreenSize(int width, int height) {
    A().width = width;
    A().height = height;
    Renderer::ResizeHeadless(width, height);
}
Rect Application::SafeArea() {
    const AppState& a = A();
    Vec2 size = ScreenSize();
    if (!a.hasSafeArea) return {0, 0, size.x, size.y};
    return Rect::Intersect(a.safeArea, {0, 0, size.x, size.y});
}
void Application::SetSafeArea(const Rect& pixels) {
    A().hasSafeArea = true;
    A().safeArea = pixels;
}
void Application::ClearSafeArea() {
    A().hasSafeArea = false;
}
SDL_Window* Application::Window() {
    return A().window;
}
ActionSlot<bool>& Application::FocusChanged() {
    return A().focus;
}
ActionSlot<>& Application::Quitting() {
    return A().quitting;
}
const Application::FrameStats& Application::Stats() {
    return A().stats;
}
ActionSlot<int>& Application::KeyPressed() {
    return A().keys;
}

}  // namespace engine
