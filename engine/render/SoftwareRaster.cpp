#include "engine/render/SoftwareRaster.h"

#include <SDL.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#elif defined(__ARM_NEON)
#include <arm_neon.h>
#endif

namespace engine::software_raster {
namespace {

struct Surface {
    uint32_t* pixels;
    int pitch;  // in pixels
    int w, h;
};

Surface View(const SDL_Surface* s) {
    return {static_cast<uint32_t*>(s->pixels), s->pitch / 4, s->w, s->h};
}

// An edge as the rows see it: where it crosses a row centre, stepped from its upper end. Both
// triangles of a quad order their shared edge the same way, so they agree on it to the bit and split
// its pixels.
struct Edge {
    float x0 = 0, y0 = 0, slope = 0;
    Edge() = default;
    // The line through (x, y) stepping `slope` pixels across a row down.
    static Edge Line(float x, float y, float slope) {
        Edge e;
        e.x0 = x;
        e.y0 = y;
        e.slope = slope;
        return e;
    }
    Edge(Vec2 a, Vec2 b) {
        if (a.y > b.y || (a.y == b.y && a.x > b.x)) std::swap(a, b);
        x0 = a.x;
        y0 = a.y;
        slope = b.y > a.y ? (b.x - a.x) / (b.y - a.y) : 0.f;
    }
    float At(float py) const { return x0 + slope * (py - y0); }
};

uint32_t Div255(uint32_t v) {
    return v / 255;
}

// SDL_BLENDMODE_BLEND with colour modulation, as SDL's blitters compute it (straight alpha).
[[gnu::always_inline]] inline uint32_t Blend(uint32_t src, uint32_t dst, Color32 mod, bool modulate) {
    uint32_t sa = src >> 24, sr = (src >> 16) & 255, sg = (src >> 8) & 255, sb = src & 255;
    if (modulate) {
        sr = Div255(sr * mod.r);
        sg = Div255(sg * mod.g);
        sb = Div255(sb * mod.b);
        sa = Div255(sa * mod.a);
    }
    if (sa == 0) return dst;
    if (sa == 255) return 0xff000000u | (sr << 16) | (sg << 8) | sb;
    sr = Div255(sr * sa);
    sg = Div255(sg * sa);
    sb = Div255(sb * sa);
    uint32_t k = 255 - sa;
    uint32_t da = dst >> 24, dr = (dst >> 16) & 255, dg = (dst >> 8) & 255, db = dst & 255;
    return ((sa + Div255(k * da)) << 24) | ((sr + Div255(k * dr)) << 16) | ((sg + Div255(k * dg)) << 8) |
           (sb + Div255(k * db));
}

// Four pixels blended at once, lane by lane the same sums as Blend (x / 255 for x <= 255 * 255 is
// exactly (x + (x >> 8) + 1) >> 8, and (x * 0x8081) >> 23), so the picture does not depend on which
// path drew a pixel. Transparent and opaque lanes need no test: a = 0 gives the destination and
// a = 255 the source.
#if defined(__SSE2__)
struct Mod4 {
    __m128i channels;  // b, g, r, a of the colour, for both pixels of a half
    explicit Mod4(Color32 m) : channels(_mm_set_epi16(m.a, m.r, m.g, m.b, m.a, m.r, m.g, m.b)) {}
};

[[gnu::always_inline]] inline __m128i Div255x8(__m128i x) {
    return _mm_srli_epi16(_mm_mulhi_epu16(x, _mm_set1_epi16(static_cast<short>(0x8081))), 7);
}

// Two pixels as eight 16-bit lanes (b, g, r, a each).
template <bool kModulate>
[[gnu::always_inline]] inline __m128i BlendHalf(__m128i src, __m128i dst, const Mod4& mod) {
    if (kModulate) src = Div255x8(_mm_mullo_epi16(src, mod.channels));
    const __m128i alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(src, 0xff), 0xff);
    const __m128i alphaLanes = _mm_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0);
    __m128i colour = Div255x8(_mm_mullo_epi16(src, alpha));
    colour = _mm_or_si128(_mm_andnot_si128(alphaLanes, colour), _mm_and_si128(alphaLanes, src));
    const __m128i rest = _mm_sub_epi16(_mm_set1_epi16(255), alpha);
    return _mm_add_epi16(colour, Div255x8(_mm_mullo_epi16(dst, rest)));
}

