#pragma once
#include <memory>
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/ui/Graphic.h"

// Fields for templates: sprite (asset path), color, raycastTarget, preserveAspect, fillMethod
// ("None", "Horizontal", "Vertical", "Radial360"), fillOrigin, fillClockwise, fillAmount.
namespace engine {

class Sprite;

enum class FillMethod { None, Horizontal, Vertical, Radial360 };

// Where a fill starts. Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top.
// Radial360: 0 bottom, 1 right, 2 top, 3 left.
enum FillOrigin { kFillOriginLeft = 0, kFillOriginRight = 1, kFillOriginBottom = 0, kFillOriginTop = 1 };
enum RadialOrigin { kRadialBottom = 0, kRadialRight = 1, kRadialTop = 2, kRadialLeft = 3 };

// A sprite (or, without one, a plain colour quad) filling its rectangle, optionally filled partly.
class Image : public Graphic {
public:
    std::shared_ptr<Sprite> sprite;
    bool preserveAspect = false;
    FillMethod fillMethod = FillMethod::None;
    int fillOrigin = 0;
    bool fillClockwise = true;
    float fillAmount = 1;

    void Draw(const DrawContext& ctx) override;
    // Sizes the rectangle to the sprite's native size (anchors collapse to anchorMin).
    void SetNativeSize();

    // The filled shape in the node's local units: triangles (three vertices each) with uvs.
    struct Shape {
        std::vector<Vec2> positions;
        std::vector<Vec2> uvs;
    };
    Shape BuildShape();
    // The rectangle actually covered (preserveAspect shrinks it), local units.
    Rect DrawRect();
};

}  // namespace engine
