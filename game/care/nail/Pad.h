#pragma once
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {
class Image;
class Node;
class Sprite;
}  // namespace engine

// One pad of the big paw. A new design is laid on a transparent overlay that the paint jar fades in;
// once it is fully painted the pad takes it.
class Pad : public engine::Component {
public:
    engine::Ref<engine::Image> img;                      // the pad's current picture
    engine::Ref<engine::Image> img2;                     // the design being painted on
    std::vector<engine::Ref<engine::Node>> PosPaintJar;  // the jar's path over the pad; [0] its start

    // Shows `spr` as the pad's own picture (the design the pet wears).
    void InitSetupPad(const std::shared_ptr<engine::Sprite>& spr);
    // Lays `spr` on the overlay, still transparent.
    void SetupPad(const std::shared_ptr<engine::Sprite>& spr);
    // Fades the overlay in over `time` s; then the pad keeps the design and the overlay clears.
    void PaintPad(float time);
    // The world positions of the jar's path, in order.
    std::vector<engine::Vec3> GetPathPain() const;
    engine::Node* Start() const;
};