template <bool kModulate>
[[gnu::always_inline]] inline void Blend4(uint32_t* out, uint32_t a, uint32_t b, uint32_t c, uint32_t d,
                                          const Mod4& mod) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i src =
        _mm_set_epi32(static_cast<int>(d), static_cast<int>(c), static_cast<int>(b), static_cast<int>(a));
    const __m128i dst = _mm_loadu_si128(reinterpret_cast<const __m128i*>(out));
    const __m128i lo = BlendHalf<kModulate>(_mm_unpacklo_epi8(src, zero), _mm_unpacklo_epi8(dst, zero), mod);
    const __m128i hi = BlendHalf<kModulate>(_mm_unpackhi_epi8(src, zero), _mm_unpackhi_epi8(dst, zero), mod);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(lo, hi));
}
#elif defined(__ARM_NEON)
struct Mod4 {
    uint8x8_t channels;  // b, g, r, a of the colour, for two pixels
    explicit Mod4(Color32 m) {
        const uint8_t lanes[8] = {m.b, m.g, m.r, m.a, m.b, m.g, m.r, m.a};
        channels = vld1_u8(lanes);
    }
};

[[gnu::always_inline]] inline uint8x8_t Div255x8(uint16x8_t x) {
    return vshrn_n_u16(vaddq_u16(vaddq_u16(x, vshrq_n_u16(x, 8)), vdupq_n_u16(1)), 8);
}

template <bool kModulate>
[[gnu::always_inline]] inline void Blend4(uint32_t* out, uint32_t a, uint32_t b, uint32_t c, uint32_t d,
                                          const Mod4& mod) {
    const uint32_t lanes[4] = {a, b, c, d};
    uint8x16_t src = vreinterpretq_u8_u32(vld1q_u32(lanes));
    if (kModulate)
        src = vcombine_u8(Div255x8(vmull_u8(vget_low_u8(src), mod.channels)),
                          Div255x8(vmull_u8(vget_high_u8(src), mod.channels)));
    const uint8_t alphaAt[16] = {3, 3, 3, 3, 7, 7, 7, 7, 11, 11, 11, 11, 15, 15, 15, 15};
    const uint8_t alphaLane[16] = {0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255};
    const uint8x16_t alpha = vqtbl1q_u8(src, vld1q_u8(alphaAt));
    uint8x16_t colour = vcombine_u8(Div255x8(vmull_u8(vget_low_u8(src), vget_low_u8(alpha))),
                                    Div255x8(vmull_high_u8(src, alpha)));
    colour = vbslq_u8(vld1q_u8(alphaLane), src, colour);
    const uint8x16_t dst = vld1q_u8(reinterpret_cast<const uint8_t*>(out));
    const uint8x16_t rest = vmvnq_u8(alpha);
    const uint8x16_t under = vcombine_u8(Div255x8(vmull_u8(vget_low_u8(dst), vget_low_u8(rest))),
                                         Div255x8(vmull_high_u8(dst, rest)));
    vst1q_u8(reinterpret_cast<uint8_t*>(out), vaddq_u8(colour, under));
}
#else
struct Mod4 {
    Color32 colour;
    explicit Mod4(Color32 m) : colour(m) {}
};

template <bool kModulate>
inline void Blend4(uint32_t* out, uint32_t a, uint32_t b, uint32_t c, uint32_t d, const Mod4& mod) {
    const uint32_t q[4] = {a, b, c, d};
    for (int k = 0; k < 4; ++k) out[k] = Blend(q[k], out[k], mod.colour, kModulate);
}
#endif

// One row of a triangle: `n` pixels from `out`, texel coordinates in 16.16 fixed point, every
// sample inside the picture. Four texels are read at a time: four transparent ones are skipped, four
// opaque ones copied (unless a colour changes them), anything else blended four at once. An upright
// part (dt = 0) reads one row of its picture. Everything it reads is local, so the loop stays in
// registers.
template <bool kModulate, bool kUpright>
void Span(uint32_t* out, int n, const uint32_t* texels, ptrdiff_t pitch, int32_t u, int32_t t, int32_t du,
          int32_t dt, Color32 colour) {
    const uint32_t* row = texels + (t >> 16) * pitch;
    auto texel = [&](int32_t uu, int32_t tt) {
        return kUpright ? row[uu >> 16] : texels[(tt >> 16) * pitch + (uu >> 16)];
    };
    const Mod4 mod(colour);
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        uint32_t a = texel(u, t);
        uint32_t b = texel(u + du, t + dt);
        uint32_t c = texel(u + 2 * du, t + 2 * dt);
        uint32_t d = texel(u + 3 * du, t + 3 * dt);
        u += 4 * du;
        t += 4 * dt;
        if ((a | b | c | d) < 0x01000000u) continue;
        if (!kModulate && (a & b & c & d) >= 0xff000000u) {
            const uint32_t q[4] = {a, b, c, d};
            std::memcpy(out + i, q, sizeof q);
            continue;
        }
        Blend4<kModulate>(out + i, a, b, c, d, mod);
    }
    for (; i < n; ++i, u += du, t += dt) {
        uint32_t s = texel(u, t);
        uint32_t sa = s >> 24;
        if (!kModulate && sa == 255)
            out[i] = s;
        else if (sa != 0)
            out[i] = Blend(s, out[i], colour, kModulate);
    }
}

