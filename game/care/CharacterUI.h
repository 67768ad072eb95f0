#pragma once
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/foundation/PetSkinSave.h"

namespace engine {
class SkeletonGraphic;
class TrackEntry;
}  // namespace engine

// The pet's skeleton on a screen: a care figure, the result popup, the snack lesson.
class CharacterUI : public engine::Component {
public:
    engine::Ref<engine::SkeletonGraphic> CharAnim;
    PetSkinSave petSkinSave;

    void Awake() override;

    // Wears "character-base" = "pad/" + skinPad + "skin/" + skinName. A part the skeleton lacks is
    // replaced by the pet kind's default (logged), so a pet never shows half-dressed.
    void SetUpSkin(const PetSkinSave& skinPet);
    // Null without a skeleton; an inert entry (Valid() false) when the animation is missing.
    engine::TrackEntry* PlayAnimation(int trackIndex, const std::string& animName, bool IsLoop);
    // A blink on track 1, then the open eyes again.
    void BlinkEye();
    // Plays animName once on the track and calls `then` when it completes. Without that animation the
    // error is logged and `then` runs at once, so a step waiting on it never locks.
    void PlayThen(int trackIndex, const std::string& animName, std::function<void()> then);
    // Seconds the animation lasts; 0 when the skeleton lacks it.
    float Duration(const std::string& animName) const;
};
