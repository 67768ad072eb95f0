#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {
class Image;
class Node;
}  // namespace engine

// One nail of the big paw: its overgrown tip is snipped in two cuts and falls away.
class Nail : public engine::Component {
public:
    engine::Ref<engine::Node> trans;                    // the tip that is cut off
    engine::Ref<engine::Image> img;                     // the tip's picture, faded once every nail is done
    std::vector<engine::Ref<engine::Node>> PosScrisor;  // [0] the first cutting spot, [1] the second

    // The first snip: the tip bends over.
    void CutNailStep1();
    // The second snip: the tip drops away.
    void CutNailStep2();
    // All nails are done: the clipped tip fades.
    void Complete();

    bool IsCut() const { return cut_; }
    engine::Node* Spot(size_t i) const;

    void Awake() override;

private:
    engine::Vec3 tipPos_;
    bool cut_ = false;
};
