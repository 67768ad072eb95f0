/*
 * Turns a sprite and its node's transform into one textured quad. Draw takes the sprite's local
 * corners to the screen, derives from their spacing the raster scale to ask the sprite for, and
 * submits the quad if its box meets the viewport. WorldBounds starts from the same corners but
 * stops in world space.
 */
#include "engine/render/SpriteRenderer.h"

#include <algorithm>

#include "engine/core/Node.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"

namespace engine {
namespace {
// Corners run around the rectangle from its minimum: 0 to 1 spans the width, 0 to 3 the height.
// Draw's scale and UVs rely on this order.
void LocalCorners(const Sprite& s, Vec2 out[4]) {
    Vec2 size = s.WorldSize();
    Vec2 mn{-s.pivot.x * size.x, -s.pivot.y * size.y};
    Vec2 mx = mn + size;
    out[0] = {mn.x, mn.y};
    out[1] = {mx.x, mn.y};
    out[2] = {mx.x, mx.y};
    out[3] = {mn.x, mx.y};
}
}  // namespace

void SpriteRenderer::Draw(const DrawContext& ctx) {
    if (!sprite || !sprite->Valid() || color.a * ctx.alpha <= 0) return;
    Vec2 local[4];
    LocalCorners(*sprite, local);
    Affine m = ctx.worldToScreen * GetNode()->WorldMatrix();
    Vec2 screen[4];
    for (int i = 0; i < 4; ++i) screen[i] = m.Apply(local[i]);

    // Rasterise for the size it covers on screen, even when off screen, so scrolling it in later
    // does not stall a frame.
    Vec2 native = sprite->NativeSize();
    // Edge lengths, unlike the bounding box, don't grow under rotation. A 200x100 sprite covering
    // 400x100 pixels gives max(2, 1) = 2, enough for the more stretched axis.
    float scale = std::max(Vec2::Distance(screen[0], screen[1]) / std::max(native.x, 1e-3f),
                           Vec2::Distance(screen[0], screen[3]) / std::max(native.y, 1e-3f));
    const Texture* tex = sprite->TextureFor(scale);
    if (!tex) return;

    float x0 = std::min({screen[0].x, screen[1].x, screen[2].x, screen[3].x});
    float x1 = std::max({screen[0].x, screen[1].x, screen[2].x, screen[3].x});
    float y0 = std::min({screen[0].y, screen[1].y, screen[2].y, screen[3].y});
    float y1 = std::max({screen[0].y, screen[1].y, screen[2].y, screen[3].y});
    if (!ctx.viewport.Overlaps(Rect::MinMax({x0, y0}, {x1, y1}))) return;

    // Flipping swaps only texture coordinates, so the quad and its bounds stay put.
    float u0 = flipX ? 1.f : 0.f, u1 = 1 - u0;
    float v0 = flipY ? 0.f : 1.f, v1 = 1 - v0;  // texture rows run top down
    const Vec2 uvs[4] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
    Renderer::DrawQuad(tex, screen, uvs, Color32::From(color, ctx.alpha));
}

Rect SpriteRenderer::WorldBounds() {
    if (!sprite) return {};
    Vec2 local[4];
    LocalCorners(*sprite, local);
    const Affine& m = GetNode()->WorldMatrix();
    Vec2 mn{1e30f, 1e30f}, mx{-1e30f, -1e30f};
    for (auto& p : local) {
        Vec2 w = m.Apply(p);
        mn = {std::min(mn.x, w.x), std::min(mn.y, w.y)};
        mx = {std::max(mx.x, w.x), std::max(mx.y, w.y)};
    }
    return Rect::MinMax(mn, mx);
}

}  // namespace engine
