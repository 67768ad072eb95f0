#pragma once
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Node.h"
#include "engine/tween/Sequence.h"

namespace engine {
class BoxCollider2D;
class SkeletonAnimation;
class TrackEntry;
}  // namespace engine
class ParticleEffect;

// A bought pet's gift box in the room: it pops in and waits while the camera travels to it, wobbles
// when the covered screen is tapped, then opens by itself and hands over to whatever the purchase
// asked for.
class GiftBox : public engine::Component {
public:
    engine::Ref<engine::BoxCollider2D> boxCol2D;
    engine::Ref<engine::Node> trans;  // the box's picture, squashed when tapped
    engine::Ref<engine::SkeletonAnimation> anim;
    std::function<void()> actionFinish;
    engine::Ref<ParticleEffect> par;
    // Template setting: seconds past the opening animation's end (or past the start, when the box has no
    // such animation) after which the opening completes anyway, so the covered screen always clears.
    float openTimeout = 2.f;

    void Setup(std::function<void()> finish);
    // Plays the opening; when it ends the pet is revealed, the HUD comes back and the cover goes.
    void AutoOpent();
    // A tap on the covered screen: the box wobbles; it does not open.
    void OpentBox();
    engine::TrackEntry* PlayAnimation(int trackIndex, const std::string& animName, bool isLoop);

    bool IsOpening() const { return opening_; }

private:
    void Opened();
    engine::Sequence squash_;
    bool opening_ = false;
    bool opened_ = false;
};
