#pragma once
#include <memory>

#include "platform/Provider.h"

namespace platform {

// The phone's own settings screens.
class SystemSettingsProvider : public Provider<SystemSettingsProvider> {
public:
    static std::unique_ptr<SystemSettingsProvider> MakeDefault();

    // Records the request, then opens the Wi-Fi settings over the game. False when they could not be
    // opened (the failure is in the log).
    bool OpenWifiSettings();

protected:
    virtual bool DoOpenWifiSettings() = 0;
};

}  // namespace platform
