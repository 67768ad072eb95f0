#pragma once
#include <cstdint>
#include <memory>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/templates/Templates.h"
#include "game/foundation/Singleton.h"

namespace engine {
class Camera;
class Node;
class Texture;
}  // namespace engine
class Item;

// The single-finger drag of activity items: the first finger picks the item under it on the "Item"
// layer, drags it, and may leave marks behind it while drawing is on.
class GameControl : public Singleton<GameControl> {
public:
    engine::Ref<engine::Camera> EraseCam;
    std::shared_ptr<engine::Texture> eraseTexture;
    engine::Ref<engine::Node> tool;
    engine::Ref<engine::Node> ToolLineParent;
    engine::Prefab ToolBlueprints;
    bool haveObjectSelected = false;
    uint32_t itemMask = 0;
    engine::Ref<Item> ItemSelected;
    engine::Vec3 offset;
    bool isDrawing = false;
    engine::Vec3 posBefore;

    void Update() override;
    void ClearToolBlueprints();

protected:
    void OnCreated() override;

private:
    engine::Vec2 WorldPoint(engine::Vec2 screen) const;
};
