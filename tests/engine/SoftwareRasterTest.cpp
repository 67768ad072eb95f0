#include "engine/render/SoftwareRaster.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <span>
#include <vector>

using namespace engine;

namespace {

struct SurfacePtr {
    SDL_Surface* s;
    explicit SurfacePtr(int w, int h, uint32_t fill = 0)
        : s(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888)) {
        SDL_FillRect(s, nullptr, fill);
    }
    ~SurfacePtr() { SDL_FreeSurface(s); }
    uint32_t& At(int x, int y) { return static_cast<uint32_t*>(s->pixels)[y * (s->pitch / 4) + x]; }
};

// A quad as the renderer sends it: corners bottom left, bottom right, top right, top left (on screen,
// for an unrotated quad), split along the 1-3 diagonal.
void DrawQuad(SDL_Surface* target, const SDL_Rect* clip, SDL_Surface* texture, const Vec2 (&p)[4],
              Color32 color = {}) {
    Vertex v[4] = {
        {p[0], color, {0, 1}}, {p[1], color, {1, 1}}, {p[2], color, {1, 0}}, {p[3], color, {0, 0}}};
    int idx[6] = {0, 1, 3, 1, 2, 3};
    ASSERT_TRUE(software_raster::CanDraw(target, texture, v, idx));
    software_raster::DrawTriangles(target, clip, texture, v, idx);
}

// A square of side 2r about c, turned by `deg` degrees.
void TurnedSquare(Vec2 c, float r, float deg, Vec2 (&p)[4]) {
    float a = deg * 3.14159265f / 180.f, cs = std::cos(a), sn = std::sin(a);
    Vec2 local[4] = {{-r, r}, {r, r}, {r, -r}, {-r, -r}};
    for (int i = 0; i < 4; ++i)
        p[i] = {c.x + local[i].x * cs - local[i].y * sn, c.y + local[i].x * sn + local[i].y * cs};
}

}  // namespace

TEST(SoftwareRasterTest, PicturesMapUprightWithVRunningDown) {
    SurfacePtr tex(2, 2), dst(20, 20);
    tex.At(0, 0) = 0xffff0000;  // top left red
    tex.At(1, 0) = 0xff00ff00;  // top right green
    tex.At(0, 1) = 0xff0000ff;  // bottom left blue
    tex.At(1, 1) = 0xffffffff;
    Vec2 p[4] = {{0, 20}, {20, 20}, {20, 0}, {0, 0}};
    DrawQuad(dst.s, nullptr, tex.s, p);
    EXPECT_EQ(dst.At(4, 4), 0xffff0000u);
    EXPECT_EQ(dst.At(15, 4), 0xff00ff00u);
    EXPECT_EQ(dst.At(4, 15), 0xff0000ffu);
    EXPECT_EQ(dst.At(15, 15), 0xffffffffu);
    EXPECT_EQ(dst.At(0, 0), 0xffff0000u) << "edge pixels whose centres are inside are drawn";
    EXPECT_EQ(dst.At(19, 19), 0xffffffffu);
}

// Half-open edges: turned quads cover exactly the pixels whose centres are inside, and their two
// triangles share the diagonal without a gap or a second blend.
TEST(SoftwareRasterTest, TurnedQuadsCoverEachPixelOnce) {
    for (float deg : {0.f, 7.f, 30.f, 45.f, 100.f, 211.f}) {
        SCOPED_TRACE(deg);
        SurfacePtr tex(8, 8, 0x80ffffff), dst(64, 64, 0xff000000);
        Vec2 p[4];
        TurnedSquare({31.3f, 32.6f}, 18.f, deg, p);
        DrawQuad(dst.s, nullptr, tex.s, p);
        int covered = 0, mismatched = 0;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                uint32_t c = dst.At(x, y);
                // Inside test of the pixel centre against the square's own frame.
                float a = -deg * 3.14159265f / 180.f;
                float dx = x + 0.5f - 31.3f, dy = y + 0.5f - 32.6f;
                float lx = dx * std::cos(a) - dy * std::sin(a), ly = dx * std::sin(a) + dy * std::cos(a);
                bool inside = std::fabs(lx) < 18.f - 1e-3f && std::fabs(ly) < 18.f - 1e-3f;
                bool outside = std::fabs(lx) > 18.f + 1e-3f || std::fabs(ly) > 18.f + 1e-3f;
                if (c != 0xff000000u) {
                    covered++;
                    if (c != 0xff808080u) mismatched++;
                    EXPECT_FALSE(outside) << x << "," << y;
                } else {
                    EXPECT_FALSE(inside) << x << "," << y;
                }
            }
        EXPECT_EQ(mismatched, 0) << "one blend of 50% white over black everywhere";
        EXPECT_NEAR(covered, 36 * 36, 36 * 4) << "about the square's area";
    }
}

