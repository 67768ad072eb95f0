#include "engine/render/Texture.h"

#include <SDL.h>

#include "engine/core/Log.h"
#include "engine/render/Renderer.h"
#include "engine/render/SoftwareRaster.h"

namespace engine {

namespace {
int g_liveCount = 0;
int64_t g_liveBytes = 0;
}  // namespace

Texture::Texture(SDL_Texture* t, int w, int h, bool target)
    : texture_(t), width_(w), height_(h), target_(target), generation_(Renderer::Generation()) {
    g_liveCount++;
    g_liveBytes += int64_t{4} * w * h;
}

int Texture::LiveCount() {
    return g_liveCount;
}

int64_t Texture::LiveBytes() {
    return g_liveBytes;
}

Texture::~Texture() {
    g_liveCount--;
    g_liveBytes -= int64_t{4} * width_ * height_;
    // A renderer that went away took its textures with it.
    if (texture_ && Renderer::IsReady() && generation_ == Renderer::Generation())
        SDL_DestroyTexture(texture_);
    if (pixels_) SDL_FreeSurface(pixels_);
}

SDL_Texture* Texture::Handle() const {
    return Renderer::IsReady() && generation_ == Renderer::Generation() ? texture_ : nullptr;
}

namespace {

bool AllOpaque(SDL_Surface* s) {
    if (s->format->format != SDL_PIXELFORMAT_ARGB8888 || SDL_MUSTLOCK(s)) return false;
    for (int y = 0; y < s->h; ++y) {
        const auto* row =
            reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
        Uint32 all = 0xFF000000u;
        for (int x = 0; x < s->w; ++x) all &= row[x];
        if ((all & 0xFF000000u) != 0xFF000000u) return false;
    }
    return true;
}

}  // namespace

std::shared_ptr<Texture> Texture::FromSurface(SDL_Surface* surface) {
    SDL_Renderer* r = Renderer::Handle();
    if (!r || !surface) return nullptr;
    // Everything in the frame's own format: SDL's software blitter has a faulty fast path for
    // blending one byte order onto the other (it reads past the end of large surfaces).
    SDL_Surface* converted = nullptr;
    if (surface->format->format != SDL_PIXELFORMAT_ARGB8888) {
        converted = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
        if (converted) surface = converted;
    }
    int w = surface->w, h = surface->h;
    SDL_Texture* t = nullptr;
    SDL_Surface* pixels = nullptr;
    if (Renderer::IsSoftware()) {
        // A streaming texture, whose memory the software renderer hands out when locked: our span
        // filler reads it there, so the picture is held once.
        t = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h);
        void* memory = nullptr;
        int pitch = 0;
        if (t && SDL_UpdateTexture(t, nullptr, surface->pixels, surface->pitch) == 0 &&
            SDL_LockTexture(t, nullptr, &memory, &pitch) == 0) {
            SDL_UnlockTexture(t);
            pixels = SDL_CreateRGBSurfaceWithFormatFrom(memory, w, h, 32, pitch, SDL_PIXELFORMAT_ARGB8888);
        }
    }
    if (!t) t = SDL_CreateTextureFromSurface(r, surface);
    // Opaque art is drawn without blending and hides what is under it. The scan stops at the first
    // see-through pixel, which most art has in its top row.
    bool opaque = t && AllOpaque(surface);
    if (converted) SDL_FreeSurface(converted);
    if (!t) {
        Log::Error("Texture upload failed ({}x{}): {}", w, h, SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    std::shared_ptr<Texture> tex(new Texture(t, w, h, false));
    tex->pixels_ = pixels;
    tex->opaque_ = opaque;
    if (pixels)
        tex->outline_ = std::make_unique<software_raster::Outline>(software_raster::OutlineOf(pixels));
    return tex;
}

std::shared_ptr<Texture> Texture::CreateRenderTarget(int width, int height) {
    SDL_Renderer* r = Renderer::Handle();
    if (!r || width <= 0 || height <= 0) return nullptr;
    SDL_Texture* t = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height);
    if (!t) {
        Log::Error("Render texture {}x{} could not be made: {}", width, height, SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    return std::shared_ptr<Texture>(new Texture(t, width, height, true));
}

}  // namespace engine
