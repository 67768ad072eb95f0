#pragma once
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "game/care/InteractiveObjectUI.h"

namespace engine {
class Image;
class Sprite;
}  // namespace engine

// A drink on the shelf, drawn in layers: Img[0] the cup, Img[1] and Img[2] the drink above it, which
// empty top first while the pet drinks. Each opening pours one of three kinds.
class DrinkToolUI : public InteractiveObjectUI {
public:
    enum Kind { coke = 0, juice = 1, milk = 2 };

    // The layers, cup first (template setting; one picture of each kind's array per layer).
    std::vector<engine::Ref<engine::Image>> Img;
    std::vector<std::shared_ptr<engine::Sprite>> sprDrinkCoke, sprDrinkJuice, sprDrinkMilk;
    int kind = coke;  // drawn at Init

    void Init() override;
    // The drink goes down: the top layer fades from 0 s, the middle one from 1 s (1 s each).
    void Drinking();
    // Drunk: the cup fades (1 s); the next step waits for the other items.
    void Complete() override;

    static std::string KindName(int kind);

protected:
    void PlayOn(TargetTool* figure) override;
};
