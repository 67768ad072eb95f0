#pragma once
#include <cstdint>
#include <span>

#include "engine/render/Renderer.h"

struct SDL_Surface;
struct SDL_Rect;

namespace engine {

// Textured triangles drawn straight into an ARGB8888 surface, for headless frames. SDL's software
// renderer sends every triangle through a generic per-pixel blitter that costs tens of nanoseconds a
// pixel; this draws the same picture (nearest texel, SDL's straight-alpha blend and colour
// modulation) span by span. Pixel centres decide coverage with half-open edges, so the two triangles
// of a quad never blend their shared diagonal twice.
namespace software_raster {

// Where a picture has anything to show: every texel that is not fully transparent lies inside this
// octagon, in texel coordinates (u across, t down; the texel (i, j) covers [i, i + 1) x [j, j + 1)):
// a box with its corners cut at 45 degrees. Pixels that would sample outside it draw nothing, so
// the filler does not visit them.
struct Outline {
    bool empty = true;                     // nothing shows at all
    float u0 = 0, u1 = 0, t0 = 0, t1 = 0;  // u0 <= u <= u1, t0 <= t <= t1
    float sum0 = 0, sum1 = 0;              // sum0 <= u + t <= sum1
    float diff0 = 0, diff1 = 0;            // diff0 <= u - t <= diff1
};

// The outline of an ARGB8888 picture (one pass over its pixels).
Outline OutlineOf(const SDL_Surface* picture);

// Whether DrawTriangles takes this batch: both surfaces ARGB8888 and one colour per triangle.
bool CanDraw(const SDL_Surface* target, const SDL_Surface* texture, std::span<const Vertex> vertices,
             std::span<const int> indices);

// Draws indexed triangles (indices into `vertices`, positions in target pixels, uv 0..1) clipped to
// `clip` (null: the whole target). Call only when CanDraw says yes.
void DrawTriangles(SDL_Surface* target, const SDL_Rect* clip, const SDL_Surface* texture,
                   std::span<const Vertex> vertices, std::span<const int> indices,
                   const Outline* outline = nullptr);

// One DrawTriangles call, held for DrawAll.
struct Job {
    const SDL_Surface* texture;
    const SDL_Rect* clip;  // null: the whole target
    std::span<const Vertex> vertices;
    std::span<const int> indices;
    const Outline* outline = nullptr;  // the texture's, if known: what lies outside it is not visited
};

// Draws the jobs in order, after filling the whole target with `fill` (a pixel of its format) when
// one is given. A frame's worth is split into bands of rows drawn on worker threads at once; each
// band fills and then draws every job in order, so the picture is the same as one DrawTriangles
// after another.
void DrawAll(SDL_Surface* target, std::span<const Job> jobs, const uint32_t* fill = nullptr);

}  // namespace software_raster
}  // namespace engine
