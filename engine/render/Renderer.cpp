#include "engine/render/Renderer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <optional>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/render/Camera.h"
#include "engine/render/Drawable.h"
#include "engine/render/RendererChoice.h"
#include "engine/render/SoftwareRaster.h"
#include "engine/render/Texture.h"

namespace engine {

static_assert(sizeof(Vertex) == sizeof(SDL_Vertex));
static_assert(offsetof(Vertex, position) == offsetof(SDL_Vertex, position));
static_assert(offsetof(Vertex, color) == offsetof(SDL_Vertex, color));
static_assert(offsetof(Vertex, uv) == offsetof(SDL_Vertex, tex_coord));

namespace {

struct Batch {
    SDL_Texture* texture;
    const Texture* source;  // for its pixels on software frames
    int clip;               // index into clipRects, -1 for none
    int vertexStart, vertexCount;
    int indexStart, indexCount;  // indices are relative to vertexStart
    // A rectangle copy instead of triangles (software renderer): the whole-pixel destination, the
    // source texels, the tint and the mirroring.
    bool copy = false;
    SDL_Rect dst{}, src{};
    Color32 color{};
    SDL_RendererFlip flip = SDL_FLIP_NONE;
    bool opaque = false;  // an opaque texture drawn at full alpha: no blending
    bool covers = false;  // triangles whose first quad hides the whole target (see DrawQuad)
};

struct PassEntry {
    int id;
    Renderer::Pass pass;
    int order;
    std::function<void()> fn;
};

struct State {
    SDL_Renderer* renderer = nullptr;
    SDL_Window* window = nullptr;
    SDL_Surface* surface = nullptr;  // our own frame: headless, or a window without a GPU
    // Where the screen's draws go: null for the window (or our own surface); a screenshot of a GPU
    // window draws the frame again into a texture, since a presented back buffer cannot be read.
    SDL_Texture* frameTarget = nullptr;
    bool headless = false;
    bool ownFrame = false;  // a window drawn into `surface` by the software renderer, then shown
    uint64_t generation = 1;
    int width = 0, height = 0;
    int maxTexture = 4096;
    int hook = 0;
    int64_t frame = 0;
    bool inFrame = false;
    bool software = false;     // SDL's own rasteriser: rectangles go as copies, the fastest path it has
    bool deferSubmit = false;  // inside a frame, passes' flushes wait for the target's last draw
    std::optional<Color> pendingClear;  // cleared when the queue is submitted, unless covered
    bool onDemand = false;              // frames are drawn only when someone reads one
    bool stale = true;                  // the engine has run a frame since the last one drawn
    Renderer::FrameTimes times;

    std::vector<Vertex> vertices;
    std::vector<int> indices;
    std::vector<Batch> batches;
    std::vector<SDL_Rect> clipRects;
    std::vector<software_raster::Job> direct;  // batches waiting for our own filler
    std::vector<int> clipStack;
    std::vector<Rect> clipStackRects;

    std::vector<PassEntry> passes;
    int nextPass = 1;
    ActionSlot<> shuttingDown;
};

State& S() {
    static State s;
    return s;
}

uint8_t ToByte(float v) {
    return static_cast<uint8_t>(std::lround(Clamp01(v) * 255.f));
}

void ReadRendererInfo() {
    State& s = S();
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(s.renderer, &info) == 0) {
        int m = std::min(info.max_texture_width, info.max_texture_height);
        s.maxTexture = m > 0 ? std::min(m, 8192) : 8192;
        s.software = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    }
}

void InstallHook() {
    State& s = S();
    if (!s.hook)
        s.hook = Engine::AddHook(FramePhase::Render, [] {
            if (S().onDemand)
                S().stale = true;
            else
                Renderer::RenderFrame();
        });
    SDL_SetRenderDrawBlendMode(s.renderer, SDL_BLENDMODE_BLEND);
    ReadRendererInfo();
}

void ResetQueues() {
    State& s = S();
    s.vertices.clear();
    s.indices.clear();
    s.batches.clear();
    s.clipRects.clear();
    s.clipStack.clear();
    s.clipStackRects.clear();
}

void RunPasses(Renderer::Pass pass) {
    // Copy: a pass may add or remove passes.
    std::vector<PassEntry> list;
    for (auto& p : S().passes)
        if (p.pass == pass) list.push_back(p);
    for (auto& p : list) p.fn();
}

void Submit();

void SetTarget(SDL_Texture* target) {
    Submit();
    SDL_SetRenderTarget(S().renderer, target);
    SDL_RenderSetClipRect(S().renderer, nullptr);
}

void Clear(const Color& c) {
    if (!S().batches.empty()) Submit();
    S().pendingClear = c;  // a clear still pending is simply replaced
}

constexpr size_t kNone = static_cast<size_t>(-1);

// Whether a rectangle in whole pixels holds the current target.
bool CoversTarget(const State& s, const SDL_Rect& r) {
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(s.renderer, &w, &h) != 0) return false;
    if (SDL_Texture* t = SDL_GetRenderTarget(s.renderer)) SDL_QueryTexture(t, nullptr, nullptr, &w, &h);
    return r.x <= 0 && r.y <= 0 && r.x + r.w >= w && r.y + r.h >= h;
}

