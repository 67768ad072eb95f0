#include "game/foundation/UIManager.h"

// UIManager has no behaviour of its own; templates create it by name.

#include "engine/templates/TypeRegistry.h"

PAWCARE_COMPONENT(UIManager, "UIManager") {
    f.Field("needDontDestroy", &UIManager::needDontDestroy);
}