// Blending and modulation give what SDL's software renderer gives for the same triangles.
TEST(SoftwareRasterTest, BlendsLikeSdl) {
    struct Case {
        uint32_t src, dst;
        Color32 mod;
    };
    const Case cases[] = {
        {0xffc08040, 0xff102030, {255, 255, 255, 255}},  // opaque replaces
        {0x80c08040, 0xff102030, {255, 255, 255, 255}},  // half over opaque
        {0x40ffffff, 0x00000000, {255, 255, 255, 255}},  // onto a transparent target
        {0xffc08040, 0xff102030, {128, 255, 64, 255}},   // colour tint
        {0xffc08040, 0xff102030, {255, 255, 255, 100}},  // faded
        {0x90c08040, 0x80506070, {200, 100, 50, 150}},   // all at once
        {0x00ffffff, 0xff102030, {255, 255, 255, 255}},  // nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.src << " over " << c.dst);
        SurfacePtr tex(1, 1, c.src), ours(4, 4, c.dst), sdl(4, 4, c.dst);
        Vec2 p[4] = {{0, 4}, {4, 4}, {4, 0}, {0, 0}};
        DrawQuad(ours.s, nullptr, tex.s, p, c.mod);
        // SDL's software renderer drawing the same quad is the reference.
        SDL_Renderer* r = SDL_CreateSoftwareRenderer(sdl.s);
        ASSERT_TRUE(r);
        SDL_Texture* t = SDL_CreateTextureFromSurface(r, tex.s);
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        SDL_Vertex v[4] = {{{0, 4}, {c.mod.r, c.mod.g, c.mod.b, c.mod.a}, {0, 1}},
                           {{4, 4}, {c.mod.r, c.mod.g, c.mod.b, c.mod.a}, {1, 1}},
                           {{4, 0}, {c.mod.r, c.mod.g, c.mod.b, c.mod.a}, {1, 0}},
                           {{0, 0}, {c.mod.r, c.mod.g, c.mod.b, c.mod.a}, {0, 0}}};
        int idx[6] = {0, 1, 3, 1, 2, 3};
        ASSERT_EQ(SDL_RenderGeometry(r, t, v, 4, idx, 6), 0);
        SDL_RenderFlush(r);
        SDL_DestroyTexture(t);
        SDL_DestroyRenderer(r);
        uint32_t want = sdl.At(1, 1), got = ours.At(1, 1);
        for (int shift : {0, 8, 16, 24}) {
            int w = static_cast<int>((want >> shift) & 255), g = static_cast<int>((got >> shift) & 255);
            EXPECT_NEAR(g, w, 1) << "channel at bit " << shift << std::hex << ": " << got << " vs " << want;
        }
    }
}

TEST(SoftwareRasterTest, StaysInsideTheClipAndTheTarget) {
    SurfacePtr tex(4, 4, 0xffffffff), dst(32, 32, 0);
    Vec2 p[4];
    TurnedSquare({16, 16}, 40.f, 20.f, p);  // far past every edge
    SDL_Rect clip{5, 6, 10, 12};
    DrawQuad(dst.s, &clip, tex.s, p);
    int drawn = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            bool in = x >= 5 && x < 15 && y >= 6 && y < 18;
            EXPECT_EQ(dst.At(x, y) != 0, in) << x << "," << y;
            drawn += dst.At(x, y) != 0;
        }
    EXPECT_EQ(drawn, 10 * 12);

    // Degenerate and far-off triangles draw nothing and do not fault.
    SurfacePtr none(8, 8, 0);
    Vec2 flat[4] = {{0, 0}, {8, 8}, {8, 8}, {0, 0}};
    DrawQuad(none.s, nullptr, tex.s, flat);
    Vec2 far[4] = {{1e9f, 1e9f}, {2e9f, 1e9f}, {2e9f, -1e9f}, {1e9f, -1e9f}};
    DrawQuad(none.s, nullptr, tex.s, far);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) EXPECT_EQ(none.At(x, y), 0u);
}