// The last queued draw that hides everything before it (opaque art over the whole target), or kNone.
size_t LastCover(const State& s) {
    for (size_t i = s.batches.size(); i-- > 0;) {
        const Batch& b = s.batches[i];
        if (b.covers || (b.copy && b.opaque && b.clip < 0 && CoversTarget(s, b.dst))) return i;
    }
    return kNone;
}

// One axis of a copy cut down to what lies inside [lo, hi): the destination span (start, length) and
// the source texels drawn on it, kept to whole texels so the picture's scale and place do not move.
// False when nothing of it is inside.
bool TrimSpan(float lo, float hi, bool mirrored, float& start, float& length, int& texel, int& texels) {
    const float end = start + length;
    if (start >= lo && end <= hi) return true;
    const float from = std::max(start, lo), to = std::min(end, hi);
    if (to <= from) return false;
    const float perPixel = static_cast<float>(texels) / length;
    // Texels from the copy's first drawn one, mirrored copies counting from the far end.
    float a = ((mirrored ? end - to : from - start)) * perPixel;
    float b = ((mirrored ? end - from : to - start)) * perPixel;
    const int ta = std::clamp(static_cast<int>(std::floor(a)), 0, texels);
    const int tb = std::clamp(static_cast<int>(std::ceil(b)), ta, texels);
    const float p0 = static_cast<float>(ta) / perPixel, p1 = static_cast<float>(tb) / perPixel;
    start = mirrored ? end - p1 : start + p0;
    length = p1 - p0;
    texel += ta;
    texels = tb - ta;
    return texels > 0;
}

