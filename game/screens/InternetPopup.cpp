/*
 * Registers the popup with the base menu's fields, so templates can create it; it adds no
 * behaviour itself.
 */
#include "game/screens/InternetPopup.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/templates/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "game/foundation/StaticClass.h"

using namespace engine;

PAWCARE_COMPONENT(InternetPopup, "InternetPopup") {
    f.template Base<API::UI::BaseUIMenu>();
}