TEST(SoftwareRasterTest, LeavesMixedVertexColoursAndOtherFormatsToSdl) {
    SurfacePtr tex(2, 2), dst(4, 4);
    Vertex v[3] = {
        {{0, 0}, {255, 0, 0, 255}, {0, 0}}, {{4, 0}, {0, 255, 0, 255}, {1, 0}}, {{0, 4}, {}, {0, 1}}};
    int idx[3] = {0, 1, 2};
    EXPECT_FALSE(software_raster::CanDraw(dst.s, tex.s, v, idx));
    v[0].color = v[1].color = v[2].color;
    EXPECT_TRUE(software_raster::CanDraw(dst.s, tex.s, v, idx));
    SDL_Surface* abgr = SDL_CreateRGBSurfaceWithFormat(0, 2, 2, 32, SDL_PIXELFORMAT_ABGR8888);
    EXPECT_FALSE(software_raster::CanDraw(dst.s, abgr, v, idx));
    SDL_FreeSurface(abgr);
    int bad[3] = {0, 1, 7};
    EXPECT_FALSE(software_raster::CanDraw(dst.s, tex.s, v, bad));
}

// A frame's worth of overlapping, turned, tinted and clipped quads drawn in bands on several threads
// gives exactly the picture of drawing them one after another.
// Also with the frame's clear done by the bands (each fills its rows before it draws there), which
// must leave the same picture as a clear before everything; and so must a draw too small for bands.
TEST(SoftwareRasterTest, BandsDrawTheSamePictureAsOneCallAfterAnother) {
    SurfacePtr texA(16, 16, 0xffc08040), texB(8, 8, 0x80204080);
    for (int i = 0; i < 16; ++i) texA.At(i, i) = 0x00000000;
    SurfacePtr banded(300, 200, 0xff101010), serial(300, 200, 0xff101010);
    SurfacePtr filled(300, 200, 0xff777777), small(300, 200, 0xff777777), smallSerial(300, 200, 0xff101010);
    const uint32_t clear = 0xff101010;
    SDL_Rect clip{20, 30, 200, 120};
    std::vector<std::vector<Vertex>> verts;
    for (int k = 0; k < 60; ++k) {
        Vec2 p[4];
        TurnedSquare({15.f + static_cast<float>(k % 12) * 25.f, 10.f + static_cast<float>(k / 12) * 45.f},
                     12.f + static_cast<float>(k % 5) * 4.f, static_cast<float>(k) * 13.f, p);
        Color32 c{255, static_cast<uint8_t>(255 - k), 255, static_cast<uint8_t>(k % 3 ? 255 : 128)};
        verts.push_back({{p[0], c, {0, 1}}, {p[1], c, {1, 1}}, {p[2], c, {1, 0}}, {p[3], c, {0, 0}}});
    }
    const int idx[6] = {0, 1, 3, 1, 2, 3};
    // Half of them with their picture's outline.
    const software_raster::Outline outlineA = software_raster::OutlineOf(texA.s);
    std::vector<software_raster::Job> jobs;
    for (size_t k = 0; k < verts.size(); ++k) {
        const SDL_Surface* tex = k % 2 ? texB.s : texA.s;
        const SDL_Rect* cl = k % 4 == 3 ? &clip : nullptr;
        const software_raster::Outline* outline = k % 2 ? nullptr : &outlineA;
        jobs.push_back({tex, cl, verts[k], idx, outline});
        software_raster::DrawTriangles(serial.s, cl, tex, verts[k], idx, outline);
    }
    software_raster::DrawAll(banded.s, jobs);
    software_raster::DrawAll(filled.s, jobs, &clear);
    const std::span<const software_raster::Job> two(jobs.data(), 2);
    for (const auto& j : two)
        software_raster::DrawTriangles(smallSerial.s, j.clip, j.texture, j.vertices, j.indices, j.outline);
    software_raster::DrawAll(small.s, two, &clear);
    int differing = 0, differingFilled = 0, differingSmall = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 300; ++x) {
            differing += banded.At(x, y) != serial.At(x, y);
            differingFilled += filled.At(x, y) != serial.At(x, y);
            differingSmall += small.At(x, y) != smallSerial.At(x, y);
        }
    EXPECT_EQ(differing, 0);
    EXPECT_EQ(differingFilled, 0);
    EXPECT_EQ(differingSmall, 0);
}