// A queued rectangle copy, with its tint and, for opaque art, no blending. SDL's software renderer
// scales a copy that reaches past the target into a scratch picture of its whole destination, so a
// picture grown far past the screen (the curtain's blob) would cost its full size: it is cut to what
// shows first.
void DrawCopy(SDL_Renderer* r, const Batch& b, const SDL_Rect* clip) {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(r, &w, &h);
    if (SDL_Texture* t = SDL_GetRenderTarget(r)) SDL_QueryTexture(t, nullptr, nullptr, &w, &h);
    SDL_Rect bounds{0, 0, w, h};
    if (clip && !SDL_IntersectRect(&bounds, clip, &bounds)) return;
    SDL_Rect src = b.src;
    SDL_FRect dst{static_cast<float>(b.dst.x), static_cast<float>(b.dst.y), static_cast<float>(b.dst.w),
                  static_cast<float>(b.dst.h)};
    if (!TrimSpan(static_cast<float>(bounds.x), static_cast<float>(bounds.x + bounds.w),
                  (b.flip & SDL_FLIP_HORIZONTAL) != 0, dst.x, dst.w, src.x, src.w) ||
        !TrimSpan(static_cast<float>(bounds.y), static_cast<float>(bounds.y + bounds.h),
                  (b.flip & SDL_FLIP_VERTICAL) != 0, dst.y, dst.h, src.y, src.h))
        return;
    SDL_SetTextureColorMod(b.texture, b.color.r, b.color.g, b.color.b);
    SDL_SetTextureAlphaMod(b.texture, b.color.a);
    if (b.opaque) SDL_SetTextureBlendMode(b.texture, SDL_BLENDMODE_NONE);
    // A plain copy is one scaled blit into the frame; SDL's mirroring path scales into a scratch
    // picture first, whatever the copy.
    if (b.flip == SDL_FLIP_NONE)
        SDL_RenderCopyF(r, b.texture, &src, &dst);
    else
        SDL_RenderCopyExF(r, b.texture, &src, &dst, 0, nullptr, b.flip);
    if (b.opaque) SDL_SetTextureBlendMode(b.texture, SDL_BLENDMODE_BLEND);
    // Triangles take their tint from their vertices alone.
    SDL_SetTextureColorMod(b.texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(b.texture, 255);
}

// Hands the queue to SDL: the pending clear, then the batches in order, skipping what a later opaque
// copy covers whole (on the software renderer every hidden pixel costs as much as a shown one).
void Submit() {
    State& s = S();
    if (!s.renderer) return;
    const size_t cover = LastCover(s);
    // Frames drawn straight into our own surface: our own span filler instead of SDL's
    // per-pixel triangle blitter, which is far too slow for a room of skeletons. Runs of such batches
    // are drawn together, after what SDL still holds.
    bool direct = s.surface && !SDL_GetRenderTarget(s.renderer);
    // A clear followed by our filler's draws is done by the filler, row by row just before it draws
    // there, so the rows it blends into are still in the cache.
    std::optional<uint32_t> fill;
    if (s.pendingClear && cover == kNone) {
        const Color& c = *s.pendingClear;
        if (direct) {
            SDL_RenderFlush(s.renderer);
            fill = SDL_MapRGBA(s.surface->format, ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a));
        } else {
            SDL_RenderSetClipRect(s.renderer, nullptr);
            SDL_SetRenderDrawColor(s.renderer, ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a));
            SDL_RenderClear(s.renderer);
        }
    }
    // SDL draws next: a clear still owed is done first.
    auto owedClear = [&] {
        if (!fill) return;
        software_raster::DrawAll(s.surface, {}, &*fill);
        fill.reset();
    };
    s.pendingClear.reset();
    int applied = -2;
    auto drawDirect = [&s, &fill] {
        if (s.direct.empty()) return;
        SDL_RenderFlush(s.renderer);
        software_raster::DrawAll(s.surface, s.direct, fill ? &*fill : nullptr);
        fill.reset();
        s.direct.clear();
    };
    for (size_t i = cover == kNone ? 0 : cover; i < s.batches.size(); ++i) {
        const Batch& b = s.batches[i];
        const SDL_Rect* clip = b.clip >= 0 ? &s.clipRects[static_cast<size_t>(b.clip)] : nullptr;
        const Vertex* bv = s.vertices.data() + b.vertexStart;  // copies have no vertices: both stay 0
        const int* bi = s.indices.data() + b.indexStart;
        if (!b.copy) {
            std::span<const Vertex> verts(bv, static_cast<size_t>(b.vertexCount));
            std::span<const int> idx(bi, static_cast<size_t>(b.indexCount));
            const SDL_Surface* pixels = direct && b.source ? b.source->Pixels() : nullptr;
            SDL_BlendMode mode = SDL_BLENDMODE_NONE;
            if (pixels && SDL_GetTextureBlendMode(b.texture, &mode) == 0 && mode == SDL_BLENDMODE_BLEND &&
                software_raster::CanDraw(s.surface, pixels, verts, idx)) {
                s.direct.push_back({pixels, clip, verts, idx, b.source->Outline()});
                continue;
            }
        }
        drawDirect();
        owedClear();
        if (b.clip != applied) {
            SDL_RenderSetClipRect(s.renderer, clip);
            applied = b.clip;
        }
        if (b.copy) {
            DrawCopy(s.renderer, b, clip);
        } else {
            // SDL takes the blend mode when the draw is queued, so it can be put back at once.
            if (b.opaque) SDL_SetTextureBlendMode(b.texture, SDL_BLENDMODE_NONE);
            SDL_RenderGeometry(s.renderer, b.texture, reinterpret_cast<const SDL_Vertex*>(bv), b.vertexCount,
                               bi, b.indexCount);
            if (b.opaque) SDL_SetTextureBlendMode(b.texture, SDL_BLENDMODE_BLEND);
        }
    }
    drawDirect();
    owedClear();
    if (applied != -2 && applied != -1) SDL_RenderSetClipRect(s.renderer, nullptr);
    s.vertices.clear();
    s.indices.clear();
    s.batches.clear();
}

struct SortEntry {
    int layer;
    int order;
    float z;
    uint64_t sequence;
    Drawable* drawable;
};

