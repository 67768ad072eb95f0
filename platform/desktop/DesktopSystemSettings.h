#pragma once
#include "platform/SystemSettingsProvider.h"

namespace platform {

// A desktop has no settings screen of the phone's to open: the request is logged (and recorded).
class DesktopSystemSettings : public SystemSettingsProvider {
public:
    bool opens = true;  // false: behave like a phone whose settings screen could not be opened

protected:
    bool DoOpenWifiSettings() override;
};

}  // namespace platform
