#pragma once
#include <memory>
#include <vector>

#include "game/care/InteractiveObjectUI.h"

namespace engine {
class Sprite;
}  // namespace engine

// A food on the shelf: a picture drawn from `spr` each time the screen opens.
class FoodToolUI : public InteractiveObjectUI {
public:
    std::vector<std::shared_ptr<engine::Sprite>> spr;  // template setting: the foods it may be

    void Init() override;
    // Eaten: the picture fades (0.5 s); the next step waits for the other items.
    void Complete() override;

protected:
    void PlayOn(TargetTool* figure) override;
};