void DrawWorld(Camera* cam) {
    State& s = S();
    Vec2 size = cam->PixelSize();
    DrawContext ctx;
    ctx.worldToScreen = cam->WorldToScreenMatrix();
    ctx.pixelsPerUnit = cam->PixelsPerUnit();
    ctx.viewport = {0, 0, size.x, size.y};
    ctx.camera = cam;
    std::vector<SortEntry> list;
    for (Drawable* d : Drawable::All()) {
        if (!d->IsActiveAndEnabled() || d->ClaimedInFrame(s.frame)) continue;
        Node* n = d->GetNode();
        if (!cam->DrawsLayer(n->Layer())) continue;
        list.push_back({d->SortingLayerIndex(), d->orderInLayer, n->Position().z, d->Sequence(), d});
    }
    std::sort(list.begin(), list.end(), [](const SortEntry& a, const SortEntry& b) {
        if (a.layer != b.layer) return a.layer < b.layer;
        if (a.order != b.order) return a.order < b.order;
        if (a.z != b.z) return a.z > b.z;  // farther from the camera first
        return a.sequence < b.sequence;
    });
    for (auto& e : list)
        // Drawing one may disable another (rarely); check again.
        if (e.drawable->IsActiveAndEnabled()) e.drawable->Draw(ctx);
    Renderer::Flush();
}

bool CameraBefore(const Camera* a, const Camera* b) {
    bool at = static_cast<bool>(a->targetTexture), bt = static_cast<bool>(b->targetTexture);
    if (at != bt) return at;  // render textures first: the screen may show them
    return a->depth < b->depth;
}

}  // namespace

Color32 Color32::From(const Color& c, float alpha) {
    return {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a * alpha)};
}

Color32 FrameCapture::At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return {0, 0, 0, 0};
    size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
    return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
}

namespace {

// A frame of our own, `w` by `h` (at least 1 by 1): a surface and SDL's software renderer drawing into
// it. False, with neither left behind, when one of them cannot be made.
bool MakeSurfaceFrame(int w, int h) {
    State& s = S();
    w = std::max(w, 1);
    h = std::max(h, 1);
    s.surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (s.surface) s.renderer = SDL_CreateSoftwareRenderer(s.surface);
    if (!s.renderer) {
        if (s.surface) SDL_FreeSurface(s.surface);
        s.surface = nullptr;
        return false;
    }
    s.width = w;
    s.height = h;
    s.generation++;
    return true;
}

// A window without a GPU: the frame is our own surface, drawn like a headless one (rectangle copies,
// our span filler for triangles) and copied to the window's surface when presented.
bool MakeOwnWindowFrame() {
    State& s = S();
    int w = 0, h = 0;
    SDL_GetWindowSizeInPixels(s.window, &w, &h);
    if (s.renderer) SDL_DestroyRenderer(s.renderer);
    s.renderer = nullptr;
    if (s.surface) SDL_FreeSurface(s.surface);
    s.surface = nullptr;
    if (!MakeSurfaceFrame(w, h)) return false;
    s.ownFrame = true;
    return true;
}

void PresentOwnFrame() {
    State& s = S();
    SDL_Surface* window = SDL_GetWindowSurface(s.window);
    if (!window) return;
    if (window->w == s.surface->w && window->h == s.surface->h)
        SDL_BlitSurface(s.surface, nullptr, window, nullptr);
    else
        SDL_BlitScaled(s.surface, nullptr, window, nullptr);
    SDL_UpdateWindowSurface(s.window);
}

// The GL driver's own name for itself, when the renderer just made runs on OpenGL (its context is current).
std::string CurrentGlRenderer() {
    if (!SDL_GL_GetCurrentContext()) return {};
    using GetString = const unsigned char* (*)(unsigned int);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    constexpr unsigned int kGlRenderer = 0x1F01;
    const unsigned char* name = getString ? getString(kGlRenderer) : nullptr;
    return name ? std::string(reinterpret_cast<const char*>(name)) : std::string();
}

}  // namespace

