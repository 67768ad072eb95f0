/*
 * Registers the marker component for templates; it has no fields to load.
 */
#include "game/hud/EffectCurrencyUI.h"

#include "engine/templates/TypeRegistry.h"

PAWCARE_COMPONENT(EffectCurrencyUI, "EffectCurrencyUI") {}
