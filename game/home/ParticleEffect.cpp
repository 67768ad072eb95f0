/*
 * Plays a particle burst and deactivates its node two seconds later, which is how PoolController
 * recognises it as free.
 */
#include "game/home/ParticleEffect.h"

#include "engine/core/Node.h"
#include "engine/particles/ParticleEmitter.h"
#include "engine/templates/TypeRegistry.h"

using namespace engine;

PAWCARE_COMPONENT(ParticleEffect, "ParticleEffect") {
    f.Ref("particle", &ParticleEffect::particle);
}

void ParticleEffect::PlayEffect() {
    // Without an assigned emitter, one found under the node is used and remembered.
    if (!particle) particle = GetNode()->GetComponentInChildren<ParticleEmitter>();
    if (particle) particle->Play();
    CallLater(2.f, [this] { DeActiveObject(); });
}

void ParticleEffect::DeActiveObject() {
    GetNode()->SetActive(false);
}
