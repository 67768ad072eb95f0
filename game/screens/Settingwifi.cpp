#include "game/screens/Settingwifi.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/templates/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "game/foundation/StaticClass.h"
#include "platform/Reachability.h"
#include "platform/SystemSettingsProvider.h"

using namespace engine;

PAWCARE_COMPONENT(Settingwifi, "Settingwifi") {}

void Settingwifi::Start() {
    if (wired_) return;
    Button* button = GetNode()->GetComponent<Button>();
    if (!button) return;
    wired_ = true;
    button->onClick.Add([this] { SettingInternet(); });
}

void Settingwifi::SettingInternet() {
    // A settings screen that could not open is reported; the network is looked at again either way,
    // since it may have come back meanwhile.
    if (!platform::SystemSettingsProvider::Get().OpenWifiSettings())
        Log::Warning("The device's Wi-Fi settings could not be opened");
    CheckInternet();
}

void Settingwifi::CheckInternet() {
    if (platform::Reachability::IsOnline())
        Time::ReleasePause(StaticClass::PauseOffline);
    else
        Time::HoldPause(StaticClass::PauseOffline);
}