bool Renderer::InitWindow(SDL_Window* window, bool vsync, RendererKind asked) {
    State& s = S();
    if (s.renderer) Shutdown();
    RendererFacts facts = ReadRendererFacts(asked);
    RendererKind kind = ChooseRenderer(facts);
    if (kind == RendererKind::Gpu) {
        Uint32 flags = SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE;
        s.renderer = SDL_CreateRenderer(window, -1, flags | (vsync ? SDL_RENDERER_PRESENTVSYNC : 0));
        if (!s.renderer) s.renderer = SDL_CreateRenderer(window, -1, flags);
        facts.glRenderer = CurrentGlRenderer();
        if (s.renderer && ChooseRenderer(facts) == RendererKind::Software) {
            Log::Info("OpenGL draws on the CPU here ('{}'): the window draws its own frame",
                      facts.glRenderer);
            SDL_DestroyRenderer(s.renderer);
            s.renderer = nullptr;
        }
        if (!s.renderer) kind = RendererKind::Software;
    }
    s.window = window;
    s.headless = false;
    s.ownFrame = false;
    s.generation++;
    if (kind == RendererKind::Software) {
        // The window's surface as plain memory shown by the windowing system, not a GL texture: SDL
        // would otherwise bring the GL driver in just to show our frame.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        // Drawn like a headless frame; the window only shows it. Failing that (no surface for the
        // window), SDL's software renderer on whatever surface SDL gives.
        if (!MakeOwnWindowFrame()) s.renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!s.renderer) {
        Log::Error("No renderer for the window: {}", SDL_GetError());
        return false;
    }
    if (!s.ownFrame) SDL_GetRendererOutputSize(s.renderer, &s.width, &s.height);
    InstallHook();
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(s.renderer, &info);
    Log::Info("Renderer '{}'{} {}x{}", info.name ? info.name : "?", s.ownFrame ? " (own frame)" : "", s.width,
              s.height);
    return true;
}

bool Renderer::InitHeadless(int width, int height) {
    State& s = S();
    if (s.renderer) Shutdown();
    if (!MakeSurfaceFrame(width, height)) {
        Log::Error("No off-screen renderer {}x{}: {}", std::max(width, 1), std::max(height, 1),
                   SDL_GetError());
        return false;
    }
    s.headless = true;
    Clear({0, 0, 0, 1});
    InstallHook();
    return true;
}

void Renderer::Shutdown() {
    State& s = S();
    if (!s.renderer) return;
    s.shuttingDown.Invoke();
    ResetQueues();
    s.pendingClear.reset();
    s.deferSubmit = false;
    s.onDemand = false;
    if (s.hook) Engine::RemoveHook(s.hook);
    s.hook = 0;
    SDL_DestroyRenderer(s.renderer);
    s.renderer = nullptr;
    if (s.surface) SDL_FreeSurface(s.surface);
    s.surface = nullptr;
    s.window = nullptr;
    s.ownFrame = false;
    s.generation++;
}

bool Renderer::IsReady() {
    return S().renderer != nullptr;
}
bool Renderer::IsHeadless() {
    return S().headless;
}
bool Renderer::IsSoftware() {
    return S().software;
}
SDL_Renderer* Renderer::Handle() {
    return S().renderer;
}
uint64_t Renderer::Generation() {
    return S().generation;
}
int64_t Renderer::FrameIndex() {
    return S().frame;
}
int Renderer::MaxTextureSize() {
    return S().maxTexture;
}

Vec2 Renderer::OutputSize() {
    return {static_cast<float>(S().width), static_cast<float>(S().height)};
}

float Renderer::ReferenceScale() {
    float h = static_cast<float>(S().height);
    return h > 0 ? h / kReferenceHeight : 1;
}

void Renderer::ResizeHeadless(int width, int height) {
    State& s = S();
    if (!s.renderer || !s.headless || (width == s.width && height == s.height)) return;
    // The software renderer is bound to its surface: a new size is a new renderer (textures come back
    // on demand through the caches).
    InitHeadless(width, height);
}

void Renderer::SyncWindowSize() {
    State& s = S();
    if (!s.renderer || s.headless) return;
    int w = 0, h = 0;
    if (s.ownFrame) {
        // The software renderer is bound to its surface: a new size is a new renderer.
        SDL_GetWindowSizeInPixels(s.window, &w, &h);
        if (w == s.width && h == s.height) return;
        ResetQueues();
        if (!MakeOwnWindowFrame()) Log::Error("The window's frame could not be resized: {}", SDL_GetError());
        if (s.renderer) InstallHook();
        return;
    }
    SDL_GetRendererOutputSize(s.renderer, &w, &h);
    s.width = w;
    s.height = h;
}

