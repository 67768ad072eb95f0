#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/Renderer.h"

// Fields for templates: sortingLayer (name), orderInLayer (int).
namespace engine {

// Anything the renderer draws. In the world, drawables are drawn by sorting layer, then order in
// layer, then farther z first, then creation order. Under a canvas they are drawn in hierarchy order
// instead. A new kind of drawable (the skeleton, particles) derives from this and submits its
// triangles with Renderer::DrawTriangles from Draw.
class Drawable : public Component {
public:
    Drawable();
    ~Drawable() override;

    std::string sortingLayer = "Default";
    int orderInLayer = 0;

    // Submits this frame's triangles. Called only while active and enabled.
    virtual void Draw(const DrawContext& ctx) = 0;

    int SortingLayerIndex();
    uint64_t Sequence() const { return sequence_; }

    // Every drawable, inactive ones included, in no particular order.
    static const std::vector<Drawable*>& All();
    // A canvas claims the drawables below it for a frame so cameras skip them.
    void ClaimForCanvas(int64_t frame) { canvasFrame_ = frame; }
    bool ClaimedInFrame(int64_t frame) const { return canvasFrame_ == frame; }

private:
    uint64_t sequence_ = 0;
    size_t registryIndex_ = 0;
    int64_t canvasFrame_ = -1;
    std::string cachedLayerName_;
    unsigned cachedLayerVersion_ = 0;
    int cachedLayerIndex_ = 0;
};

}  // namespace engine
