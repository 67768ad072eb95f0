/*
 * Prepares one step of a level by giving its items and targets their owner and initialising them,
 * and reports why a step cannot be played.
 */
#include "game/home/ActionModule.h"

#include "engine/core/Node.h"
#include "engine/templates/TypeRegistry.h"
#include "game/home/Item.h"
#include "game/home/Level.h"
#include "game/home/TargetItem.h"

using namespace engine;

PAWCARE_ENUM(LevelMode, {"MoveMode", LevelMode::MoveMode}, {"MaskMode", LevelMode::MaskMode});

PAWCARE_COMPONENT(ActionModule, "ActionModule") {
    f.Field("levelMode", &ActionModule::levelMode);
    f.Ref("MaskObject", &ActionModule::MaskObject);
    f.Array("listItem", &ActionModule::listItem);
    f.Array("listTargetItem", &ActionModule::listTargetItem);
}

void ActionModule::Init() {
    for (auto& item : listItem) {
        if (!item) continue;
        // Set before the item's Init, so that Init can already reach its module; the targets
        // follow in the same order.
        item->actionModuleContain = this;
        item->Init();
    }
    for (auto& target : listTargetItem) {
        if (!target) continue;
        target->actionModuleContain = this;
        target->Init();
    }
    if (levelMode == LevelMode::MaskMode && MaskObject) MaskObject->SetActive(true);
}

std::string ActionModule::Unplayable() const {
    // Only the first item has to exist, as Init skips empty entries, whereas a single missing
    // target makes the module unplayable.
    if (listItem.empty() || !listItem.front()) return "it has no item to move";
    if (listTargetItem.empty()) return "it has no target";
    for (auto& target : listTargetItem)
        if (!target) return "one of its targets is missing";
    return {};
}
