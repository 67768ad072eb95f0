#pragma once
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Rect.h"
#include "engine/render/Renderer.h"
#include "engine/skeleton/AnimationState.h"
#include "engine/skeleton/Skeleton.h"

namespace engine {

// What the room's SkeletonAnimation and the canvas's SkeletonGraphic share: one skeleton, one
// animation state, the template settings and the calls game code makes on a skeleton. Code that
// works on either kind of view takes a SkeletonView&.
class SkeletonView {
public:
    virtual ~SkeletonView() = default;

    // Template settings. skeletonData is set through SetSkeletonData.
    std::string initialSkin;    // worn when the data is set (empty: the default skin only)
    std::string animationName;  // played on track 0 when the data is set (empty: none)
    bool loop = true;           // whether animationName loops
    float timeScale = 1;        // on top of the state's own time scale
    bool useRealTime = false;   // advance with real time instead of the game clock
    bool flipX = false;         // mirror about the skeleton's origin

    // Loads (cached) and shows a skeleton by asset path ("Skeletons/pet"); a fresh pose, the initial
    // skin and animation. False (logged by the loader) when the data cannot be had.
    bool SetSkeletonData(std::string_view path);
    void SetSkeletonData(std::shared_ptr<const SkeletonData> data);
    const std::string& SkeletonDataPath() const { return dataPath_; }
    bool HasSkeleton() const { return skeleton_.has_value(); }
    // Null until a skeleton is set.
    Skeleton* GetSkeleton() { return skeleton_ ? &*skeleton_ : nullptr; }
    AnimationState* GetAnimationState() { return state_ ? &*state_ : nullptr; }
    const SkeletonData* Data() const { return data_.get(); }

    // Wears a skin of the data; a missing one is logged with the file and changes nothing.
    bool SetSkin(std::string_view name);
    // Builds a new skin `name` from the data's skins `parts`, in order (later parts win for the same
    // slot and attachment), and wears it. Missing parts are logged and skipped; when none is found the
    // skeleton keeps what it wore.
    bool SetCombinedSkin(std::string name, std::initializer_list<std::string_view> parts);
    bool SetCombinedSkin(std::string name, const std::vector<std::string>& parts);
    void SetToSetupPose();
    void SetSlotsToSetupPose();

    // As AnimationState's; without a skeleton they log and return an inert entry.
    TrackEntry* SetAnimation(int track, std::string_view name, bool loop);
    TrackEntry* AddAnimation(int track, std::string_view name, bool loop, float delay);
    void ClearTrack(int track);
    const Animation* FindAnimation(std::string_view name) const;

    // Advances by `seconds` (times timeScale), poses the skeleton and updates its world transforms,
    // as a frame does. For tools and tests; components do this themselves.
    void Advance(float seconds);
    // Poses the skeleton from the animation state and updates the world transforms.
    void UpdatePose();

    // Axis-aligned bounds of the pictures shown, in skeleton space (empty when nothing shows).
    Rect SkeletonBounds() const;

protected:
    // Component hooks of the concrete views.
    void TickView();
    // Draws every slot's picture, `toScreen` mapping skeleton space to target pixels.
    void DrawView(const DrawContext& ctx, const Affine& toScreen, const Color& tint) const;

private:
    void Build();
    template <typename Parts>
    bool CombineSkin(std::string name, const Parts& parts);

    std::string dataPath_;
    std::shared_ptr<const SkeletonData> data_;
    std::optional<Skeleton> skeleton_;
    std::optional<AnimationState> state_;
    TrackEntry inert_;
};

}  // namespace engine
