#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Rect.h"

// Fields for templates: orthographicSize, backgroundColor, clearBackground, depth, cullingMask.
// targetTexture is set from code (a texture made with Texture::CreateRenderTarget).
namespace engine {

class Node;
class Texture;

// An orthographic camera looking down +z. Its view is orthographicSize world units from the centre to
// the top edge, as wide as the target's aspect. The game camera sits at z = -10.
class Camera : public Component {
public:
    static constexpr float kDefaultZ = -10;

    Camera();
    ~Camera() override;

    float orthographicSize = 5;
    Color backgroundColor{0, 0, 0, 1};
    bool clearBackground = true;
    float depth = 0;                         // cameras draw in increasing depth
    uint32_t cullingMask = ~0u;              // bit n set: draws nodes on layer n
    std::shared_ptr<Texture> targetTexture;  // renders into this texture instead of the screen

    // The first active camera that draws to the screen, or null.
    static Camera* Main();
    // Every camera, inactive ones included, in creation order.
    static const std::vector<Camera*>& All();
    // A new node "Main Camera" at (0, 0, -10) with a camera.
    static Camera* CreateMain(Node* parent = nullptr);

    // Size in pixels of what this camera draws into.
    Vec2 PixelSize() const;
    float PixelsPerUnit() const;
    Vec2 ScreenToWorld(Vec2 screen) const;
    Vec2 WorldToScreen(Vec2 world) const;
    Affine WorldToScreenMatrix() const;
    // The world rectangle this camera sees.
    Rect ViewRect() const;
    bool DrawsLayer(int layer) const { return layer < 0 || layer > 31 || (cullingMask >> layer) & 1u; }

    // The same mapping for a view with no camera component (a canvas before any camera exists).
    static Affine ViewMatrix(Vec2 center, float orthographicSize, Vec2 pixelSize);

private:
    Vec2 Center() const;
};

}  // namespace engine
