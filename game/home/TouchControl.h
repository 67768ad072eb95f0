#pragma once
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "game/foundation/Singleton.h"
#include "game/home/TouchLocation.h"

namespace engine {
class Node;
struct Touch;
}  // namespace engine

// Every finger in the room: each gets a touch point that decides what it touches; a finger on the
// floor pans the room between its ends.
class TouchControl : public Singleton<TouchControl> {
public:
    // Physics layers of the room.
    static constexpr int kInteractiveLayer = 6;
    static constexpr int kItemLayer = 7;
    static constexpr int kTargetItemLayer = 8;  // what an activity's items act on
    static constexpr int kPetSensorLayer = 12;
    // How near the camera may come to either end of the room.
    static constexpr float kEndMargin = 6;

    std::vector<TouchLocation> touches;
    bool isPanning = false;
    int touchPanning = -1;
    engine::Vec3 touchStart;
    float groundZ = 0;
    bool isPanningEnable = false;
    engine::Ref<engine::Node> limitLeft;
    engine::Ref<engine::Node> limitRight;
    float SpeedCam = 1;
    engine::Ref<engine::Node> ground;

    void Update() override;
    void SetNewPosGround(float MaxY);
    // Keeps a camera x within the room's ends; true when it had to be moved.
    bool ClampCamera(engine::Vec3& cam) const;

    // Names the room's layers and decides which of them meet.
    static void SetupLayers();

protected:
    void OnCreated() override;

private:
    TouchPoint* createObject(const engine::Touch& touch);
    bool CheckOverUI(const engine::Touch& touch) const;
    engine::Vec2 getTouchPosition(engine::Vec2 screen) const;
    engine::Vec3 GetWorldPosition(float z, engine::Vec3 screenPos) const;
    TouchLocation* FindEntry(int id);
};