// The filler against the plain definition of what it draws, on parallelograms as skeleton parts and
// turned sprites give it: a pixel is drawn when its centre maps inside the picture, with the texel
// under that point. Pixels whose centre lies within a hair of the outline, or maps within a hair of
// a texel's edge, may go either way (rounding); every other one must be exactly what the definition
// gives. The texels all differ, so a neighbouring texel or a missed pixel shows.
TEST(SoftwareRasterTest, DrawsWhatTheDefinitionGivesAtEveryScaleAndTurn) {
    struct Case {
        const char* what;
        float cx, cy, w, h, deg;  // centre, size on screen, turn
        bool mirrored;
        Color32 tint;
        SDL_Rect clip;  // w == 0: none
    };
    const Case cases[] = {
        {"upright, a texel a pixel", 40.3f, 38.7f, 24, 20, 0, false, {255, 255, 255, 255}, {}},
        {"upright, halved (a skeleton part)", 41.3f, 40.2f, 12, 10, 0, false, {255, 255, 255, 255}, {}},
        {"slightly turned and halved", 40.6f, 39.2f, 12.4f, 10.2f, 7, false, {255, 255, 255, 255}, {}},
        {"mirrored and turned", 39.5f, 41.3f, 12, 10, -23, true, {255, 255, 255, 255}, {}},
        {"magnified and turned", 40.f, 40.f, 70, 58, 31, false, {255, 255, 255, 255}, {}},
        {"quarter turn", 40.2f, 40.1f, 30, 25, 90, false, {255, 255, 255, 255}, {}},
        {"shrunk to a few pixels", 40.7f, 40.3f, 6.3f, 5.1f, 52, false, {255, 255, 255, 255}, {}},
        {"tinted and faded", 40.f, 41.f, 36, 30, 140, false, {200, 120, 60, 170}, {}},
        {"clipped", 40.f, 40.f, 60, 50, 15, false, {255, 255, 255, 255}, {22, 25, 30, 28}},
        {"past the target's edges", 10.f, 75.f, 70, 60, 200, false, {255, 255, 255, 255}, {}},
    };
    constexpr int kTw = 24, kTh = 20, kSize = 80;
    SurfacePtr tex(kTw, kTh);
    auto texel = [](int x, int y) {
        uint32_t a = (x + y) % 5 == 0 ? 0u : (x * 7 + y) % 3 == 0 ? 0x90u : 0xffu;
        return a << 24 | static_cast<uint32_t>(x * 10) << 16 | static_cast<uint32_t>(y * 12) << 8 |
               static_cast<uint32_t>((x * y) & 255);
    };
    for (int y = 0; y < kTh; ++y)
        for (int x = 0; x < kTw; ++x) tex.At(x, y) = texel(x, y);
    // The blend as SDL defines it, for the expected pixels.
    auto blend = [](uint32_t s, uint32_t d, Color32 m) {
        auto ch = [](uint32_t v, int shift) { return (v >> shift) & 255; };
        uint32_t sa = ch(s, 24) * m.a / 255, sr = ch(s, 16) * m.r / 255, sg = ch(s, 8) * m.g / 255,
                 sb = ch(s, 0) * m.b / 255;
        if (sa == 0) return d;
        if (sa == 255) return 0xff000000u | sr << 16 | sg << 8 | sb;
        uint32_t k = 255 - sa;
        return (sa + k * ch(d, 24) / 255) << 24 | (sr * sa / 255 + k * ch(d, 16) / 255) << 16 |
               (sg * sa / 255 + k * ch(d, 8) / 255) << 8 | (sb * sa / 255 + k * ch(d, 0) / 255);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const uint32_t background = 0xff204060u;
        SurfacePtr dst(kSize, kSize, background);
        // Corners bottom left, bottom right, top right, top left, as the renderer sends a quad.
        double a = c.deg * 3.14159265358979 / 180.0, cs = std::cos(a), sn = std::sin(a);
        double ux = cs * c.w, uy = sn * c.w;                              // along the picture's width
        double vx = sn * c.h, vy = -cs * c.h;                             // up the picture
        double ox = c.cx - ux / 2 - vx / 2, oy = c.cy - uy / 2 - vy / 2;  // bottom left
        Vec2 p[4] = {{static_cast<float>(ox), static_cast<float>(oy)},
                     {static_cast<float>(ox + ux), static_cast<float>(oy + uy)},
                     {static_cast<float>(ox + ux + vx), static_cast<float>(oy + uy + vy)},
                     {static_cast<float>(ox + vx), static_cast<float>(oy + vy)}};
        float u0 = c.mirrored ? 1.f : 0.f, u1 = 1.f - u0;
        Vertex v[4] = {{p[0], c.tint, {u0, 1}},
                       {p[1], c.tint, {u1, 1}},
                       {p[2], c.tint, {u1, 0}},
                       {p[3], c.tint, {u0, 0}}};
        int idx[6] = {0, 1, 3, 1, 2, 3};
        const SDL_Rect* clip = c.clip.w ? &c.clip : nullptr;
        ASSERT_TRUE(software_raster::CanDraw(dst.s, tex.s, v, idx));
        software_raster::DrawTriangles(dst.s, clip, tex.s, v, idx);
        int checked = 0, wrong = 0;
        double det = ux * vy - vx * uy;
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) {
                // Where the pixel centre falls in the quad: s across (0..1 left to right on the
                // picture), r up (0 at the bottom).
                double dx = x + 0.5 - ox, dy = y + 0.5 - oy;
                double s = (dx * vy - vx * dy) / det, r = (ux * dy - dx * uy) / det;
                double es = 2e-3 * 24 / c.w, er = 2e-3 * 20 / c.h;  // a hair, in quad units
                bool nearEdge =
                    std::fabs(s) < es || std::fabs(s - 1) < es || std::fabs(r) < er || std::fabs(r - 1) < er;
                double tu = (c.mirrored ? 1 - s : s) * kTw, tv = (1 - r) * kTh;
                bool nearTexel =
                    std::fabs(tu - std::round(tu)) < 2e-3 || std::fabs(tv - std::round(tv)) < 2e-3;
                bool inClip =
                    !clip || (x >= clip->x && x < clip->x + clip->w && y >= clip->y && y < clip->y + clip->h);
                if (nearEdge || nearTexel) continue;
                bool inside = inClip && s > 0 && s < 1 && r > 0 && r < 1;
                uint32_t want = background;
                if (inside)
                    want = blend(texel(static_cast<int>(tu), static_cast<int>(tv)), background, c.tint);
                checked++;
                if (dst.At(x, y) != want) {
                    wrong++;
                    ADD_FAILURE() << x << "," << y << std::hex << ": " << dst.At(x, y) << " for " << want;
                    if (wrong > 5) return;
                }
            }
        EXPECT_GT(checked, kSize * kSize / 2);
    }
}

