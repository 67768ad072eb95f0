#pragma once
#include <memory>

#include "engine/core/Math.h"
#include "engine/render/Drawable.h"

// Fields for templates: sprite (asset path), color, flipX, flipY, sortingLayer, orderInLayer.
namespace engine {

class Sprite;

// Draws a sprite in the world at its node's transform, sized by the sprite's pixels per unit and
// placed by its pivot.
class SpriteRenderer : public Drawable {
public:
    std::shared_ptr<Sprite> sprite;
    Color color{1, 1, 1, 1};
    bool flipX = false;
    bool flipY = false;

    void Draw(const DrawContext& ctx) override;
    // The world-space box of the sprite as drawn now (no rotation considered beyond its corners).
    Rect WorldBounds();
};

}  // namespace engine
