#include "game/screens/InternetPopup.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/templates/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "game/screens/Settingwifi.h"
#include "platform/Reachability.h"

using namespace engine;

PAWCARE_COMPONENT(InternetPopup, "InternetPopup") {
    f.template Base<API::UI::BaseUIMenu>();
}

PAWCARE_COMPONENT(Settingwifi, "Settingwifi") {}

void Settingwifi::Start() {
    if (wired_) return;
    Button* button = GetNode()->GetComponent<Button>();
    if (!button) return;
    wired_ = true;
    button->onClick.Add([this] { SettingInternet(); });
}

void Settingwifi::SettingInternet() {
    // The desktop has no settings screen of the phone's to open; the request is recorded instead.
    Log::Info("Opening the device's Wi-Fi settings");
    CheckInternet();
}

void Settingwifi::CheckInternet() {
    Time::timeScale = platform::Reachability::IsOnline() ? 1.f : 0.f;
}
