#include "engine/render/Texture.h"

#include <SDL.h>

#include "engine/core/Log.h"
#include "engine/render/Renderer.h"

namespace engine {

Texture::Texture(SDL_Texture* t, int w, int h, bool target)
    : texture_(t), width_(w), height_(h), target_(target), generation_(Renderer::Generation()) {}

Texture::~Texture() {
    // A renderer that went away took its textures with it.
    if (texture_ && Renderer::IsReady() && generation_ == Renderer::Generation())
        SDL_DestroyTexture(texture_);
}

SDL_Texture* Texture::Handle() const {
    return Renderer::IsReady() && generation_ == Renderer::Generation() ? texture_ : nullptr;
}

std::shared_ptr<Texture> Texture::FromSurface(SDL_Surface* surface) {
    SDL_Renderer* r = Renderer::Handle();
    if (!r || !surface) return nullptr;
    SDL_Texture* t = SDL_CreateTextureFromSurface(r, surface);
    if (!t) {
        Log::Error("Texture upload failed ({}x{}): {}", surface->w, surface->h, SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    return std::shared_ptr<Texture>(new Texture(t, surface->w, surface->h, false));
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
