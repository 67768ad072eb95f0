#pragma once
#include <vector>

#include "engine/core/Object.h"
#include "game/care/TargetTool.h"

namespace engine {
class Node;
}  // namespace engine
class InteractiveObjectUI;
class TowelMaskTool;

// The pet at the spa: the mask goes on with closed eyes, a cucumber on each eye, and the towel wipes
// it all off. Its looks are skeleton animations on tracks 1 and 2.
class CharacterMaskUI : public TargetTool {
public:
    std::vector<engine::Ref<engine::Node>> towelMaskPos;  // the wipe; node 0 is where it starts and ends
    int countCucumber = 0;                                // cucumbers that have touched the pet

    void Init() override;
    void PlayWithBowl(engine::Node* bowl, InteractiveObjectUI* tool);
    void PlayWithCucumber(engine::Node* cucumber, InteractiveObjectUI* tool);
    void PlayWithTowelMask(engine::Node* towelMask, TowelMaskTool* tool);
};
