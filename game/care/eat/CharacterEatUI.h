#pragma once
#include <vector>

#include "engine/core/Object.h"
#include "game/care/TargetTool.h"

namespace engine {
class Image;
class Node;
}  // namespace engine
class DrinkToolUI;
class FoodToolUI;
class TowelFoodToolUI;

// The hungry pet: it eats what is brought to its mouth, drinks what is held to it, and after the third
// item gets its mouth wiped. Crumbs stay about its mouth from the first food until the towel.
class CharacterEatUI : public TargetTool {
public:
    engine::Ref<engine::Node> PosFood;                     // where a food is brought to the mouth
    engine::Ref<engine::Node> PosDrink;                    // where a drink is held
    std::vector<engine::Ref<engine::Node>> pathTowelFood;  // the wipe, three points
    engine::Ref<engine::Image> foodCrumbs;
    int count = 0;  // items given so far

    void Init() override;
    void PlayWithFood(FoodToolUI* food);
    void PlayWithDrink(DrinkToolUI* drink);
    void PlayWithTowelFood(TowelFoodToolUI* towel);

private:
    // One more item given: the third brings the towel at once, the others start the hand's wait again.
    void Given();
};
