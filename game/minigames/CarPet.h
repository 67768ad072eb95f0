#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Node;
class SkeletonGraphic;
class TrackEntry;
}  // namespace engine
class GameDriveUI;
class ObjectOnRoad;

// The drive game's car with the pet seated in it: lane changes, the crash and the repair, and what
// happens when it meets a thing on the road.
class CarPet : public engine::Component {
public:
    engine::Ref<GameDriveUI> gameDriveUI;
    engine::Ref<engine::SkeletonGraphic> anim;
    float timeChangeLane = 0.5f;
    float halfWidth = 120;  // canvas units from the car's centre to its bumpers
    engine::Ref<engine::Node> obstacleHit;
    bool isCrashed = false;

    void InitSetup(GameDriveUI* gamedriveUI);
    void CarUp();
    void CarDown();
    void BrokenCar();
    void ReviveCar();
    engine::TrackEntry* PlayAnimation(int trackIndex, const std::string& animName, bool IsLoop);
    void SetupSkinPet();
    // The trigger contact with a thing on the road.
    void OnContact(ObjectOnRoad* object);
};
