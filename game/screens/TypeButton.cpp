/*
 * Binds the names BGM, SFX and VIB to TypeButton's values.
 */
#include "game/screens/TypeButton.h"

#include "engine/templates/TypeRegistry.h"

PAWCARE_ENUM(TypeButton, {"BGM", TypeButton::BGM}, {"SFX", TypeButton::SFX}, {"VIB", TypeButton::VIB});
