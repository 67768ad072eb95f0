#pragma once
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "game/care/InteractiveObjectUI.h"

namespace engine {
class Node;
class Sprite;
}  // namespace engine

// The paint jar in the colour of the design chosen in the panel. On the paw its lid comes off and it
// paints the five pads. It is never completed: after each painting it waits for the next design.
class PaintJarsToolUI : public InteractiveObjectUI {
public:
    std::vector<engine::Ref<engine::Node>> ImgTrans;  // the jar's parts; [2] is the lid that opens
    engine::Ref<engine::Image> ImgCore;               // the paint
    engine::Ref<engine::Image> ImgBody;               // the jar
    engine::Ref<engine::Node> pos;                    // where the lid goes when the jar opens

    // Hidden, and dressed in the first design's colour.
    void Init() override;
    // Dresses the jar in a design's colour, closed again (body shown, lid on).
    void Setup(const std::shared_ptr<engine::Sprite>& sprBody,
               const std::shared_ptr<engine::Sprite>& sprCore);
    // The lid slides off and the jar's body fades, showing the paint.
    void OpentJars();

    bool IsOpen() const { return open_; }
    engine::Node* Lid() const;

protected:
    void PlayOn(TargetTool* figure) override;

private:
    engine::Vec3 lidPos_;
    bool lidKnown_ = false;
    bool open_ = false;
};
