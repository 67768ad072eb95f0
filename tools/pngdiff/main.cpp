// pngdiff A.png B.png [TOLERANCE]: compares two screenshots pixel by pixel. Prints how many pixels
// differ and by how much at most; exits 1 when the sizes differ or a channel differs by more than
// TOLERANCE (default 0), 2 when a file cannot be read.
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

SDL_Surface* LoadRgba(const char* path) {
    SDL_Surface* loaded = IMG_Load(path);
    if (!loaded) {
        std::fprintf(stderr, "pngdiff: %s: %s\n", path, IMG_GetError());
        return nullptr;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    return rgba;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3 || argc > 4) {
        std::fprintf(stderr, "usage: pngdiff A.png B.png [TOLERANCE]\n");
        return 2;
    }
    char* end = nullptr;
    long tolerance = argc == 4 ? std::strtol(argv[3], &end, 10) : 0;
    if (argc == 4 && (*end != '\0' || tolerance < 0 || tolerance > 255)) {
        std::fprintf(stderr, "pngdiff: TOLERANCE must be a whole number from 0 to 255\n");
        return 2;
    }
    SDL_Surface* a = LoadRgba(argv[1]);
    SDL_Surface* b = LoadRgba(argv[2]);
    if (!a || !b) return 2;
    if (a->w != b->w || a->h != b->h) {
        std::printf("pngdiff: sizes differ: %dx%d and %dx%d\n", a->w, a->h, b->w, b->h);
        return 1;
    }
    long differing = 0;
    int worst = 0;
    for (int y = 0; y < a->h; ++y) {
        const auto* ra = static_cast<const unsigned char*>(a->pixels) + y * a->pitch;
        const auto* rb = static_cast<const unsigned char*>(b->pixels) + y * b->pitch;
        for (int x = 0; x < a->w; ++x) {
            int pixelWorst = 0;
            for (int c = 0; c < 4; ++c)
                pixelWorst = std::max(pixelWorst, std::abs(ra[x * 4 + c] - rb[x * 4 + c]));
            if (pixelWorst > 0) ++differing;
            worst = std::max(worst, pixelWorst);
        }
    }
    std::printf("pngdiff: %ld of %d pixels differ, by at most %d\n", differing, a->w * a->h, worst);
    SDL_FreeSurface(a);
    SDL_FreeSurface(b);
    return worst > tolerance ? 1 : 0;
}
