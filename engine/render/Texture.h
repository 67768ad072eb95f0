#pragma once
#include <cstdint>
#include <memory>
#include <string>

struct SDL_Texture;
struct SDL_Surface;

namespace engine {
namespace software_raster {
struct Outline;
}

// A texture on the current renderer. It outlives the renderer safely: once the renderer is shut down
// (or recreated) Handle() reads null and the texture draws nothing.
class Texture {
public:
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    // Uploads a surface (the surface stays the caller's). Null without a renderer.
    static std::shared_ptr<Texture> FromSurface(SDL_Surface* surface);
    // A texture cameras can render into.
    static std::shared_ptr<Texture> CreateRenderTarget(int width, int height);

    // Textures alive and the bytes of their pixels (4 a pixel), for the memory figures.
    static int LiveCount();
    static int64_t LiveBytes();

    SDL_Texture* Handle() const;
    int Width() const { return width_; }
    int Height() const { return height_; }
    bool IsRenderTarget() const { return target_; }
    // The pixels (ARGB8888) of an uploaded picture on the software renderer, so frames can be drawn
    // without SDL's per-pixel triangle blitter; null on a GPU and once the renderer is gone. They are
    // the texture's own memory, not a copy.
    const SDL_Surface* Pixels() const { return Handle() ? pixels_ : nullptr; }
    // Every pixel fully covers what is under it, so drawn at full alpha it skips blending, and drawn
    // over the whole frame it hides everything queued before it.
    bool IsOpaque() const { return opaque_; }
    // Where the picture has anything to show, alongside Pixels() (null where those are).
    const software_raster::Outline* Outline() const { return Handle() ? outline_.get() : nullptr; }

private:
    Texture(SDL_Texture* t, int w, int h, bool target);
    SDL_Texture* texture_ = nullptr;
    int width_ = 0, height_ = 0;
    bool target_ = false;
    SDL_Surface* pixels_ = nullptr;  // a header over the texture's memory; frees nothing else
    bool opaque_ = false;
    std::unique_ptr<software_raster::Outline> outline_;
    uint64_t generation_ = 0;
};

}  // namespace engine
