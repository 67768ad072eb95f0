#pragma once
#include "game/screens/BaseUIMenu.h"

// Shown in front while the device is offline; its buttons carry Settingwifi.
class InternetPopup : public API::UI::BaseUIMenu {};
