#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Drawable.h"

// Fields for templates: duration, looping, playOnAwake, useUnscaledTime, simulationSpace (Local,
// World), maxParticles, seed, rateOverTime, bursts ([{"time": 0, "count": 10}]), lifetimeMin,
// lifetimeMax, speedMin, speedMax, spreadAngle, shapeRadius, gravity, startSizeMin, startSizeMax,
// sizeOverLifeStart, sizeOverLifeEnd, startRotationMin, startRotationMax, rotationSpeedMin,
// rotationSpeedMax, colorStart, colorEnd, sprite, sortingLayer, orderInLayer.
namespace engine {

class Sprite;

enum class ParticleSpace { Local = 0, World = 1 };

struct ParticleBurst {
    float time = 0;  // seconds into each cycle
    int count = 0;
    bool operator==(const ParticleBurst&) const = default;
};

struct Particle {
    Vec2 position;  // in the simulation space
    Vec2 velocity;
    float age = 0;
    float lifetime = 1;
    float size = 1;
    float rotation = 0;  // degrees
    float rotationSpeed = 0;
};

// Emits sprite particles from its node, drawn with the world (by sorting layer and order) or, under
// a canvas, in hierarchy order with the UI. Every length, speed and size is in the node's own units
// (world units in the room, canvas units on a canvas): the node's scale scales the effect.
//
// Particles leave along the node's up (+y) direction, turned by its rotation, within spreadAngle
// degrees (360: every way), from a point or from a disc of shapeRadius. Each emitter draws from its
// own random stream, seeded from engine::Random when it starts playing (or from `seed` when set), so
// a seeded run replays the same particles. The particle store is sized by maxParticles up front:
// playing allocates nothing per frame.
//
// Disabling the emitter (or hiding its node) stops it and drops its particles; with playOnAwake it
// plays afresh each time it is enabled again, so a pooled effect never shows the last use's leftovers.
class ParticleEmitter : public Drawable {
public:
    ParticleEmitter();

    float duration = 1;  // seconds of one cycle
    bool looping = true;
    bool playOnAwake = true;
    bool useUnscaledTime = false;
    ParticleSpace simulationSpace = ParticleSpace::Local;
    int maxParticles = 100;
    int seed = 0;  // 0: drawn from engine::Random at each Play

    float rateOverTime = 10;  // particles per second
    std::vector<ParticleBurst> bursts;
    float lifetimeMin = 1, lifetimeMax = 1;
    float speedMin = 1, speedMax = 1;
    float spreadAngle = 30;
    float shapeRadius = 0;
    Vec2 gravity{0, 0};
    float startSizeMin = 0.2f, startSizeMax = 0.2f;
    float sizeOverLifeStart = 1, sizeOverLifeEnd = 1;  // multipliers of the start size
    float startRotationMin = 0, startRotationMax = 0;
    float rotationSpeedMin = 0, rotationSpeedMax = 0;
    Color colorStart{1, 1, 1, 1};
    Color colorEnd{1, 1, 1, 1};
    std::shared_ptr<Sprite> sprite;  // none: flat squares of the colour

    // Starts (or restarts) a cycle; particles alive stay.
    void Play();
    // Stops emitting; the particles alive live out their lives unless `clear`.
    void Stop(bool clear = false);
    void Clear();
    // Emits n particles now, playing or not.
    void Emit(int n);
    // Advances the effect by `seconds`; Update calls it with the frame's time.
    void Simulate(float seconds);

    bool IsPlaying() const { return playing_; }
    // Playing, or particles still alive.
    bool IsAlive() const { return playing_ || count_ > 0; }
    float PlaybackTime() const { return time_; }
    int ParticleCount() const { return count_; }
    std::span<const Particle> Particles() const { return {particles_.data(), static_cast<size_t>(count_)}; }
    // A particle's world position, size and colour as drawn.
    Vec2 WorldPosition(const Particle& p);
    float SizeOf(const Particle& p) const;
    Color ColorOf(const Particle& p) const;

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void Draw(const DrawContext& ctx) override;

private:
    void Reserve();
    void Spawn(int n);
    float Next();  // 0..1
    float Between(float a, float b) { return a + (b - a) * Next(); }

    std::vector<Particle> particles_;
    std::vector<Vertex> vertices_;
    std::vector<int> indices_;
    int count_ = 0;
    bool playing_ = false;
    bool started_ = false;
    float time_ = 0;
    float emitCarry_ = 0;
    uint64_t rng_ = 0;
};

}  // namespace engine