void Renderer::RenderFrame() {
    State& s = S();
    if (!s.renderer || s.inFrame) return;
    s.inFrame = true;
    s.stale = false;
    s.frame++;
    ResetQueues();
    SyncWindowSize();
    const double perMs = static_cast<double>(SDL_GetPerformanceFrequency()) / 1000.0;
    Uint64 mark = SDL_GetPerformanceCounter();
    auto lap = [&mark, perMs] {
        Uint64 now = SDL_GetPerformanceCounter();
        double ms = static_cast<double>(now - mark) / perMs;
        mark = now;
        return ms;
    };
    RunPasses(Pass::Prepare);
    s.times.prepare = lap();

    std::vector<Camera*> cams;
    for (Camera* c : Camera::All())
        if (c->IsActiveAndEnabled()) cams.push_back(c);
    std::stable_sort(cams.begin(), cams.end(), CameraBefore);

    SDL_Texture* screen = s.frameTarget;
    for (Camera* c : cams) {
        if (!c->targetTexture) continue;
        SDL_Texture* t = c->targetTexture->Handle();
        if (!t) continue;
        SetTarget(t);
        if (c->clearBackground) Clear(c->backgroundColor);
        DrawWorld(c);
    }
    SetTarget(screen);
    Clear({0, 0, 0, 1});
    // The screen's draws go to SDL together at the end, so that whatever a full-screen opaque picture
    // covers is never drawn.
    s.deferSubmit = true;
    for (Camera* c : cams) {
        if (c->targetTexture) continue;
        if (c->clearBackground) Clear(c->backgroundColor);
        DrawWorld(c);
    }
    RunPasses(Pass::Overlay);
    s.deferSubmit = false;
    Flush();
    s.times.draw = lap();
    if (!screen) {
        SDL_RenderPresent(s.renderer);
        if (s.ownFrame) PresentOwnFrame();
    }
    s.times.present = lap();
    s.inFrame = false;
}

namespace {

// Queues triangles; `covers`: they begin with a quad that hides the whole target, so they start a
// batch of their own and nothing queued before them is drawn.
void QueueTriangles(const Texture* texture, std::span<const Vertex> vertices, std::span<const int> indices,
                    bool covers) {
    State& s = S();
    if (!s.renderer || vertices.empty() || indices.size() < 3) return;
    SDL_Texture* t = nullptr;
    if (texture) {
        t = texture->Handle();
        if (!t) return;
    }
    int clip = s.clipStack.empty() ? -1 : s.clipStack.back();
    if (clip >= 0 &&
        (s.clipRects[static_cast<size_t>(clip)].w <= 0 || s.clipRects[static_cast<size_t>(clip)].h <= 0))
        return;
    int count = static_cast<int>(vertices.size());
    for (int i : indices)
        if (i < 0 || i >= count) {
            Log::Error("DrawTriangles: index {} outside {} vertices", i, count);
            return;
        }
    bool opaque = t && texture->IsOpaque();
    for (const Vertex& v : vertices) opaque = opaque && v.color.a == 255;
    bool extend = !covers && !s.batches.empty() && !s.batches.back().copy && s.batches.back().texture == t &&
                  s.batches.back().clip == clip && s.batches.back().opaque == opaque;
    if (!extend) {
        s.batches.push_back({t, texture, clip, static_cast<int>(s.vertices.size()), 0,
                             static_cast<int>(s.indices.size()), 0});
        s.batches.back().opaque = opaque;
        s.batches.back().covers = covers;
    }
    Batch& b = s.batches.back();
    int base = b.vertexCount;
    s.vertices.insert(s.vertices.end(), vertices.begin(), vertices.end());
    for (int i : indices) s.indices.push_back(base + i);
    b.vertexCount += count;
    b.indexCount += static_cast<int>(indices.size());
}

}  // namespace

void Renderer::DrawTriangles(const Texture* texture, std::span<const Vertex> vertices,
                             std::span<const int> indices) {
    QueueTriangles(texture, vertices, indices, false);
}

