#include "game/home/CharacterManager.h"

#include "engine/templates/TypeRegistry.h"

PAWCARE_COMPONENT(CharacterManager, "CharacterManager") {
    f.Field("needDontDestroy", &CharacterManager::needDontDestroy);
}
