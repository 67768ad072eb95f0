#pragma once
#include "engine/core/Object.h"
#include "game/care/InteractiveObjectUI.h"

namespace engine {
class Node;
}  // namespace engine

// The shower head: only its nozzle counts, so the head may overlap the pet without rinsing it. The
// water sprays from the moment the nozzle reaches the pet until the shower is done.
class ShowerToolUI : public InteractiveObjectUI {
public:
    engine::Ref<engine::Node> RaycastObject;  // the nozzle: the point that must reach the pet
    engine::Ref<engine::Node> particleWater;  // the spray, shown while rinsing

    void Init() override;
    // Stops the water, fades the shower out, then brings the towel.
    void Complete() override;

protected:
    engine::Vec3 HitPoint() const override;
    void PlayOn(TargetTool* figure) override;
};
