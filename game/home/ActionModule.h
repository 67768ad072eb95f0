#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Node;
}
class Item;
class Level;
class TargetItem;

enum class LevelMode { MoveMode = 0, MaskMode = 1 };

// One step of a level's touch activity: its draggable items and the targets they act on. The level
// keeps exactly one module active at a time.
class ActionModule : public engine::Component {
public:
    LevelMode levelMode = LevelMode::MoveMode;
    engine::Ref<engine::Node> MaskObject;  // shows what the child draws, while a drawing module plays
    engine::Ref<Level> levelContain;
    std::vector<engine::Ref<Item>> listItem;
    std::vector<engine::Ref<TargetItem>> listTargetItem;

    // Hands every item and target to this module and gets them ready.
    virtual void Init();
    virtual void Complete() {}

    // Empty when the module can be played; otherwise what is missing. A module the child could never
    // finish is not started.
    virtual std::string Unplayable() const;
};