struct Clip {
    int x0, y0, x1, y1;
};

// Texel coordinates as an affine function of the target pixel: (u, t) at (px, py), and their steps.
struct TexelMap {
    float px, py, u, t;
    float dudx, dudy, dtdx, dtdy;
};

// The map a triangle's corners give, or false for a triangle that shows nothing (no area, numbers
// out of range, or a sliver stepping more than 16384 texels a pixel, which 16.16 fixed point cannot).
bool MapOf(const Vertex& v0, const Vertex& v1, const Vertex& v2, const Surface& tex, TexelMap& m) {
    Vec2 p0 = v0.position, p1 = v1.position, p2 = v2.position;
    if (!std::isfinite(p0.x + p0.y + p1.x + p1.y + p2.x + p2.y)) return false;
    float det = (p1.x - p0.x) * (p2.y - p0.y) - (p2.x - p0.x) * (p1.y - p0.y);
    if (!std::isfinite(det) || std::fabs(det) < 1e-6f) return false;
    float tw = static_cast<float>(tex.w), th = static_cast<float>(tex.h);
    float u0 = v0.uv.x * tw, u1 = v1.uv.x * tw, u2 = v2.uv.x * tw;
    float t0 = v0.uv.y * th, t1 = v1.uv.y * th, t2 = v2.uv.y * th;
    m.px = p0.x;
    m.py = p0.y;
    m.u = u0;
    m.t = t0;
    m.dudx = ((u1 - u0) * (p2.y - p0.y) - (u2 - u0) * (p1.y - p0.y)) / det;
    m.dudy = ((u2 - u0) * (p1.x - p0.x) - (u1 - u0) * (p2.x - p0.x)) / det;
    m.dtdx = ((t1 - t0) * (p2.y - p0.y) - (t2 - t0) * (p1.y - p0.y)) / det;
    m.dtdy = ((t2 - t0) * (p1.x - p0.x) - (t1 - t0) * (p2.x - p0.x)) / det;
    if (!std::isfinite(m.dudx) || !std::isfinite(m.dudy) || !std::isfinite(m.dtdx) || !std::isfinite(m.dtdy))
        return false;
    return std::fabs(m.dudx) <= 16384.f && std::fabs(m.dtdx) <= 16384.f;
}

// The lines bounding a piece's rows: the left end of a row is the rightmost of its left bounds, the
// right end the leftmost of its right bounds. A convex piece is the rows between its top and bottom
// that all its edges allow; the picture's outline adds lines past which it shows nothing.
struct Bounds {
    static constexpr int kMost = 12;  // four edges and the outline's eight lines
    Edge left[kMost], right[kMost];
    int lefts = 0, rights = 0;
    int yStart = 0, yEnd = 0;
};

// The edges of a convex piece (corners in order round it, either way): each bounds the rows from the
// side its inside lies on. Rows level with an edge take no bound from it.
void EdgesOf(const Vec2* corners, int n, Bounds& b) {
    Vec2 centre{0, 0};
    for (int i = 0; i < n; ++i) centre = {centre.x + corners[i].x, centre.y + corners[i].y};
    centre = {centre.x / static_cast<float>(n), centre.y / static_cast<float>(n)};
    for (int i = 0; i < n; ++i) {
        Vec2 p = corners[i], q = corners[(i + 1) % n];
        if (p.y == q.y) continue;
        Edge e(p, q);
        if (centre.x > e.At(centre.y))
            b.left[b.lefts++] = e;
        else
            b.right[b.rights++] = e;
    }
}

// How far outside the outline a sample may fall and still be drawn, in texels: room for the rounding
// between the lines (in floating point) and the samples (stepped in fixed point).
constexpr float kOutlineMargin = 0.25f;

