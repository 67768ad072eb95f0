#pragma once
#include "engine/skeleton/SkeletonView.h"
#include "engine/ui/Graphic.h"

// Fields for templates: skeletonData (asset path), initialSkin, animationName, loop, timeScale,
// useRealTime, flipX, color, raycastTarget.
namespace engine {

// A skeleton on a UI canvas, drawn in hierarchy order. The skeleton's origin sits at the node's
// pivot and one skeleton pixel is one canvas unit; scale the node for a bigger figure. It does not
// catch fingers unless raycastTarget is set.
class SkeletonGraphic : public Graphic, public SkeletonView {
public:
    SkeletonGraphic();

    void Awake() override;
    void Update() override;
    void LateUpdate() override;
    void Draw(const DrawContext& ctx) override;
};

}  // namespace engine
