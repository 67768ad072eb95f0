/*
 * Registers TargetItem as a template type without fields of its own.
 */
#include "game/home/TargetItem.h"

#include "engine/templates/TypeRegistry.h"

PAWCARE_COMPONENT(TargetItem, "TargetItem") {}
