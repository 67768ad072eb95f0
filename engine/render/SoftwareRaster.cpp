#include "engine/render/SoftwareRaster.h"

#include <SDL.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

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
    float x0, y0, slope;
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

// One row of a triangle: `n` pixels from `out`, texel coordinates in 16.16 fixed point, every
// sample inside the picture. Everything it reads is local, so the loop stays in registers.
template <bool kModulate>
void Span(uint32_t* out, int n, const uint32_t* texels, ptrdiff_t pitch, int32_t u, int32_t t, int32_t du,
          int32_t dt, Color32 mod) {
    if (dt == 0) {
        // An upright part: one row of the picture.
        const uint32_t* row = texels + (t >> 16) * pitch;
        for (int i = 0; i < n; ++i, u += du) {
            uint32_t s = row[u >> 16];
            uint32_t sa = s >> 24;
            if (!kModulate && sa == 255)
                out[i] = s;
            else if (sa != 0)
                out[i] = Blend(s, out[i], mod, kModulate);
        }
        return;
    }
    int i = 0;
    if (!kModulate)
        for (; i + 4 <= n; i += 4) {
            uint32_t a = texels[(t >> 16) * pitch + (u >> 16)];
            uint32_t b = texels[((t + dt) >> 16) * pitch + ((u + du) >> 16)];
            uint32_t c = texels[((t + 2 * dt) >> 16) * pitch + ((u + 2 * du) >> 16)];
            uint32_t d = texels[((t + 3 * dt) >> 16) * pitch + ((u + 3 * du) >> 16)];
            u += 4 * du;
            t += 4 * dt;
            if ((a & b & c & d) >= 0xff000000u) {
                out[i] = a;
                out[i + 1] = b;
                out[i + 2] = c;
                out[i + 3] = d;
                continue;
            }
            if ((a | b | c | d) < 0x01000000u) continue;
            uint32_t q[4] = {a, b, c, d};
            for (int k = 0; k < 4; ++k) {
                uint32_t sa = q[k] >> 24;
                if (sa == 255)
                    out[i + k] = q[k];
                else if (sa)
                    out[i + k] = Blend(q[k], out[i + k], mod, false);
            }
        }
    for (; i < n; ++i, u += du, t += dt) {
        uint32_t s = texels[(t >> 16) * pitch + (u >> 16)];
        uint32_t sa = s >> 24;
        if (!kModulate && sa == 255)
            out[i] = s;
        else if (sa != 0)
            out[i] = Blend(s, out[i], mod, kModulate);
    }
}

struct Clip {
    int x0, y0, x1, y1;
};