// The outline's lines on the target: each of its eight sides (a u + b t >= c in texels) becomes a
// bound for the rows, or, where it runs level with them, cuts rows off the top or bottom. False when
// nothing of the picture can show.
bool TrimToOutline(const Outline& o, const TexelMap& m, Bounds& b) {
    if (o.empty) return false;
    const float e = kOutlineMargin;
    const struct {
        float a, b, c;
    } sides[8] = {
        {1, 0, o.u0 - e},   {-1, 0, -(o.u1 + e)},    {0, 1, o.t0 - e},     {0, -1, -(o.t1 + e)},
        {1, 1, o.sum0 - e}, {-1, -1, -(o.sum1 + e)}, {1, -1, o.diff0 - e}, {-1, 1, -(o.diff1 + e)},
    };
    // u and t at the target's origin.
    const float u00 = m.u - m.dudx * m.px - m.dudy * m.py, t00 = m.t - m.dtdx * m.px - m.dtdy * m.py;
    for (const auto& side : sides) {
        // Inside where A x + B y + C >= 0 on the target.
        float A = side.a * m.dudx + side.b * m.dtdx;
        float B = side.a * m.dudy + side.b * m.dtdy;
        float C = side.a * u00 + side.b * t00 - side.c;
        if (std::fabs(A) > 1e-6f) {
            Edge line = Edge::Line(-C / A, 0, -B / A);
            if (!std::isfinite(line.x0) || !std::isfinite(line.slope)) continue;
            if (A > 0)
                b.left[b.lefts++] = line;
            else
                b.right[b.rights++] = line;
        } else if (std::fabs(B) > 1e-6f) {
            // Level with the rows: rows whose centre lies on the inside.
            float y = std::clamp(-C / B - 0.5f, -1e8f, 1e8f);
            if (!std::isfinite(y)) continue;
            if (B > 0)
                b.yStart = std::max(b.yStart, static_cast<int>(std::ceil(y)));
            else
                b.yEnd = std::min(b.yEnd, static_cast<int>(std::floor(y)) + 1);
        } else if (C < 0) {
            return false;
        }
    }
    return b.yStart < b.yEnd;
}

// How many rows ahead of the one drawn the frame's memory is asked for (one is enough to hide a trip
// to memory behind a row's work; more were slower).
constexpr int kAhead = 1;

// Fills a convex piece: `n` (3 or 4) corners in order, its texel map, clipped to `clip` and, when
// the picture has one, to its outline. A pixel is drawn when its centre is inside (half-open edges).
void Piece(const Surface& dst, const Clip& clip, const Surface& tex, const Outline* outline,
           const Vec2* corners, int n, const TexelMap& m, Color32 mod) {
    float lo = corners[0].y, hi = corners[0].y;
    for (int i = 1; i < n; ++i) {
        lo = std::min(lo, corners[i].y);
        hi = std::max(hi, corners[i].y);
    }
    // Rows whose centre lies in [lo, hi); the float clamp keeps far-off corners from overflowing.
    auto rowOf = [&](float y) {
        return static_cast<int>(
            std::ceil(std::clamp(y - 0.5f, static_cast<float>(clip.y0), static_cast<float>(clip.y1))));
    };
    Bounds b;
    b.yStart = rowOf(lo);
    b.yEnd = rowOf(hi);
    if (b.yStart >= b.yEnd) return;
    EdgesOf(corners, n, b);
    if (outline && !TrimToOutline(*outline, m, b)) return;
    const float tw = static_cast<float>(tex.w), th = static_cast<float>(tex.h);
    const bool modulate = !(mod == Color32{255, 255, 255, 255});
    const float maxU = tw - 0.5f, maxT = th - 0.5f;
    const int32_t duf = static_cast<int32_t>(std::lround(m.dudx * 65536.f));
    const int32_t dtf = static_cast<int32_t>(std::lround(m.dtdx * 65536.f));
    const int64_t maxUf = static_cast<int64_t>(tex.w) << 16, maxTf = static_cast<int64_t>(tex.h) << 16;
    const float cx0 = static_cast<float>(clip.x0), cx1 = static_cast<float>(clip.x1);
    for (int y = b.yStart; y < b.yEnd; ++y) {
        float py = static_cast<float>(y) + 0.5f;
        float xl = -1e30f, xr = 1e30f;
        for (int i = 0; i < b.lefts; ++i) xl = std::max(xl, b.left[i].At(py));
        for (int i = 0; i < b.rights; ++i) xr = std::min(xr, b.right[i].At(py));
        int x0 = static_cast<int>(std::ceil(std::clamp(xl - 0.5f, cx0, cx1)));
        int x1 = static_cast<int>(std::ceil(std::clamp(xr - 0.5f, cx0, cx1)));
        if (x0 >= x1) continue;
        float px = static_cast<float>(x0) + 0.5f;
        float u = m.u + m.dudx * (px - m.px) + m.dudy * (py - m.py);
        float t = m.t + m.dtdx * (px - m.px) + m.dtdy * (py - m.py);
        uint32_t* out = dst.pixels + static_cast<ptrdiff_t>(y) * dst.pitch + x0;
        // The frame's rows a couple below are asked for now: a part's rows are too short for the
        // processor to see the pattern, and the frame is rarely in the cache.
        if (y + kAhead < b.yEnd) {
            const uint32_t* below = out + kAhead * static_cast<ptrdiff_t>(dst.pitch);
            for (int x = 0; x < x1 - x0; x += 16) __builtin_prefetch(below + x, 1);
            __builtin_prefetch(below + (x1 - x0 - 1), 1);
        }
        // Fixed-point samples from the row's first pixel on, with the piece's own steps; while both
        // ends are inside the picture, so is every sample between them. (The clamp only keeps the
        // conversion in range: a clamped start is outside the picture and fails the test.)
        int32_t uf = static_cast<int32_t>(std::clamp(u, -1.f, tw + 1.f) * 65536.f);
        int32_t tf = static_cast<int32_t>(std::clamp(t, -1.f, th + 1.f) * 65536.f);
        int64_t steps = x1 - x0 - 1;
        int64_t ue = uf + steps * duf, te = tf + steps * dtf;
        if (std::min<int64_t>(uf, ue) >= 0 && std::max<int64_t>(uf, ue) < maxUf &&
            std::min<int64_t>(tf, te) >= 0 && std::max<int64_t>(tf, te) < maxTf) {
            const int count = x1 - x0;
            if (dtf == 0) {
                if (modulate)
                    Span<true, true>(out, count, tex.pixels, tex.pitch, uf, tf, duf, 0, mod);
                else
                    Span<false, true>(out, count, tex.pixels, tex.pitch, uf, tf, duf, 0, mod);
            } else if (modulate) {
                Span<true, false>(out, count, tex.pixels, tex.pitch, uf, tf, duf, dtf, mod);
            } else {
                Span<false, false>(out, count, tex.pixels, tex.pitch, uf, tf, duf, dtf, mod);
            }
        } else {
            // Rounding put an end a hair outside the picture: clamp every sample.
            for (int x = x0; x < x1; ++x, ++out, u += m.dudx, t += m.dtdx) {
                int tx = static_cast<int>(std::min(std::max(u, 0.f), maxU));
                int ty = static_cast<int>(std::min(std::max(t, 0.f), maxT));
                uint32_t sv = tex.pixels[static_cast<ptrdiff_t>(ty) * tex.pitch + tx];
                if (sv >> 24) *out = Blend(sv, *out, mod, modulate);
            }
        }
    }
}

