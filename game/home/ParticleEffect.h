#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class ParticleEmitter;
}

// A one-shot particle burst that returns itself to its pool.
class ParticleEffect : public engine::Component {
public:
    engine::Ref<engine::ParticleEmitter> particle;

    void PlayEffect();

private:
    void DeActiveObject();
};
