#pragma once
#include "engine/render/Drawable.h"
#include "engine/skeleton/SkeletonView.h"

// Fields for templates: skeletonData (asset path), initialSkin, animationName, loop, timeScale,
// useRealTime, flipX, color, sortingLayer, orderInLayer.
namespace engine {

// A skeleton in the room, drawn by sorting layer and order like a sprite. Its node's origin is the
// skeleton's origin; data.PixelsPerUnit() skeleton pixels make one world unit.
class SkeletonAnimation : public Drawable, public SkeletonView {
public:
    SkeletonAnimation();

    Color color{1, 1, 1, 1};

    void Awake() override;
    void Update() override;
    void LateUpdate() override;
    void Draw(const DrawContext& ctx) override;

    // Skeleton space to world space.
    Affine SkeletonToWorld();
    // The pictures' bounds in world space (empty without a skeleton).
    Rect WorldBounds();
};

}  // namespace engine