// A job's triangles as pieces: the two triangles of a quad the renderer sends (corners 0 1 2 3 split
// as 0 1 3 and 1 2 3), when they make a parallelogram with one texel map and one colour, are one
// four-cornered piece (a row through both is one run, set up once); any other triangle is its own.
struct PieceAt {
    uint32_t first;  // index of its first index in the job
    uint8_t corners;
};

template <typename Fn>
void ForEachPiece(const Job& job, Fn&& fn) {
    const auto& v = job.vertices;
    const auto& idx = job.indices;
    auto at = [&](size_t i) -> const Vertex& { return v[static_cast<size_t>(idx[i])]; };
    for (size_t i = 0; i + 2 < idx.size();) {
        if (i + 5 < idx.size() && idx[i + 3] == idx[i + 1] && idx[i + 5] == idx[i + 2]) {
            const Vertex &a = at(i), &b = at(i + 1), &c = at(i + 4), &d = at(i + 2);
            Vec2 gap{a.position.x + c.position.x - b.position.x - d.position.x,
                     a.position.y + c.position.y - b.position.y - d.position.y};
            float size = std::fabs(a.position.x - c.position.x) + std::fabs(a.position.y - c.position.y) +
                         std::fabs(b.position.x - d.position.x) + std::fabs(b.position.y - d.position.y);
            Vec2 uvGap{a.uv.x + c.uv.x - b.uv.x - d.uv.x, a.uv.y + c.uv.y - b.uv.y - d.uv.y};
            if (std::fabs(gap.x) + std::fabs(gap.y) <= 1e-4f * (1 + size) &&
                std::fabs(uvGap.x) + std::fabs(uvGap.y) <= 1e-6f && c.color == a.color) {
                fn(PieceAt{static_cast<uint32_t>(i), 4});
                i += 6;
                continue;
            }
        }
        fn(PieceAt{static_cast<uint32_t>(i), 3});
        i += 3;
    }
}

