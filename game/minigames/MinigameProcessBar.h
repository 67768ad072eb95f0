#pragma once
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Image;
class Node;
class Sprite;
class Text;
}  // namespace engine

// The mini-games' bar: how far the game has got (pairs found, road driven) and the hearts so far.
class MinigameProcessBar : public engine::Component {
public:
    engine::Ref<engine::Image> slide;  // its fill is the value, 0..1
    engine::Ref<engine::Text> textHeart;
    engine::Ref<engine::Image> imageIcon;
    std::vector<std::shared_ptr<engine::Sprite>> spr;  // [0] the memory game, [1] the drive game
    engine::Ref<engine::Node> heartBasket;
    engine::Ref<engine::Image> background, fill;

    void SetupTime(float time);
    void Setup();
    void SetupValAndText(float slideVal, int valText, bool isMemory);
    void ChangeValue(float val);
    void ChangeTextHeart(int val);
    void CheckHack();

    float Value() const;
};
