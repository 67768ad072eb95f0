#pragma once
#include <cstdint>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "game/home/Item.h"

namespace engine {
class Node;
}
class TargetItem;

// The hand of a hold-over-the-star step: while held, the target under its fingertip is selected.
class Hand : public Item {
public:
    uint32_t targetHandMask = 0;
    engine::Ref<engine::Node> PosRayCast;  // the fingertip, the point that looks for targets
    engine::Ref<TargetItem> targetHand;

    void Init() override;
    void SelectedUpdate() override;

private:
    engine::Vec3 home_;
    bool homeSet_ = false;
};
