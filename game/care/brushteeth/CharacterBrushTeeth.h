#pragma once
#include <vector>

#include "engine/core/Object.h"
#include "game/care/TargetTool.h"

namespace engine {
class Node;
}  // namespace engine
class BrushTeethToolUI;
class TowelTeethToolUI;

// The pet at the sink: it brushes its own teeth in its skeleton's animation while foam grows on its
// mouth, then the towel wipes the foam away.
class CharacterBrushTeeth : public TargetTool {
public:
    engine::Ref<engine::Node> brushTeethPos;               // the mouth, where the towel goes first
    std::vector<engine::Ref<engine::Node>> towelTeethPos;  // the wipe; the last node is where it rests
    engine::Ref<engine::Node> ToothpasteFoam;              // shown by its scale: 0 hidden, 1 full

    void Init() override;
    // Keeps the foam on the pet's mouth, wherever the kind's face and the animation put it.
    void LateUpdate() override;
    void PlayWithBrushTeeth(engine::Node* brushteeth, BrushTeethToolUI* tool);
    void PlayWithTowelTeeth(engine::Node* towelTeeth, TowelTeethToolUI* tool);
};
