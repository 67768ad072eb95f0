/*
 * Declares the room's shared pools, each a template paired with the list of its copies.
 */
#pragma once
#include <vector>

#include "engine/core/Object.h"
#include "engine/templates/Templates.h"
#include "game/foundation/Singleton.h"

class ParticleEffect;
class SpeakingBox;
class TouchPoint;
class TrashItem;

// Reusable small objects of the room. An object is free exactly when its node is inactive; pools only
// grow.
class PoolController : public Singleton<PoolController> {
public:
    engine::Prefab particleEffectBlueprints;
    // Holds free and taken objects alike; only the active state of their nodes tells them apart.
    std::vector<engine::Ref<ParticleEffect>> listParticleEffect;
    engine::Prefab starEffectBlueprints;
    std::vector<engine::Ref<ParticleEffect>> listStarEffect;
    engine::Prefab trashBlueprints;
    std::vector<engine::Ref<TrashItem>> listTrash;
    engine::Prefab touchPointBlueprints;
    std::vector<engine::Ref<TouchPoint>> listTouchPoint;
    engine::Prefab speakingBoxBlueprints;
    std::vector<engine::Ref<SpeakingBox>> listSpeakingBox;

    void Start() override;

    ParticleEffect* GetParticleEffect();
    ParticleEffect* GetStarEffect();
    TrashItem* GetTrashItem();
    TouchPoint* GetTouchPoint();
    // Comes back inactive, unlike the objects of the other getters; the caller activates it.
    SpeakingBox* GetSpeakingBox();
    // Frees all touch points at once, since an inactive one can be taken again.
    void DisableAllTouch();

private:
    void Fill();
    // Set as the first fill begins, so the starting copies are made only once.
    bool filled_ = false;
};