namespace {

// An unrotated textured quad as a rectangle copy, for the software renderer: SDL's scaled blitter
// beats any triangle filler on whole rectangles. False when the quad is not one (turned a quarter, no
// texture, uvs outside the texture), which then goes as triangles.
bool QueueCopy(const Texture* texture, const Vertex v[4], Color32 color) {
    State& s = S();
    if (!texture || !texture->Handle() || v[0].position.y != v[1].position.y ||
        v[0].position.x != v[3].position.x)
        return false;
    Vec2 uvA = v[3].uv, uvB = v[1].uv;  // top left and bottom right on screen
    if (v[3].uv.x != v[0].uv.x || v[1].uv.y != v[0].uv.y) return false;  // uvs turned against the quad
    float u0 = std::min(uvA.x, uvB.x), u1 = std::max(uvA.x, uvB.x);
    float w0 = std::min(uvA.y, uvB.y), w1 = std::max(uvA.y, uvB.y);
    if (u0 < -1e-4f || w0 < -1e-4f || u1 > 1 + 1e-4f || w1 > 1 + 1e-4f) return false;
    float tw = static_cast<float>(texture->Width()), th = static_cast<float>(texture->Height());
    SDL_Rect src{static_cast<int>(std::lround(u0 * tw)), static_cast<int>(std::lround(w0 * th)), 0, 0};
    src.w = static_cast<int>(std::lround(u1 * tw)) - src.x;
    src.h = static_cast<int>(std::lround(w1 * th)) - src.y;
    float x0 = std::min(v[0].position.x, v[1].position.x), x1 = std::max(v[0].position.x, v[1].position.x);
    float y0 = std::min(v[0].position.y, v[3].position.y), y1 = std::max(v[0].position.y, v[3].position.y);
    SDL_Rect dst{static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1 - x0),
                 static_cast<int>(y1 - y0)};
    if (src.w <= 0 || src.h <= 0 || dst.w <= 0 || dst.h <= 0) return true;  // nothing to draw
    // Mirrored when the uvs run against the screen's directions (x right, y down).
    int flip = SDL_FLIP_NONE;
    if ((uvB.x < uvA.x) != (v[1].position.x < v[0].position.x)) flip |= SDL_FLIP_HORIZONTAL;
    if ((uvB.y < uvA.y) != (v[0].position.y < v[3].position.y)) flip |= SDL_FLIP_VERTICAL;
    int clip = s.clipStack.empty() ? -1 : s.clipStack.back();
    Batch b{texture->Handle(), texture, clip, 0, 0, 0, 0};
    b.copy = true;
    b.dst = dst;
    b.src = src;
    b.color = color;
    b.flip = static_cast<SDL_RendererFlip>(flip);
    b.opaque = texture->IsOpaque() && color.a == 255;
    s.batches.push_back(b);
    return true;
}

}  // namespace

void Renderer::DrawQuad(const Texture* texture, const Vec2 corners[4], const Vec2 uvs[4], Color32 color) {
    Vertex v[4];
    for (int i = 0; i < 4; ++i) v[i] = {corners[i], color, uvs[i]};
    // Unrotated quads go to whole pixels, so art drawn at its own size stays crisp.
    auto near = [](float a, float b) { return std::fabs(a - b) < 1e-3f; };
    bool axisAligned = (near(v[0].position.y, v[1].position.y) && near(v[2].position.y, v[3].position.y) &&
                        near(v[0].position.x, v[3].position.x) && near(v[1].position.x, v[2].position.x)) ||
                       (near(v[0].position.x, v[1].position.x) && near(v[2].position.x, v[3].position.x) &&
                        near(v[0].position.y, v[3].position.y) && near(v[1].position.y, v[2].position.y));
    bool covers = false;
    if (axisAligned) {
        for (auto& vert : v) vert.position = {std::round(vert.position.x), std::round(vert.position.y)};
        if (near(v[0].position.x, v[2].position.x) || near(v[0].position.y, v[2].position.y)) return;
        if (S().software && QueueCopy(texture, v, color)) return;
        // Opaque art over the whole frame (a screen's background): what lies under it is never drawn.
        if (texture && texture->Handle() && texture->IsOpaque() && color.a == 255 && S().clipStack.empty()) {
            float x0 = std::min(v[0].position.x, v[2].position.x),
                  y0 = std::min(v[0].position.y, v[2].position.y);
            float x1 = std::max(v[0].position.x, v[2].position.x),
                  y1 = std::max(v[0].position.y, v[2].position.y);
            SDL_Rect r{static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1 - x0),
                       static_cast<int>(y1 - y0)};
            covers = CoversTarget(S(), r);
        }
    }
    // Split along the 1-3 diagonal. SDL's software renderer turns quads split along 0-2 into scaled
    // rectangle copies, and those read outside their source on some clipped edges (a crash in release
    // builds); as two plain triangles they draw the same pixels safely.
    static constexpr int kIndices[6] = {0, 1, 3, 1, 2, 3};
    QueueTriangles(texture, v, kIndices, covers);
}

