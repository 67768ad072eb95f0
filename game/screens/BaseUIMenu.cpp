/*
 * Gives screens their defaults: opening parameters and the back click are ignored, and templates
 * can name the layer they want.
 */
#include "game/screens/BaseUIMenu.h"

#include "engine/core/Node.h"

namespace API::UI {

void BaseUIMenu::Init(const InitParams&) {}

// The node is only deactivated, so CanvasManager::OpenUI can show a kept screen again.
void BaseUIMenu::Close() {
    GetNode()->SetActive(false);
}

void BaseUIMenu::OnBackClick() {}

}  // namespace API::UI

#include "engine/templates/TypeRegistry.h"

namespace {
[[maybe_unused]] const bool kLayerNames = engine::EnumNames<API::UI::UILayer>::Register(
    {{"Menu", API::UI::UILayer::Menu}, {"Popup", API::UI::UILayer::Popup}, {"Top", API::UI::UILayer::Top}});
}

PAWCARE_COMPONENT(API::UI::BaseUIMenu, "BaseUIMenu") {
    f.Field("UILayer", &API::UI::BaseUIMenu::UILayer);
}
