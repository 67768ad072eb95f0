/*
 * Turns a sprite, or a plain colour, into screen quads or triangles. DrawRect settles the covered
 * rectangle in local units, BuildShape cuts it down by the fill settings, and Draw maps the result
 * to the screen, taking a one-quad shortcut when the fill is complete. Shape uvs run bottom up and
 * are flipped only in Draw, so anything added to BuildShape must keep that direction.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Node.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {

// Quad corners in our order: bottom left, bottom right, top right, top left.
void QuadCorners(const Rect& r, Vec2 out[4]) {
    out[0] = {r.x, r.y};
    out[1] = {r.x + r.width, r.y};
    out[2] = {r.x + r.width, r.y + r.height};
    out[3] = {r.x, r.y + r.height};
}

// A point on the border of the square [-1,1]^2 in direction `deg`.
Vec2 SquarePoint(float deg) {
    // Dividing by the larger component pushes the circle point out to the square: 45 degrees gives
    // (1, 1), 0 gives (1, 0). The divisor stays near 0.7 or above, so it cannot be zero.
    float c = std::cos(deg * kDeg2Rad), s = std::sin(deg * kDeg2Rad);
    float m = std::max(std::fabs(c), std::fabs(s));
    return {c / m, s / m};
}

void AddTriangle(Image::Shape& sh, Vec2 a, Vec2 b, Vec2 c, Vec2 ua, Vec2 ub, Vec2 uc) {
    sh.positions.insert(sh.positions.end(), {a, b, c});
    sh.uvs.insert(sh.uvs.end(), {ua, ub, uc});
}

// uv0 belongs to the bottom left corner and uv1 to the top right; the two triangles share the
// diagonal between them.
void AddRect(Image::Shape& sh, const Rect& r, Vec2 uv0, Vec2 uv1) {
    Vec2 p[4];
    QuadCorners(r, p);
    Vec2 u[4] = {{uv0.x, uv0.y}, {uv1.x, uv0.y}, {uv1.x, uv1.y}, {uv0.x, uv1.y}};
    AddTriangle(sh, p[0], p[1], p[2], u[0], u[1], u[2]);
    AddTriangle(sh, p[0], p[2], p[3], u[0], u[2], u[3]);
}

}  // namespace

// Affects drawing only: hit tests still use the whole RectTransform.
Rect Image::DrawRect() {
    RectTransform* rt = GetRectTransform();
    if (!rt) return {};
    Rect r = rt->LocalRect();
    if (!preserveAspect || !sprite || !sprite->Valid()) return r;
    Vec2 native = sprite->NativeSize();
    // Empty sizes leave here, before the aspect divisions.
    if (native.x <= 0 || native.y <= 0 || r.width <= 0 || r.height <= 0) return r;
    float spriteAspect = native.x / native.y;
    float rectAspect = r.width / r.height;
    Vec2 pv = rt->pivot;
    // The sprite keeps the side it fills first, and the pivot shares out the slack on the other. A
    // 200x100 sprite in a 100x100 rectangle gets height 50, raised by 25 with pivot.y 0.5.
    if (spriteAspect > rectAspect) {
        float h = r.width / spriteAspect;
        return {r.x, r.y + (r.height - h) * pv.y, r.width, h};
    }
    float w = r.height * spriteAspect;
    return {r.x + (r.width - w) * pv.x, r.y, w, r.height};
}

Image::Shape Image::BuildShape() {
    Shape sh;
    Rect r = DrawRect();
    float f = Clamp01(fillAmount);
    if (r.width <= 0 || r.height <= 0 || f <= 0) return sh;
    if (fillMethod == FillMethod::None || f >= 1) {
        AddRect(sh, r, {0, 0}, {1, 1});
        return sh;
    }
    switch (fillMethod) {
        case FillMethod::Horizontal: {
            float w = r.width * f;
            // The uvs shrink along with the rectangle, so a fill uncovers the picture instead of
            // squeezing it: 0.25 from the right shows u 0.75 to 1. Any other origin value counts
            // as left.
            if (fillOrigin == kFillOriginRight)
                AddRect(sh, {r.x + r.width - w, r.y, w, r.height}, {1 - f, 0}, {1, 1});
            else
                AddRect(sh, {r.x, r.y, w, r.height}, {0, 0}, {f, 1});
            break;
        }
        case FillMethod::Vertical: {
            float h = r.height * f;
            if (fillOrigin == kFillOriginTop)
                AddRect(sh, {r.x, r.y + r.height - h, r.width, h}, {0, 1 - f}, {1, 1});
            else
                AddRect(sh, {r.x, r.y, r.width, h}, {0, 0}, {1, f});
            break;
        }
        case FillMethod::Radial360: {
            // Start angles in degrees, anticlockwise from the right, indexed by RadialOrigin.
            static constexpr float kStart[4] = {-90, 0, 90, 180};
            // An origin outside 0 to 3 would read past the table.
            float start = kStart[std::clamp(fillOrigin, 0, 3)];
            float dir = fillClockwise ? -1.f : 1.f;
            float sweep = f * 360;
            // The sweep bends at every square corner it passes.
            std::vector<float> offsets{0};
            for (int k = 0; k < 4; ++k) {
                float corner = 45.f + 90.f * static_cast<float>(k);
                // Degrees travelled from the start to this corner in the fill direction; the 720
                // keeps fmod's argument positive. From the top (90) clockwise, the corner at 45
                // lies 45 along and the one at 135 lies 315 along.
                float off = std::fmod((corner - start) * dir + 720.f, 360.f);
                if (off > 0 && off < sweep) offsets.push_back(off);
            }
            // Corners are found in angle order, not travel order, and the fan needs neighbours
            // side by side. Half a turn from the top gives 0, 45, 135, 180: three triangles.
            std::sort(offsets.begin(), offsets.end());
            offsets.push_back(sweep);
            Vec2 c = r.Center();
            Vec2 half = r.Size() * 0.5f;
            // Scales the square to the rectangle, so 45 degrees points at the rectangle's corner
            // even when it is not square.
            auto place = [&](Vec2 q) { return Vec2{c.x + q.x * half.x, c.y + q.y * half.y}; };
            auto uv = [](Vec2 q) { return Vec2{(q.x + 1) * 0.5f, (q.y + 1) * 0.5f}; };
            for (size_t i = 0; i + 1 < offsets.size(); ++i) {
                Vec2 q0 = SquarePoint(start + dir * offsets[i]);
                Vec2 q1 = SquarePoint(start + dir * offsets[i + 1]);
                AddTriangle(sh, c, place(q0), place(q1), {0.5f, 0.5f}, uv(q0), uv(q1));
            }
            break;
        }
        case FillMethod::None:
            break;
    }
    return sh;
}

void Image::Draw(const DrawContext& ctx) {
    RectTransform* rt = GetRectTransform();
    if (!rt) return;
    Color c = DrawColor();
    if (c.a * ctx.alpha <= 0) return;
    // A missing picture draws nothing rather than a square (its load was logged).
    if (sprite && !sprite->Valid()) return;
    Affine m = ctx.worldToScreen * GetNode()->WorldMatrix();
    Rect dr = DrawRect();
    if (dr.width <= 0 || dr.height <= 0) return;

    const Texture* tex = nullptr;
    if (sprite) {
        Vec2 native = sprite->NativeSize();
        // Screen pixels per native unit on each axis; the more enlarged axis chooses the texture.
        // The floor avoids dividing by a zero native size.
        float sx = m.ApplyVector({dr.width, 0}).Length() / std::max(native.x, 1e-3f);
        float sy = m.ApplyVector({0, dr.height}).Length() / std::max(native.y, 1e-3f);
        tex = sprite->TextureFor(std::max(sx, sy));
        // From here a null texture means "no sprite" and draws plain colour, so a sprite lacking
        // its texture has to stop here.
        if (!tex) return;
    }
    Color32 col = Color32::From(c, ctx.alpha);

    if (fillMethod == FillMethod::None || fillAmount >= 1) {
        Vec2 p[4];
        QuadCorners(dr, p);
        Vec2 s[4];
        // Bounds of all four transformed corners, so that a rotated quad is tested against the
        // viewport correctly.
        float x0 = 1e30f, x1 = -1e30f, y0 = 1e30f, y1 = -1e30f;
        for (int i = 0; i < 4; ++i) {
            s[i] = m.Apply(p[i]);
            x0 = std::min(x0, s[i].x), x1 = std::max(x1, s[i].x), y0 = std::min(y0, s[i].y),
            y1 = std::max(y1, s[i].y);
        }
        if (!ctx.viewport.Overlaps(Rect::MinMax({x0, y0}, {x1, y1}))) return;
        // Corners start at the bottom left while texture rows run top down, hence v = 1 first.
        static constexpr Vec2 kUvs[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
        Renderer::DrawQuad(tex, s, kUvs, col);
        return;
    }

    Shape sh = BuildShape();
    if (sh.positions.empty()) return;
    std::vector<Vertex> verts(sh.positions.size());
    std::vector<int> idx(sh.positions.size());
    for (size_t i = 0; i < verts.size(); ++i) {
        // Shape uvs run bottom up; texture rows run top down.
        verts[i] = {m.Apply(sh.positions[i]), col, {sh.uvs[i].x, 1 - sh.uvs[i].y}};
        // Triangles share no vertices, so the indices simply count up.
        idx[i] = static_cast<int>(i);
    }
    Renderer::DrawTriangles(tex, verts, idx);
}

void Image::SetNativeSize() {
    RectTransform* rt = GetRectTransform();
    if (!rt || !sprite || !sprite->Valid()) return;
    // With equal anchors the parent adds nothing to the size, so sizeDelta is the whole size.
    // LocalRect follows at the next layout.
    rt->anchorMax = rt->anchorMin;
    rt->sizeDelta = sprite->NativeSize();
}

}  // namespace engine