// Draws one piece of a job.
void DrawPiece(const Surface& dst, const Clip& clip, const Surface& tex, const Job& job, PieceAt piece) {
    const auto& v = job.vertices;
    const auto& idx = job.indices;
    auto at = [&](uint32_t k) -> const Vertex& { return v[static_cast<size_t>(idx[piece.first + k])]; };
    TexelMap m;
    if (!MapOf(at(0), at(1), at(2), tex, m)) return;
    Vec2 corners[4];
    if (piece.corners == 4) {
        corners[0] = at(0).position;
        corners[1] = at(1).position;
        corners[2] = at(4).position;
        corners[3] = at(2).position;
    } else {
        for (uint32_t k = 0; k < 3; ++k) corners[k] = at(k).position;
    }
    Piece(dst, clip, tex, job.outline, corners, piece.corners, m, at(0).color);
}

}  // namespace

bool CanDraw(const SDL_Surface* target, const SDL_Surface* texture, std::span<const Vertex> vertices,
             std::span<const int> indices) {
    if (!target || !texture || !target->pixels || !texture->pixels) return false;
    if (target->format->format != SDL_PIXELFORMAT_ARGB8888 ||
        texture->format->format != SDL_PIXELFORMAT_ARGB8888 || texture->w <= 0 || texture->h <= 0)
        return false;
    if (SDL_MUSTLOCK(target) || SDL_MUSTLOCK(texture)) return false;
    int count = static_cast<int>(vertices.size());
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        for (size_t k = 0; k < 3; ++k)
            if (indices[i + k] < 0 || indices[i + k] >= count) return false;
        const Color32& c = vertices[static_cast<size_t>(indices[i])].color;
        if (!(vertices[static_cast<size_t>(indices[i + 1])].color == c) ||
            !(vertices[static_cast<size_t>(indices[i + 2])].color == c))
            return false;
    }
    return true;
}

namespace {

Clip ClipFor(const Surface& dst, const SDL_Rect* clip) {
    Clip c{0, 0, dst.w, dst.h};
    if (clip)
        c = {std::max(0, clip->x), std::max(0, clip->y), std::min(dst.w, clip->x + clip->w),
             std::min(dst.h, clip->y + clip->h)};
    return c;
}

// Rows [y0, y1) of the target set to one pixel, with ordinary stores: the rows stay in the cache for
// what is drawn on them next.
void FillRows(const Surface& dst, int y0, int y1, uint32_t pixel) {
    for (int y = y0; y < y1; ++y)
        std::fill_n(dst.pixels + static_cast<ptrdiff_t>(y) * dst.pitch, dst.w, pixel);
}

void DrawClipped(const Surface& dst, Clip c, const Job& job) {
    if (c.x0 >= c.x1 || c.y0 >= c.y1) return;
    Surface tex = View(job.texture);
    ForEachPiece(job, [&](PieceAt piece) { DrawPiece(dst, c, tex, job, piece); });
}
// Workers besides the calling thread: with it, as many threads as a phone has cores.
constexpr int kMaxWorkers = 7;

// Worker threads that each take bands of a frame. The caller draws bands too and waits for the
// rest, so nothing outlives the call. A forked child (which has no workers) draws alone. Bands are
// handed out through atomics, so a worker that wakes late only finds less to do and nobody queues
// on a lock while the frame is drawn.
class Bands {
public:
    static Bands& Get() {
        static Bands bands;
        return bands;
    }
    int Count() const { return static_cast<int>(threads_.size()) + 1; }

    void Run(int count, const std::function<void(int)>& fn) {
        if (count <= 1 || threads_.empty() || getpid() != pid_) {
            for (int i = 0; i < count; ++i) fn(i);
            return;
        }
        {
            std::lock_guard<std::mutex> lock(m_);
            work_ = &fn;
            count_ = count;
            next_.store(0);
            pending_.store(count);
            generation_++;
        }
        wake_.notify_all();
        Take(fn, count);
        // What is left is at most the bands the workers are drawing now.
        for (int left; (left = pending_.load(std::memory_order_acquire)) > 0;) pending_.wait(left);
        {
            std::lock_guard<std::mutex> lock(m_);
            work_ = nullptr;
        }
        // A worker that took this frame's work late may still be looking for a band: the next
        // frame's counters must not be handed to it.
        for (int busy; (busy = busy_.load(std::memory_order_acquire)) > 0;) busy_.wait(busy);
    }

private:
    Bands() : pid_(getpid()) {
        // With the calling thread, one thread a core, at most eight (a phone's cores).
        unsigned n = std::thread::hardware_concurrency();
        int workers = std::clamp(static_cast<int>(n) - 1, 0, kMaxWorkers);
        for (int i = 0; i < workers; ++i) threads_.emplace_back([this] { Loop(); });
    }
    ~Bands() {
        {
            std::lock_guard<std::mutex> lock(m_);
            stop_ = true;
        }
        wake_.notify_all();
        for (auto& t : threads_) t.join();
    }

