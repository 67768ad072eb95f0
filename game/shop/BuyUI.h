#pragma once
#include <string>

#include "engine/core/Node.h"
#include "engine/core/Routine.h"
#include "game/foundation/FurnitureClass.h"
#include "game/screens/BaseUIMenu.h"

namespace engine {
class Image;
class ParticleEmitter;
class SkeletonGraphic;
class TrackEntry;
}  // namespace engine

// The reveal of a bought piece: a box opens with a burst and a glow, shows the piece's picture, and
// after a moment the camera travels to the piece's place in the room, where it pops in.
class BuyUI : public API::UI::BaseUIMenu {
public:
    engine::Ref<engine::Image> Panel;  // the dimming
    engine::Ref<engine::SkeletonGraphic> animbox;
    engine::Ref<engine::Node> ItemParent;
    engine::Ref<engine::ParticleEmitter> particle;
    engine::Ref<engine::ParticleEmitter> particle2;
    engine::Ref<engine::Node> glow;
    FurnitureClass furClass;
    // Template setting: seconds past the box's opening (or its start, when the box has no opening)
    // after which the reveal goes on anyway.
    float openTimeout = 2.f;

    // Parameter: the FurnitureClass bought.
    void Init(const API::UI::InitParams& initParams) override;
    engine::TrackEntry* PlayAnimation(int trackIndex, const std::string& animName, bool isLoop);

private:
    void Opened();
    engine::Routine WaitClose();
    engine::Ref<engine::Node> picture_;
    int reveal_ = 0;  // which opening the box's callbacks belong to
    bool opened_ = false;
};
