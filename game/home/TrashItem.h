#pragma once
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/tween/Sequence.h"

namespace engine {
class Sprite;
class SpriteRenderer;
}  // namespace engine

// A floor item: a piece of litter that pays a coin, or a heart. Tapping it collects it.
class TrashItem : public engine::Component {
public:
    engine::Ref<engine::SpriteRenderer> spriteImg;
    std::vector<std::shared_ptr<engine::Sprite>> sprTrash;
    std::vector<std::shared_ptr<engine::Sprite>> sprHeart;
    bool isCoin = true;
    engine::Sequence trashTween;

    void Setup(bool iscoin);
    void Pickup();
};