    // Draws bands until none is left.
    void Take(const std::function<void(int)>& fn, int count) {
        for (;;) {
            int band = next_.fetch_add(1, std::memory_order_relaxed);
            if (band >= count) return;
            fn(band);
            if (pending_.fetch_sub(1, std::memory_order_acq_rel) == 1) pending_.notify_all();
        }
    }

    void Loop() {
        uint64_t seen = 0;
        for (;;) {
            const std::function<void(int)>* fn;
            int count;
            {
                std::unique_lock<std::mutex> lock(m_);
                wake_.wait(lock, [&] { return stop_ || generation_ != seen; });
                if (stop_) return;
                seen = generation_;
                fn = work_;
                count = count_;
                if (!fn) continue;
                busy_.fetch_add(1, std::memory_order_relaxed);
            }
            // The caller waits for every band and for every worker to leave, so the work outlives this.
            Take(*fn, count);
            if (busy_.fetch_sub(1, std::memory_order_acq_rel) == 1) busy_.notify_all();
        }
    }

    pid_t pid_;
    std::vector<std::thread> threads_;
    std::mutex m_;
    std::condition_variable wake_;
    const std::function<void(int)>* work_ = nullptr;
    int count_ = 0;
    std::atomic<int> next_{0}, pending_{0}, busy_{0};
    uint64_t generation_ = 0;
    bool stop_ = false;
};

// What setting up a row costs, in pixels drawn.
constexpr float kRowSetup = 8.f;

// Bands come in rounds of one a thread, the first taking half of the frame's work and each next
// round kBandShrink of what the one before took, until a round would take less than one part in
// kSmallestBand; what is left is cut into two bands a thread.
constexpr double kBandShrink = 0.5;
constexpr double kSmallestBand = 256;

// Below this many triangles a frame is drawn on the calling thread alone.
constexpr size_t kBandedTriangles = 64;

}  // namespace

void DrawTriangles(SDL_Surface* target, const SDL_Rect* clip, const SDL_Surface* texture,
                   std::span<const Vertex> vertices, std::span<const int> indices, const Outline* outline) {
    Surface dst = View(target);
    DrawClipped(dst, ClipFor(dst, clip), {texture, clip, vertices, indices, outline});
}

Outline OutlineOf(const SDL_Surface* picture) {
    Outline o;
    if (!picture || !picture->pixels || picture->format->format != SDL_PIXELFORMAT_ARGB8888) {
        // Unknown: everything may show.
        float w = picture ? static_cast<float>(picture->w) : 0.f,
              h = picture ? static_cast<float>(picture->h) : 0.f;
        return {false, 0, w, 0, h, 0, w + h, -h, w};
    }
    const Surface s = View(picture);
    for (int j = 0; j < s.h; ++j) {
        const uint32_t* row = s.pixels + static_cast<ptrdiff_t>(j) * s.pitch;
        int first = 0, last = s.w - 1;
        while (first < s.w && (row[first] >> 24) == 0) ++first;
        if (first == s.w) continue;
        while ((row[last] >> 24) == 0) --last;
        // The row's visible texels are squares [i, i + 1) x [j, j + 1) for first <= i <= last.
        float f = static_cast<float>(first), l = static_cast<float>(last), y = static_cast<float>(j);
        if (o.empty) {
            o = {false, f, l + 1, y, y + 1, f + y, l + y + 2, f - y - 1, l - y + 1};
            continue;
        }
        o.u0 = std::min(o.u0, f);
        o.u1 = std::max(o.u1, l + 1);
        o.t1 = y + 1;
        o.sum0 = std::min(o.sum0, f + y);
        o.sum1 = std::max(o.sum1, l + y + 2);
        o.diff0 = std::min(o.diff0, f - y - 1);
        o.diff1 = std::max(o.diff1, l - y + 1);
    }
    return o;
}

namespace {

// One piece of a frame's jobs with the rows it may touch, worked out once so that each band only
// sets up the pieces that reach into it.
struct Placed {
    uint32_t job;
    PieceAt piece;
    int y0, y1;   // rows [y0, y1) inside its clip
    float width;  // how wide it is on the target
};

}  // namespace

