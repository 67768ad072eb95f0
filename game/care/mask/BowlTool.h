#pragma once
#include "engine/core/Object.h"
#include "engine/tween/Tween.h"
#include "game/care/InteractiveObjectUI.h"

namespace engine {
class Node;
}  // namespace engine

// The bowl of mask cream; its spoon stirs while the bowl is offered.
class BowlTool : public InteractiveObjectUI {
public:
    engine::Ref<engine::Node> spoon;

    void Preparing() override;
    // Invokes the cucumber step.
    void Complete() override;
    // Three strokes of the spoon there and back.
    void MixMask();

protected:
    void PlayOn(TargetTool* figure) override;
};
