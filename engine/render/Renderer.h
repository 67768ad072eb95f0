#pragma once
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "engine/core/ActionSlot.h"
#include "engine/core/Math.h"
#include "engine/render/Rect.h"
#include "engine/render/RendererChoice.h"

struct SDL_Window;
struct SDL_Renderer;

namespace engine {

class Camera;
class Texture;

// 8-bit colour as the renderer takes it per vertex.
struct Color32 {
    uint8_t r = 255, g = 255, b = 255, a = 255;
    constexpr bool operator==(const Color32&) const = default;
    static Color32 From(const Color& c, float alpha = 1);
};

// One vertex of a textured triangle, in target pixels (origin top left, y down). uv 0..1 over the
// texture. Laid out like SDL_Vertex so batches go to SDL without copying.
struct Vertex {
    Vec2 position;
    Color32 color;
    Vec2 uv;
};

// What a drawable needs to know about the target it is drawn into.
struct DrawContext {
    Affine worldToScreen;      // world units to target pixels
    float pixelsPerUnit = 1;   // target pixels per world unit
    Rect viewport;             // the target in pixels, for culling
    float alpha = 1;           // inherited from canvas groups
    Camera* camera = nullptr;  // null when a canvas is drawn without any camera
    bool onCanvas = false;
};

// A frame captured from the renderer: RGBA bytes, rows top to bottom.
struct FrameCapture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    Color32 At(int x, int y) const;
    bool Empty() const { return rgba.empty(); }
};

// The SDL renderer: on the window (vsync), or headless with SDL's software renderer into an
// off-screen surface. Everything is drawn as textured triangles through DrawTriangles, batched by
// texture and clip rect and handed to SDL_RenderGeometry.
//
// A frame (the Render phase hook): the prepare passes (canvas layout), cameras with a target texture,
// the screen cameras (world drawables by sorting layer, then order in layer), the overlay passes
// (canvases in their sorting order), present.
class Renderer {
public:
    static constexpr float kReferenceWidth = 1920;
    static constexpr float kReferenceHeight = 1080;

    // `asked` is the app's setting; see ChooseRenderer for what Auto picks.
    static bool InitWindow(SDL_Window* window, bool vsync, RendererKind asked = RendererKind::Auto);
    static bool InitHeadless(int width, int height);
    static void Shutdown();
    static bool IsReady();
    static bool IsHeadless();
    // SDL's own rasteriser (headless, or a window without a GPU): unrotated art goes as rectangle copies.
    static bool IsSoftware();
    // Pixel size of the screen (the window's drawable area, or the off-screen surface).
    static Vec2 OutputSize();
    static void ResizeHeadless(int width, int height);
    // Re-reads the window's drawable size after a resize.
    static void SyncWindowSize();
    static SDL_Renderer* Handle();
    // Bumped whenever the renderer is created or destroyed; textures of older generations are void.
    static uint64_t Generation();

    // Renders and presents one frame. Installed as the Render phase hook by Init.
    static void RenderFrame();
    // Milliseconds the last frame drawn spent preparing (layout, uploads), queueing draws and handing
    // them to the driver (on a GPU the driver's work mostly shows in `present`).
    struct FrameTimes {
        double prepare = 0, draw = 0, present = 0;
    };
    static const FrameTimes& LastFrameTimes();
    // On demand, the Render phase draws nothing and a frame is drawn only when one is read (a capture
    // or a screenshot) after the engine has moved on: headless runs nobody watches stay fast.
    static void SetRenderOnDemand(bool onDemand);
    // Frames rendered so far.
    static int64_t FrameIndex();

    // Screen pixels per reference pixel: what art drawn at its native size needs.
    static float ReferenceScale();
    static int MaxTextureSize();

    // Drawing, valid while a frame is being rendered (inside Drawable::Draw) or inside a pass.
    static void DrawTriangles(const Texture* texture, std::span<const Vertex> vertices,
                              std::span<const int> indices);
    // A quad given as four corners in target pixels: bottom left, bottom right, top right, top left
    // (as seen on screen for an unrotated quad), with uv rows matching.
    static void DrawQuad(const Texture* texture, const Vec2 corners[4], const Vec2 uvs[4], Color32 color);
    // Clipping in target pixels; nested clips intersect.
    static void PushClip(const Rect& pixels);
    static void PopClip();
    static void Flush();

    // Passes other modules plug in: prepare runs first in a frame, overlay after the world.
    enum class Pass { Prepare, Overlay };
    static int AddPass(Pass pass, int order, std::function<void()> fn);
    static void RemovePass(int id);

    // The last presented frame (drawn now when rendering on demand).
    static FrameCapture CaptureFrame();
    static bool SaveScreenshot(const std::string& path);

    // Raised before the renderer goes away, so caches can drop their textures.
    static ActionSlot<>& ShuttingDown();
};

}  // namespace engine
