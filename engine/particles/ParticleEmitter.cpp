/*
 * Simulates and draws a node's particles from one fixed store, where the first count_ entries are
 * the living ones. Each Update runs Simulate, which ages and moves those, then walks the playback
 * time through the cycle and has Spawn append new ones for bursts and the steady rate. Draw turns
 * the living entries into quads for a single triangle call. Reserve must have sized the store
 * before Spawn, so Play, Emit and Simulate call it first.
 */
#include "engine/particles/ParticleEmitter.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Node.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/particles/ParticleComponents.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"

namespace engine {
namespace {

// The length one unit of a node's units covers in the world.
float UniformScale(const Affine& m) {
    // The determinant is the factor by which areas grow, so its root is the one for lengths:
    // scales 2 and 8 give 16, hence 4. The absolute value covers mirrored nodes.
    return std::sqrt(std::fabs(m.a * m.d - m.b * m.c));
}

Vec2 Rotate(Vec2 v, float degrees) {
    float r = degrees * kDeg2Rad, c = std::cos(r), s = std::sin(r);
    return {c * v.x - s * v.y, s * v.x + c * v.y};
}

uint64_t SplitMix(uint64_t& state) {
    uint64_t z = (state += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

}  // namespace

ParticleEmitter::ParticleEmitter() {
    // Referenced from here so that linking the emitter links its template registrations.
    detail::RegisterParticleComponents();
}

float ParticleEmitter::Next() {
    // Keeps the top 24 bits, which a float holds exactly, so the result runs from 0 to just under
    // 1.
    return static_cast<float>(SplitMix(rng_) >> 40) / static_cast<float>(1u << 24);
}

void ParticleEmitter::Reserve() {
    size_t want = static_cast<size_t>(std::max(maxParticles, 0));
    // Buffers change only when maxParticles does. The indices never depend on the particles, so
    // they are written here once: particle 2 owns vertices 8 to 11 and gets 8, 9, 10 and 8, 10,
    // 11.
    if (particles_.size() == want) return;
    particles_.resize(want);
    vertices_.resize(want * 4);
    indices_.resize(want * 6);
    for (size_t i = 0; i < want; ++i) {
        int b = static_cast<int>(i * 4);
        int* q = &indices_[i * 6];
        q[0] = b;
        q[1] = b + 1;
        q[2] = b + 2;
        q[3] = b;
        q[4] = b + 2;
        q[5] = b + 3;
    }
    count_ = std::min(count_, static_cast<int>(want));
}

void ParticleEmitter::Start() {
    started_ = true;
    if (playOnAwake) Play();
}

// The first enabling waits for Start, so that fields set just after creation (the seed) count.
void ParticleEmitter::OnEnable() {
    if (started_ && playOnAwake) Play();
}

void ParticleEmitter::OnDisable() {
    Stop(true);
}

void ParticleEmitter::Play() {
    Reserve();
    // Going through uint32_t keeps a negative seed from being sign-extended: -1 becomes
    // 4294967295.
    rng_ = seed != 0 ? static_cast<uint64_t>(static_cast<uint32_t>(seed)) : Random::Engine()();
    playing_ = true;
    time_ = 0;
    emitCarry_ = 0;
}

void ParticleEmitter::Stop(bool clear) {
    playing_ = false;
    if (clear) Clear();
}

void ParticleEmitter::Clear() {
    count_ = 0;
}

void ParticleEmitter::Emit(int n) {
    Reserve();
    Spawn(n);
}

void ParticleEmitter::Spawn(int n) {
    // What doesn't fit is dropped, not queued: with room for 100 and 95 alive, a burst of 10 makes
    // 5.
    n = std::min(n, static_cast<int>(particles_.size()) - count_);
    if (n <= 0) return;
    const Affine& m = GetNode()->WorldMatrix();
    bool world = simulationSpace == ParticleSpace::World;
    // World particles take the node's transform once, at birth, and don't follow it afterwards.
    // Local ones stay in node units and get the matrix when drawn.
    float scale = world ? UniformScale(m) : 1.f;
    for (int i = 0; i < n; ++i) {
        Particle& p = particles_[static_cast<size_t>(count_++)];
        // The order of the random draws from here on decides what a given seed replays; adding or
        // moving one changes seeded effects.
        Vec2 dir = Rotate({0, 1}, Between(-spreadAngle * 0.5f, spreadAngle * 0.5f));
        Vec2 at{};
        if (shapeRadius > 0) {
            // The root spreads points evenly over the disc: a quarter of its area lies within half
            // the radius, and a draw of 0.25 gives just that half.
            float r = shapeRadius * std::sqrt(Next());
            at = Rotate({r, 0}, Between(0, 360));
        }
        Vec2 velocity = dir * Between(speedMin, speedMax);
        p.position = world ? m.Apply(at) : at;
        p.velocity = world ? m.ApplyVector(velocity) : velocity;
        p.age = 0;
        // The floor keeps age / lifetime in SizeOf and ColorOf from dividing by zero.
        p.lifetime = std::max(Between(lifetimeMin, lifetimeMax), 1e-3f);
        p.size = Between(startSizeMin, startSizeMax) * scale;
        p.rotation = Between(startRotationMin, startRotationMax);
        p.rotationSpeed = Between(rotationSpeedMin, rotationSpeedMax);
    }
}

void ParticleEmitter::Simulate(float seconds) {
    if (seconds <= 0) return;
    Reserve();
    // Gravity pulls down the world's way, in the node's units.
    const Affine& m = GetNode()->WorldMatrix();
    Vec2 pull = gravity * UniformScale(m);
    // Taken back into node space, so that a turned node's particles still fall the world's way
    // once drawn.
    if (simulationSpace == ParticleSpace::Local) pull = m.Inverse().ApplyVector(pull);
    for (int i = 0; i < count_;) {
        Particle& p = particles_[static_cast<size_t>(i)];
        p.age += seconds;
        if (p.age >= p.lifetime) {
            // The last living particle fills the gap, and i stays put so that it is aged in its
            // turn. This doesn't keep the order of particles.
            p = particles_[static_cast<size_t>(--count_)];
            continue;
        }
        p.velocity += pull * seconds;
        p.position += p.velocity * seconds;
        p.rotation += p.rotationSpeed * seconds;
        ++i;
    }

    // With a duration of 0 each step would be 0 and the loop below would never use up the time.
    float cycle = std::max(duration, 0.01f);
    float left = seconds;
    while (playing_ && left > 0) {
        // A step stops at the cycle's end: at 0.9 of a 1 second cycle, 0.3 seconds run as 0.1 and
        // then 0.2 of the next. Bursts fire from the step's start up to but not including its end,
        // so none fires twice across steps.
        float step = std::min(left, cycle - time_);
        for (const ParticleBurst& b : bursts)
            if (b.time >= time_ && b.time < time_ + step) Spawn(b.count);
        emitCarry_ += std::max(rateOverTime, 0.f) * step;
        // Frame times rarely add up exactly: a sum a hair short of a whole particle still makes one.
        int n = static_cast<int>(emitCarry_ + 1e-4f);
        // May leave the carry slightly below zero, which the next steps make up, so the rate stays
        // true over time.
        emitCarry_ -= static_cast<float>(n);
        Spawn(n);
        time_ += step;
        left -= step;
        if (time_ >= cycle) {
            if (looping) {
                time_ = 0;
            } else {
                time_ = cycle;
                playing_ = false;
            }
        }
    }
}

void ParticleEmitter::Update() {
    Simulate(useUnscaledTime ? Time::unscaledDeltaTime : Time::deltaTime);
}

Vec2 ParticleEmitter::WorldPosition(const Particle& p) {
    return simulationSpace == ParticleSpace::World ? p.position : GetNode()->WorldMatrix().Apply(p.position);
}

float ParticleEmitter::SizeOf(const Particle& p) const {
    return p.size * Lerp(sizeOverLifeStart, sizeOverLifeEnd, Clamp01(p.age / p.lifetime));
}

Color ParticleEmitter::ColorOf(const Particle& p) const {
    return Color::Lerp(colorStart, colorEnd, Clamp01(p.age / p.lifetime));
}

void ParticleEmitter::Draw(const DrawContext& ctx) {
    if (count_ == 0 || ctx.alpha <= 0) return;
    Affine toScreen = simulationSpace == ParticleSpace::Local ? ctx.worldToScreen * GetNode()->WorldMatrix()
                                                              : ctx.worldToScreen;
    float pixelsPerUnit = UniformScale(toScreen);

    const Texture* texture = nullptr;
    float aspect = 1;
    if (sprite) {
        // A sprite that isn't ready draws nothing; the flat squares are for emitters with no
        // sprite set.
        if (!sprite->Valid()) return;
        Vec2 native = sprite->NativeSize();
        aspect = native.x > 0 ? native.y / native.x : 1;
        float largest = 0;
        for (int i = 0; i < count_; ++i)
            largest = std::max(largest, SizeOf(particles_[static_cast<size_t>(i)]));
        // One texture serves all particles, so it is asked for at the scale of the largest: 0.5
        // units at 100 pixels each is 50 pixels, which over a native width of 25 gives 2.
        texture = sprite->TextureFor(largest * pixelsPerUnit / std::max(native.x, 1e-3f));
        if (!texture) return;
    }

    static constexpr Vec2 kCorners[4] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
    static constexpr Vec2 kUvs[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};  // texture rows run top down
    for (int i = 0; i < count_; ++i) {
        const Particle& p = particles_[static_cast<size_t>(i)];
        float s = SizeOf(p);
        Color32 color = Color32::From(ColorOf(p), ctx.alpha);
        float r = p.rotation * kDeg2Rad, c = std::cos(r), sn = std::sin(r);
        Vertex* v = &vertices_[static_cast<size_t>(i) * 4];
        for (int k = 0; k < 4; ++k) {
            // Size is the width, and aspect gives the height. The corner is turned about the
            // particle's centre before being moved to its position.
            Vec2 q{kCorners[k].x * s, kCorners[k].y * s * aspect};
            Vec2 local{c * q.x - sn * q.y + p.position.x, sn * q.x + c * q.y + p.position.y};
            v[k] = {toScreen.Apply(local), color, kUvs[k]};
        }
    }
    // Passes just the living part of the buffers: 3 particles make 12 vertices and 18 indices.
    Renderer::DrawTriangles(texture,
                            std::span<const Vertex>(vertices_.data(), static_cast<size_t>(count_) * 4),
                            std::span<const int>(indices_.data(), static_cast<size_t>(count_) * 6));
}

}  // namespace engine
