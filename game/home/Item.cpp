/*
 * Registers Item with the type registry, making isEnableControl settable from templates.
 */
#include "game/home/Item.h"

#include "engine/templates/TypeRegistry.h"

PAWCARE_COMPONENT(Item, "Item") {
    f.Field("isEnableControl", &Item::isEnableControl);
}
