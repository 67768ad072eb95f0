// The yardstick for the game's first frame: a bare SDL window with the renderer the game picks on this
// machine (the same rule, the same `--renderer` values), cleared and presented once. Prints the
// milliseconds from process start to that first present, in the same form the game logs it ("first
// frame presented after N ms").
#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstring>

#include "engine/render/RendererChoice.h"

namespace {
const auto kStart = std::chrono::steady_clock::now();
}

int main(int argc, char** argv) {
    engine::RendererKind asked = engine::RendererKind::Auto;
    if (argc == 3 && std::strcmp(argv[1], "--renderer") == 0 && !engine::ParseRendererKind(argv[2], asked)) {
        std::fprintf(stderr, "first_frame: --renderer: '%s' is not one of auto, gpu, software\n", argv[2]);
        return 2;
    }
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "first_frame: SDL could not start: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow("first frame", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1280,
                                          720, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) {
        std::fprintf(stderr, "first_frame: no window: %s\n", SDL_GetError());
        return 1;
    }
    engine::RendererFacts facts = engine::ReadRendererFacts(asked);
    SDL_Renderer* r = nullptr;
    if (engine::ChooseRenderer(facts) == engine::RendererKind::Gpu) {
        Uint32 flags = SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE;
        r = SDL_CreateRenderer(window, -1, flags | SDL_RENDERER_PRESENTVSYNC);
    }
    if (!r) {
        // As the game shows its own frame: the window's surface in plain memory.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        r = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!r) {
        std::fprintf(stderr, "first_frame: no renderer: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
    }
    SDL_SetRenderDrawColor(r, 143, 211, 255, 255);
    SDL_RenderClear(r);
    SDL_RenderPresent(r);
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - kStart).count();
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(r, &info);
    std::printf("first frame presented after %.1f ms (renderer '%s')\n", ms, info.name ? info.name : "?");
    SDL_DestroyRenderer(r);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
