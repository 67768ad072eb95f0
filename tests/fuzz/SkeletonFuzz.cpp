// Skeleton files: whatever parses can be posed, skinned and animated.
#include "FuzzSupport.h"
#include "engine/skeleton/Animation.h"
#include "engine/skeleton/AnimationState.h"
#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/SkeletonData.h"
#include "engine/skeleton/Skin.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Quiet();
    auto parsed = engine::SkeletonData::Parse(fuzz::Text(data, size), "Skeletons/fuzz");
    if (!parsed) return 0;
    engine::Skeleton skeleton(parsed);
    // Each skin is applied in turn, and the last one stays on for the posing below.
    for (auto& skin : parsed->Skins()) skeleton.SetSkin(skin->Name());
    skeleton.SetToSetupPose();
    engine::AnimationState state(parsed);
    int track = 0;
    for (auto& animation : parsed->Animations()) {
        // Animations share three tracks and every second one loops. A fourth goes back to track 0,
        // replacing the first one there.
        state.SetAnimation(track % 3, animation.get(), track % 2 == 0);
        track++;
    }
    // Starts with a zero step, then takes growing ones up to 2.6 s in total, so poses are applied
    // at the very start as well as after large jumps.
    for (float dt : {0.f, 0.1f, 0.5f, 2.f}) {
        state.Update(dt);
        state.Apply(skeleton);
        skeleton.UpdateWorldTransform();
    }
    return 0;
}
