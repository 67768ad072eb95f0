/*
 * Converts between world units and target pixels for orthographic views, and keeps a list of the
 * cameras in existence. Conversions share one matrix, rebuilt on each call from the node's
 * position, the view size and the target size, so nothing cached can go stale.
 */
#include "engine/render/Camera.h"

#include <algorithm>

#include "engine/app/Application.h"
#include "engine/core/Node.h"
#include "engine/render/Texture.h"

namespace engine {
namespace {
std::vector<Camera*>& Registry() {
    static std::vector<Camera*> all;
    return all;
}
}  // namespace

Camera::Camera() {
    Registry().push_back(this);
}

Camera::~Camera() {
    std::erase(Registry(), this);
}

// This is the live list: creating or destroying a camera while looping over it invalidates the
// iterators.
const std::vector<Camera*>& Camera::All() {
    return Registry();
}

// Creation order decides, not depth.
Camera* Camera::Main() {
    for (Camera* c : Registry())
        if (c->IsActiveAndEnabled() && !c->targetTexture) return c;
    return nullptr;
}

Camera* Camera::CreateMain(Node* parent) {
    Node* n = Node::Create("Main Camera", parent);
    n->SetLocalPosition({0, 0, kDefaultZ});
    return n->AddComponent<Camera>();
}

Vec2 Camera::PixelSize() const {
    if (targetTexture)
        return {static_cast<float>(targetTexture->Width()), static_cast<float>(targetTexture->Height())};
    return Application::ScreenSize();
}

float Camera::PixelsPerUnit() const {
    float h = PixelSize().y;
    return orthographicSize > 0 ? h / (2 * orthographicSize) : 1;
}

Vec2 Camera::Center() const {
    Node* n = GetNode();
    return n ? n->Position().xy() : Vec2{};
}

// With 1920x1080 pixels, size 5 and centre (2, 1), k is 108 and the offsets are 744 and 648, so
// (2, 1) lands on (960, 540).
Affine Camera::ViewMatrix(Vec2 center, float orthographicSize, Vec2 pixelSize) {
    float k = orthographicSize > 0 ? pixelSize.y / (2 * orthographicSize) : 1;
    // x right, y flipped: world y up, screen y down; the view centre lands on the target's centre.
    return {k, 0, 0, -k, pixelSize.x * 0.5f - center.x * k, pixelSize.y * 0.5f + center.y * k};
}

Affine Camera::WorldToScreenMatrix() const {
    return ViewMatrix(Center(), orthographicSize, PixelSize());
}

Vec2 Camera::WorldToScreen(Vec2 world) const {
    return WorldToScreenMatrix().Apply(world);
}

Vec2 Camera::ScreenToWorld(Vec2 screen) const {
    return WorldToScreenMatrix().Inverse().Apply(screen);
}

Rect Camera::ViewRect() const {
    Vec2 size = PixelSize();
    float halfH = orthographicSize;
    // The same target gives a half width of about 8.89; a target without height falls back to a
    // square view.
    float halfW = size.y > 0 ? orthographicSize * size.x / size.y : orthographicSize;
    Vec2 c = Center();
    return {c.x - halfW, c.y - halfH, 2 * halfW, 2 * halfH};
}

}  // namespace engine