void Triangle(const Surface& dst, const Clip& clip, const Surface& tex, const Vertex& v0, const Vertex& v1,
              const Vertex& v2) {
    Vec2 p0 = v0.position, p1 = v1.position, p2 = v2.position;
    if (!std::isfinite(p0.x + p0.y + p1.x + p1.y + p2.x + p2.y)) return;
    Vec2 a = p0, b = p1, c = p2;
    if (b.y < a.y) std::swap(a, b);
    if (c.y < b.y) std::swap(b, c);
    if (b.y < a.y) std::swap(a, b);
    // Rows whose centre lies in [a.y, c.y); the float clamp keeps far-off vertices from overflowing.
    auto rowOf = [&](float y) {
        return static_cast<int>(
            std::ceil(std::clamp(y - 0.5f, static_cast<float>(clip.y0), static_cast<float>(clip.y1))));
    };
    int yStart = rowOf(a.y), yEnd = rowOf(c.y);
    if (yStart >= yEnd) return;
    float det = (p1.x - p0.x) * (p2.y - p0.y) - (p2.x - p0.x) * (p1.y - p0.y);
    if (!std::isfinite(det) || std::fabs(det) < 1e-6f) return;
    // The texel coordinates as an affine function of the target pixel.
    float tw = static_cast<float>(tex.w), th = static_cast<float>(tex.h);
    float u0 = v0.uv.x * tw, u1 = v1.uv.x * tw, u2 = v2.uv.x * tw;
    float t0 = v0.uv.y * th, t1 = v1.uv.y * th, t2 = v2.uv.y * th;
    float dudx = ((u1 - u0) * (p2.y - p0.y) - (u2 - u0) * (p1.y - p0.y)) / det;
    float dudy = ((u2 - u0) * (p1.x - p0.x) - (u1 - u0) * (p2.x - p0.x)) / det;
    float dtdx = ((t1 - t0) * (p2.y - p0.y) - (t2 - t0) * (p1.y - p0.y)) / det;
    float dtdy = ((t2 - t0) * (p1.x - p0.x) - (t1 - t0) * (p2.x - p0.x)) / det;
    if (!std::isfinite(dudx) || !std::isfinite(dudy) || !std::isfinite(dtdx) || !std::isfinite(dtdy)) return;
    const Color32 mod = v0.color;
    const bool modulate = !(mod == Color32{255, 255, 255, 255});
    const float maxU = tw - 0.5f, maxT = th - 0.5f;
    // Texel steps in 16.16 fixed point; a sliver that steps further than this shows nothing anyway.
    if (std::fabs(dudx) > 16384.f || std::fabs(dtdx) > 16384.f) return;
    const int32_t duf = static_cast<int32_t>(std::lround(dudx * 65536.f));
    const int32_t dtf = static_cast<int32_t>(std::lround(dtdx * 65536.f));
    const int64_t maxUf = static_cast<int64_t>(tex.w) << 16, maxTf = static_cast<int64_t>(tex.h) << 16;
    const float cx0 = static_cast<float>(clip.x0), cx1 = static_cast<float>(clip.x1);
    const Edge ac(a, c), ab(a, b), bc(b, c);
    for (int y = yStart; y < yEnd; ++y) {
        float py = static_cast<float>(y) + 0.5f;
        float xl = ac.At(py);
        float xr = py < b.y ? ab.At(py) : bc.At(py);
        if (xr < xl) std::swap(xl, xr);
        int x0 = static_cast<int>(std::ceil(std::clamp(xl - 0.5f, cx0, cx1)));
        int x1 = static_cast<int>(std::ceil(std::clamp(xr - 0.5f, cx0, cx1)));
        if (x0 >= x1) continue;
        float px = static_cast<float>(x0) + 0.5f;
        float u = u0 + dudx * (px - p0.x) + dudy * (py - p0.y);
        float t = t0 + dtdx * (px - p0.x) + dtdy * (py - p0.y);
        uint32_t* out = dst.pixels + static_cast<ptrdiff_t>(y) * dst.pitch + x0;
        // Fixed-point samples from the row's first pixel on, with the triangle's own steps; while
        // both ends are inside the picture, so is every sample between them. (The clamp only keeps
        // the conversion in range: a clamped start is outside the picture and fails the test.)
        int32_t uf = static_cast<int32_t>(std::clamp(u, -1.f, tw + 1.f) * 65536.f);
        int32_t tf = static_cast<int32_t>(std::clamp(t, -1.f, th + 1.f) * 65536.f);
        int64_t steps = x1 - x0 - 1;
        int64_t ue = uf + steps * duf, te = tf + steps * dtf;
        if (std::min<int64_t>(uf, ue) >= 0 && std::max<int64_t>(uf, ue) < maxUf &&
            std::min<int64_t>(tf, te) >= 0 && std::max<int64_t>(tf, te) < maxTf) {
            if (modulate)
                Span<true>(out, x1 - x0, tex.pixels, tex.pitch, uf, tf, duf, dtf, mod);
            else
                Span<false>(out, x1 - x0, tex.pixels, tex.pitch, uf, tf, duf, dtf, mod);
        } else {
            // Rounding put an end a hair outside the picture: clamp every sample.
            for (int x = x0; x < x1; ++x, ++out, u += dudx, t += dtdx) {
                int tx = static_cast<int>(std::min(std::max(u, 0.f), maxU));
                int ty = static_cast<int>(std::min(std::max(t, 0.f), maxT));
                uint32_t sv = tex.pixels[static_cast<ptrdiff_t>(ty) * tex.pitch + tx];
                if (sv >> 24) *out = Blend(sv, *out, mod, modulate);
            }
        }
    }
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

void DrawClipped(const Surface& dst, Clip c, const Job& job) {
    if (c.x0 >= c.x1 || c.y0 >= c.y1) return;
    Surface tex = View(job.texture);
    const auto& v = job.vertices;
    const auto& idx = job.indices;
    for (size_t i = 0; i + 2 < idx.size(); i += 3)
        Triangle(dst, c, tex, v[static_cast<size_t>(idx[i])], v[static_cast<size_t>(idx[i + 1])],
                 v[static_cast<size_t>(idx[i + 2])]);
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

// Below this many triangles a frame is drawn on the calling thread alone.
constexpr size_t kBandedTriangles = 64;

}  // namespace

void DrawTriangles(SDL_Surface* target, const SDL_Rect* clip, const SDL_Surface* texture,
                   std::span<const Vertex> vertices, std::span<const int> indices) {
    Surface dst = View(target);
    DrawClipped(dst, ClipFor(dst, clip), {texture, clip, vertices, indices});
}

namespace {

// One triangle of a frame's jobs with the rows it may touch, worked out once so that each band only
// sets up the triangles that reach into it.
struct Placed {
    uint32_t job;
    uint32_t first;  // index of its first index in the job
    int y0, y1;      // rows [y0, y1) inside its clip
};

}  // namespace

void DrawAll(SDL_Surface* target, std::span<const Job> jobs) {
    Surface dst = View(target);
    size_t triangles = 0;
    for (const Job& j : jobs) triangles += j.indices.size() / 3;
    Bands& bands = Bands::Get();
    if (triangles < kBandedTriangles) {
        for (const Job& j : jobs) DrawClipped(dst, ClipFor(dst, j.clip), j);
        return;
    }
    static thread_local std::vector<Placed> placed;
    placed.clear();
    for (size_t ji = 0; ji < jobs.size(); ++ji) {
        const Job& j = jobs[ji];
        Clip c = ClipFor(dst, j.clip);
        if (c.x0 >= c.x1 || c.y0 >= c.y1) continue;
        for (size_t i = 0; i + 2 < j.indices.size(); i += 3) {
            float a = j.vertices[static_cast<size_t>(j.indices[i])].position.y;
            float b = j.vertices[static_cast<size_t>(j.indices[i + 1])].position.y;
            float d = j.vertices[static_cast<size_t>(j.indices[i + 2])].position.y;
            float lo = std::min({a, b, d}), hi = std::max({a, b, d});
            if (!(lo == lo) || !(hi == hi)) continue;  // NaN: Triangle skips it too
            // Rows whose centre lies in [lo, hi), as Triangle counts them.
            int y0 = static_cast<int>(
                std::ceil(std::clamp(lo - 0.5f, static_cast<float>(c.y0), static_cast<float>(c.y1))));
            int y1 = static_cast<int>(
                std::ceil(std::clamp(hi - 0.5f, static_cast<float>(c.y0), static_cast<float>(c.y1))));
            if (y0 < y1) placed.push_back({static_cast<uint32_t>(ji), static_cast<uint32_t>(i), y0, y1});
        }
    }
    // Bands of equal work rather than equal height: each row costs about the width its triangles
    // cover there, so the last band to finish is not the one through the crowd.
    static thread_local std::vector<float> cost;
    cost.assign(static_cast<size_t>(dst.h) + 1, 0.f);
    for (const Placed& p : placed) {
        const Job& j = jobs[p.job];
        float x0 = 1e30f, x1 = -1e30f;
        for (int k = 0; k < 3; ++k) {
            float x =
                j.vertices[static_cast<size_t>(j.indices[p.first + static_cast<uint32_t>(k)])].position.x;
            x0 = std::min(x0, x);
            x1 = std::max(x1, x);
        }
        float w = std::clamp(x1 - x0, 0.f, static_cast<float>(dst.w)) * 0.5f + kRowSetup;
        cost[static_cast<size_t>(p.y0)] += w;
        cost[static_cast<size_t>(p.y1)] -= w;
    }
    double total = 0, running = 0;
    for (int y = 0; y < dst.h; ++y) {
        running += cost[static_cast<size_t>(y)];
        cost[static_cast<size_t>(y)] = static_cast<float>(running);
        total += running;
    }
    const int count = bands.Count() * 4;
    static thread_local std::vector<int> bounds;
    bounds.assign(1, 0);
    double share = total / count, sum = 0;
    for (int y = 0; y < dst.h && static_cast<int>(bounds.size()) < count; ++y) {
        sum += cost[static_cast<size_t>(y)];
        if (sum >= share * static_cast<double>(bounds.size())) bounds.push_back(y + 1);
    }
    bounds.push_back(dst.h);
    // The lambda runs on the workers, whose own thread_local lists are empty: hand it these.
    const std::vector<Placed>& list = placed;
    const std::vector<int>& cuts = bounds;
    bands.Run(static_cast<int>(cuts.size()) - 1, [&](int band) {
        int y0 = cuts[static_cast<size_t>(band)], y1 = cuts[static_cast<size_t>(band) + 1];
        if (y0 >= y1) return;
        for (const Placed& p : list) {
            if (p.y1 <= y0 || p.y0 >= y1) continue;
            const Job& j = jobs[p.job];
            Clip c = ClipFor(dst, j.clip);
            c.y0 = std::max(c.y0, y0);
            c.y1 = std::min(c.y1, y1);
            Surface tex = View(j.texture);
            Triangle(dst, c, tex, j.vertices[static_cast<size_t>(j.indices[p.first])],
                     j.vertices[static_cast<size_t>(j.indices[p.first + 1])],
                     j.vertices[static_cast<size_t>(j.indices[p.first + 2])]);
        }
    });
}

}  // namespace engine::software_raster
