// SVG art: the size a document declares, and its rasterisation at a small size.
#include <SDL.h>
#include <SDL_image.h>

#include "FuzzSupport.h"
#include "engine/render/Sprite.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Quiet();
    engine::Vec2 declared;
    engine::Sprite::ParseSvgSize(fuzz::Text(data, size), declared);
    // SDL_image's reader wants a terminated string; a copy keeps the input itself intact.
    std::string text(fuzz::Text(data, size));
    if (SDL_RWops* rw = SDL_RWFromConstMem(text.c_str(), static_cast<int>(text.size() + 1))) {
        if (SDL_Surface* s = IMG_LoadSizedSVG_RW(rw, 16, 16)) SDL_FreeSurface(s);
        SDL_RWclose(rw);
    }
    return 0;
}
