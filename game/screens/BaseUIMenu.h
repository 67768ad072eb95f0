#pragma once
#include <any>
#include <string>
#include <vector>

#include "game/screens/BaseUIComp.h"

namespace API::UI {

// The canvas layers, drawn in this order; also the names of the layer nodes.
enum class UILayer { Menu = 0, Popup = 1, Top = 2 };

// Untyped screen parameters; each screen defines what it expects.
using InitParams = std::vector<std::any>;

// Base of every screen and popup.
class BaseUIMenu : public BaseUIComp {
public:
    API::UI::UILayer UILayer = API::UI::UILayer::Menu;  // template setting
    std::string UIID;  // the name it was opened under; set after its first Init

    virtual void Init(const InitParams& initParams);
    // Hides the screen; overrides call this first, or destroy their node instead.
    virtual void Close();
    virtual void OnBackClick();
};

}  // namespace API::UI
