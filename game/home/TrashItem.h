#pragma once
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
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
    // Jumps from `from` to a spot beside it, a little nearer the child so the pet that dropped it does
    // not stand in front of it, and shows a coin or a heart picture.
    void DropFrom(engine::Vec3 from, bool iscoin);

    void LateUpdate() override;

    // Pays a floor item's unit as collecting it does: flying from `from` to its bar on the HUD, or
    // straight into the save when no bar is showing.
    static void Pay(bool coin, engine::Vec3 from);
};
