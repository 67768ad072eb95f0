/*
 * Makes the particle emitter usable from templates by tying field names to its members and
 * teaching the codec to read and write a burst. Registration runs during static initialisation and
 * is asked for again by each emitter's constructor, so a flag lets the first call do the work. The
 * strings are what templates spell: changing one breaks the templates that use it, while a member
 * can be renamed freely.
 */
#include "engine/particles/ParticleComponents.h"

#include "engine/particles/ParticleEmitter.h"
#include "engine/templates/TypeRegistry.h"

namespace engine {

// A burst is written {"time": 0.5, "count": 10}.
template <>
struct FieldCodec<ParticleBurst> {
    static bool Read(const Json& j, ParticleBurst& v, FieldContext& ctx) {
        if (!j.is_object() || !j.contains("count")) {
            ctx.Error("a burst {\"time\": seconds, \"count\": particles}", detail::Describe(j));
            return false;
        }
        // Filled aside and copied at the end, so a failed read leaves v as it was. A missing
        // "time" keeps the default 0, the start of the cycle; "count" is required.
        ParticleBurst b;
        if (j.contains("time") && !FieldCodec<float>::Read(j["time"], b.time, ctx)) return false;
        if (!FieldCodec<int>::Read(j["count"], b.count, ctx)) return false;
        v = b;
        return true;
    }
    static Json Write(const ParticleBurst& v, const WriteContext&) {
        return Json{{"time", v.time}, {"count", v.count}};
    }
};

namespace detail {

void RegisterParticleComponents() {
    // Constant-initialised, so it is valid even when the call comes from another static's
    // initialiser.
    static bool done = false;
    if (done) return;
    done = true;
    EnumNames<ParticleSpace>::Register({{"Local", ParticleSpace::Local}, {"World", ParticleSpace::World}});
    TypeRegistry::Register<ParticleEmitter>("ParticleEmitter", [](TypeBuilder<ParticleEmitter>& f) {
        f.Base<Drawable>();
        f.Field("duration", &ParticleEmitter::duration);
        f.Field("looping", &ParticleEmitter::looping);
        f.Field("playOnAwake", &ParticleEmitter::playOnAwake);
        f.Field("useUnscaledTime", &ParticleEmitter::useUnscaledTime);
        f.Field("simulationSpace", &ParticleEmitter::simulationSpace);
        f.Field("maxParticles", &ParticleEmitter::maxParticles);
        f.Field("seed", &ParticleEmitter::seed);
        f.Field("rateOverTime", &ParticleEmitter::rateOverTime);
        // A list, each entry of which is a ParticleBurst. The codec above must stay ahead of this
        // use, as a specialisation has to be declared before it is first needed.
        f.Array("bursts", &ParticleEmitter::bursts);
        f.Field("lifetimeMin", &ParticleEmitter::lifetimeMin);
        f.Field("lifetimeMax", &ParticleEmitter::lifetimeMax);
        f.Field("speedMin", &ParticleEmitter::speedMin);
        f.Field("speedMax", &ParticleEmitter::speedMax);
        f.Field("spreadAngle", &ParticleEmitter::spreadAngle);
        f.Field("shapeRadius", &ParticleEmitter::shapeRadius);
        f.Field("gravity", &ParticleEmitter::gravity);
        f.Field("startSizeMin", &ParticleEmitter::startSizeMin);
        f.Field("startSizeMax", &ParticleEmitter::startSizeMax);
        f.Field("sizeOverLifeStart", &ParticleEmitter::sizeOverLifeStart);
        f.Field("sizeOverLifeEnd", &ParticleEmitter::sizeOverLifeEnd);
        f.Field("startRotationMin", &ParticleEmitter::startRotationMin);
        f.Field("startRotationMax", &ParticleEmitter::startRotationMax);
        f.Field("rotationSpeedMin", &ParticleEmitter::rotationSpeedMin);
        f.Field("rotationSpeedMax", &ParticleEmitter::rotationSpeedMax);
        f.Field("colorStart", &ParticleEmitter::colorStart);
        f.Field("colorEnd", &ParticleEmitter::colorEnd);
        f.Field("sprite", &ParticleEmitter::sprite);
    });
}

namespace {
// The comma runs the registration and then yields true, giving the constant a value to hold.
[[maybe_unused]] const bool g_registered = (RegisterParticleComponents(), true);
}

}  // namespace detail
}  // namespace engine