// A picture's outline only keeps the filler away from pixels that would draw nothing: with it or
// without, every turn, size, mirror, tint and clip gives the same picture. A quad that is no
// parallelogram is still its two triangles.
TEST(SoftwareRasterTest, TheOutlineOnlySkipsWhatWouldDrawNothing) {
    // A blob with clear margins and a clear notch, on a 24 x 20 picture.
    SurfacePtr tex(24, 20, 0);
    for (int y = 3; y < 17; ++y)
        for (int x = 4; x < 21; ++x)
            if ((x - 12) * (x - 12) + (y - 10) * (y - 10) < 60 && !(x > 15 && y < 8))
                tex.At(x, y) = (x * 13 + y) % 4 ? 0xff000000u | static_cast<uint32_t>(x * 9 << 16 | y * 11)
                                                : 0x70808080u;
    software_raster::Outline outline = software_raster::OutlineOf(tex.s);
    EXPECT_FALSE(outline.empty);
    EXPECT_GE(outline.u0, 4.f);
    EXPECT_LE(outline.u1, 21.f);
    EXPECT_GE(outline.t0, 3.f);
    EXPECT_LE(outline.t1, 17.f);

    struct Case {
        float cx, cy, r, deg;
        bool mirrored;
        Color32 tint;
        SDL_Rect clip;  // w == 0: none
    };
    const Case cases[] = {
        {40, 40, 12, 0, false, {}, {}},
        {40.3f, 39.6f, 6, 0, false, {}, {}},
        {41, 40, 14, 17, false, {}, {}},
        {40, 41, 20, 90, true, {}, {}},
        {39, 40, 30, 213, false, {}, {}},
        {40, 40, 3, 45, false, {}, {}},
        {40, 40, 25, 33, false, {200, 90, 40, 150}, {}},
        {40, 40, 25, 61, false, {}, {30, 25, 22, 31}},
        {8, 70, 30, 120, false, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.deg);
        Vec2 p[4];
        TurnedSquare({c.cx, c.cy}, c.r, c.deg, p);
        float u0 = c.mirrored ? 1.f : 0.f, u1 = 1.f - u0;
        Vertex v[4] = {{p[0], c.tint, {u0, 1}},
                       {p[1], c.tint, {u1, 1}},
                       {p[2], c.tint, {u1, 0}},
                       {p[3], c.tint, {u0, 0}}};
        const int idx[6] = {0, 1, 3, 1, 2, 3};
        const SDL_Rect* clip = c.clip.w ? &c.clip : nullptr;
        SurfacePtr plain(80, 80, 0xff203040), trimmed(80, 80, 0xff203040);
        software_raster::DrawTriangles(plain.s, clip, tex.s, v, idx);
        software_raster::DrawTriangles(trimmed.s, clip, tex.s, v, idx, &outline);
        int differing = 0, drawn = 0;
        for (int y = 0; y < 80; ++y)
            for (int x = 0; x < 80; ++x) {
                differing += plain.At(x, y) != trimmed.At(x, y);
                drawn += plain.At(x, y) != 0xff203040u;
            }
        EXPECT_EQ(differing, 0);
        EXPECT_GT(drawn, 0);
    }

    // A quad bent out of a parallelogram is drawn as its two triangles, each as if alone.
    Vertex bent[4] = {
        {{10, 60}, {}, {0, 1}}, {{70, 62}, {}, {1, 1}}, {{55, 10}, {}, {1, 0}}, {{20, 15}, {}, {0, 0}}};
    const int quad[6] = {0, 1, 3, 1, 2, 3}, first[3] = {0, 1, 3}, second[3] = {1, 2, 3};
    SurfacePtr together(80, 80, 0xff203040), apart(80, 80, 0xff203040);
    software_raster::DrawTriangles(together.s, nullptr, tex.s, bent, quad, &outline);
    software_raster::DrawTriangles(apart.s, nullptr, tex.s, bent, first, &outline);
    software_raster::DrawTriangles(apart.s, nullptr, tex.s, bent, second, &outline);
    int differing = 0;
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 80; ++x) differing += together.At(x, y) != apart.At(x, y);
    EXPECT_EQ(differing, 0);

    // A picture with nothing to show draws nothing at all.
    SurfacePtr clear(8, 8, 0);
    software_raster::Outline none = software_raster::OutlineOf(clear.s);
    EXPECT_TRUE(none.empty);
    SurfacePtr untouched(80, 80, 0xff203040);
    software_raster::DrawTriangles(untouched.s, nullptr, tex.s, bent, quad, &none);
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 80; ++x) ASSERT_EQ(untouched.At(x, y), 0xff203040u);
}