void Renderer::PushClip(const Rect& pixels) {
    State& s = S();
    Rect r = s.clipStackRects.empty() ? pixels : Rect::Intersect(s.clipStackRects.back(), pixels);
    s.clipStackRects.push_back(r);
    int x0 = static_cast<int>(std::floor(r.x)), y0 = static_cast<int>(std::floor(r.y));
    int x1 = static_cast<int>(std::ceil(r.x + r.width)), y1 = static_cast<int>(std::ceil(r.y + r.height));
    s.clipRects.push_back({x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)});
    s.clipStack.push_back(static_cast<int>(s.clipRects.size()) - 1);
}

void Renderer::PopClip() {
    State& s = S();
    if (s.clipStack.empty()) return;
    s.clipStack.pop_back();
    s.clipStackRects.pop_back();
}

void Renderer::Flush() {
    if (!S().deferSubmit) Submit();
}

int Renderer::AddPass(Pass pass, int order, std::function<void()> fn) {
    State& s = S();
    int id = s.nextPass++;
    s.passes.push_back({id, pass, order, std::move(fn)});
    std::stable_sort(s.passes.begin(), s.passes.end(),
                     [](const PassEntry& a, const PassEntry& b) { return a.order < b.order; });
    return id;
}

void Renderer::RemovePass(int id) {
    std::erase_if(S().passes, [id](const PassEntry& p) { return p.id == id; });
}

FrameCapture Renderer::CaptureFrame() {
    State& s = S();
    FrameCapture cap;
    if (!s.renderer) return cap;
    // A GPU window's back buffer is gone once presented: the frame is drawn again (drawing has no
    // effect on play) into a texture of its own, which is read and dropped.
    bool redraw = !s.surface && !s.inFrame;
    if (redraw) {
        s.frameTarget = SDL_CreateTexture(s.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                          s.width, s.height);
        if (!s.frameTarget) {
            Log::Error("Reading the frame failed: no texture to draw it into: {}", SDL_GetError());
            return cap;
        }
        RenderFrame();
    } else if (s.onDemand && s.stale && !s.inFrame) {
        RenderFrame();
    }
    Flush();
    SDL_Texture* previous = SDL_GetRenderTarget(s.renderer);
    SDL_SetRenderTarget(s.renderer, s.frameTarget);
    cap.width = s.width;
    cap.height = s.height;
    cap.rgba.resize(static_cast<size_t>(s.width) * static_cast<size_t>(s.height) * 4);
    if (SDL_RenderReadPixels(s.renderer, nullptr, SDL_PIXELFORMAT_RGBA32, cap.rgba.data(), s.width * 4) !=
        0) {
        Log::Error("Reading the frame failed: {}", SDL_GetError());
        cap = {};
    }
    SDL_SetRenderTarget(s.renderer, previous == s.frameTarget ? nullptr : previous);
    if (redraw) {
        SDL_DestroyTexture(s.frameTarget);
        s.frameTarget = nullptr;
    }
    return cap;
}

void Renderer::SetRenderOnDemand(bool onDemand) {
    S().onDemand = onDemand;
    S().stale = true;
}

bool Renderer::SaveScreenshot(const std::string& path) {
    FrameCapture cap = CaptureFrame();
    if (cap.Empty()) {
        Log::Error("Screenshot '{}': no frame to save", path);
        return false;
    }
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(cap.rgba.data(), cap.width, cap.height, 32,
                                                              cap.width * 4, SDL_PIXELFORMAT_RGBA32);
    bool ok = surface && IMG_SavePNG(surface, path.c_str()) == 0;
    if (!ok) Log::Error("Screenshot '{}' could not be written: {}", path, SDL_GetError());
    if (surface) SDL_FreeSurface(surface);
    return ok;
}

const Renderer::FrameTimes& Renderer::LastFrameTimes() {
    return S().times;
}

ActionSlot<>& Renderer::ShuttingDown() {
    return S().shuttingDown;
}

}  // namespace engine