void DrawAll(SDL_Surface* target, std::span<const Job> jobs, const uint32_t* fill) {
    Surface dst = View(target);
    size_t triangles = 0;
    for (const Job& j : jobs) triangles += j.indices.size() / 3;
    Bands& bands = Bands::Get();
    if (triangles < kBandedTriangles) {
        if (fill) FillRows(dst, 0, dst.h, *fill);
        for (const Job& j : jobs) DrawClipped(dst, ClipFor(dst, j.clip), j);
        return;
    }
    static thread_local std::vector<Placed> placed;
    placed.clear();
    for (size_t ji = 0; ji < jobs.size(); ++ji) {
        const Job& j = jobs[ji];
        Clip c = ClipFor(dst, j.clip);
        if (c.x0 >= c.x1 || c.y0 >= c.y1) continue;
        ForEachPiece(j, [&](PieceAt piece) {
            float lo = 1e30f, hi = -1e30f, left = 1e30f, right = -1e30f;
            for (uint32_t k = 0; k < (piece.corners == 4 ? 6u : 3u); ++k) {
                Vec2 p = j.vertices[static_cast<size_t>(j.indices[piece.first + k])].position;
                lo = std::min(lo, p.y);
                hi = std::max(hi, p.y);
                left = std::min(left, p.x);
                right = std::max(right, p.x);
            }
            if (!(lo == lo) || !(hi == hi)) return;  // NaN: the piece shows nothing either
            // Rows whose centre lies in [lo, hi), as Piece counts them.
            int y0 = static_cast<int>(
                std::ceil(std::clamp(lo - 0.5f, static_cast<float>(c.y0), static_cast<float>(c.y1))));
            int y1 = static_cast<int>(
                std::ceil(std::clamp(hi - 0.5f, static_cast<float>(c.y0), static_cast<float>(c.y1))));
            if (y0 < y1)
                placed.push_back({static_cast<uint32_t>(ji), piece, y0, y1,
                                  std::clamp(right - left, 0.f, static_cast<float>(dst.w))});
        });
    }
    // Bands of equal work rather than equal height: each row costs about the width its triangles
    // cover there, so the last band to finish is not the one through the crowd.
    static thread_local std::vector<float> cost;
    cost.assign(static_cast<size_t>(dst.h) + 1, 0.f);
    for (const Placed& p : placed) {
        float w = p.width * (p.piece.corners == 4 ? 0.75f : 0.5f) + kRowSetup;
        cost[static_cast<size_t>(p.y0)] += w;
        cost[static_cast<size_t>(p.y1)] -= w;
    }
    double total = 0, running = 0;
    for (int y = 0; y < dst.h; ++y) {
        running += cost[static_cast<size_t>(y)];
        cost[static_cast<size_t>(y)] = static_cast<float>(running);
        total += running;
    }
    // Bands are handed out in order, largest first: a thread that is done early takes one of the
    // small ones at the end, so the frame waits at most for a small band, while most of the work
    // goes in few bands (each band sets up again every piece it crosses).
    const int threads = bands.Count();
    static thread_local std::vector<double> ends;
    ends.clear();
    double share = 0.5, done = 0;
    while (share * kBandShrink > 1.0 / kSmallestBand) {
        for (int i = 0; i < threads; ++i) ends.push_back(done += share / threads);
        share *= kBandShrink;
    }
    const double rest = 1 - done;
    for (int i = 1; i <= threads * 2; ++i) ends.push_back(done + rest * i / (threads * 2));
    static thread_local std::vector<int> bounds;
    bounds.assign(1, 0);
    double sum = 0;
    size_t next = 0;
    for (int y = 0; y < dst.h && next + 1 < ends.size(); ++y) {
        sum += cost[static_cast<size_t>(y)];
        while (next + 1 < ends.size() && sum >= total * ends[next]) {
            if (bounds.back() != y + 1) bounds.push_back(y + 1);
            ++next;
        }
    }
    bounds.push_back(dst.h);
    // The lambda runs on the workers, whose own thread_local lists are empty: hand it these.
    const std::vector<Placed>& list = placed;
    const std::vector<int>& cuts = bounds;
    bands.Run(static_cast<int>(cuts.size()) - 1, [&](int band) {
        int y0 = cuts[static_cast<size_t>(band)], y1 = cuts[static_cast<size_t>(band) + 1];
        if (y0 >= y1) return;
        if (fill) FillRows(dst, y0, y1, *fill);
        for (const Placed& p : list) {
            if (p.y1 <= y0 || p.y0 >= y1) continue;
            const Job& j = jobs[p.job];
            Clip c = ClipFor(dst, j.clip);
            c.y0 = std::max(c.y0, y0);
            c.y1 = std::min(c.y1, y1);
            DrawPiece(dst, c, View(j.texture), j, p.piece);
        }
    });
}

}  // namespace engine::software_raster
