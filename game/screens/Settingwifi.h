#pragma once
#include "engine/core/Component.h"

// On a button of the no-connection popup: a tap opens the Wi-Fi settings and looks at the network again.
class Settingwifi : public engine::Component {
public:
    // Opens the device's Wi-Fi settings, then CheckInternet.
    void SettingInternet();
    // Unfreezes the game when the network is back, keeps it frozen otherwise.
    static void CheckInternet();

    void Start() override;

private:
    bool wired_ = false;
};
