#pragma once
#include <vector>

#include "engine/core/Object.h"
#include "game/care/TargetTool.h"

namespace engine {
class Image;
class Node;
}  // namespace engine
class InteractiveObjectUI;

// The dirty pet in the bath: scrubbed clean, rinsed (and left looking wet), rubbed dry.
class CharacterTargetUI : public TargetTool {
public:
    std::vector<engine::Ref<engine::Node>> trash;                         // the seven spots of dirt
    std::vector<engine::Ref<engine::Node>> pathPos1, pathPos2, pathPos3;  // the brush's three strokes
    engine::Ref<engine::Image> ImgWet;                                    // the wet look
    std::vector<engine::Ref<engine::Node>> showerPath;  // [0..5] the spray path, [6] where it rests
    std::vector<engine::Ref<engine::Node>> towelPath, towelPath1;  // the two places the towel rubs

    void Init() override;
    // The shower is there: hittable again without a new idle, so the happy loop goes on.
    void AwaitShower();
    void PlayWithBrush(engine::Node* brush, InteractiveObjectUI* tool);
    void PlayWithShower(engine::Node* shower, InteractiveObjectUI* tool);
    void PlayWithTowel(engine::Node* towel, InteractiveObjectUI* tool);
    // Spots of dirt a child can still see.
    int DirtShowing() const;

private:
    static engine::Node* At(const std::vector<engine::Ref<engine::Node>>& path, size_t i,
                            engine::Node* fallback);
};
