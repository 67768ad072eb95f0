/*
 * Stands in for opening the Wi-Fi settings: it writes a log line and returns `opens`, so a
 * caller's success and failure paths can both be run.
 */
#include "platform/desktop/DesktopSystemSettings.h"

#include "engine/core/Log.h"

namespace platform {

std::unique_ptr<SystemSettingsProvider> SystemSettingsProvider::MakeDefault() {
    return std::make_unique<DesktopSystemSettings>();
}

bool DesktopSystemSettings::DoOpenWifiSettings() {
    if (!opens) {
        engine::Log::Error("The device's Wi-Fi settings could not be opened");
        return false;
    }
    engine::Log::Info("Opening the device's Wi-Fi settings");
    return true;
}

}  // namespace platform
