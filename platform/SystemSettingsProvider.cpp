/*
 * Records the request before trying to open the settings, so failed attempts are recorded too.
 */
#include "platform/SystemSettingsProvider.h"

#include "platform/PlatformRequests.h"

namespace platform {

bool SystemSettingsProvider::OpenWifiSettings() {
    PlatformRequests::Record("systemSettings", "openWifiSettings");
    return DoOpenWifiSettings();
}

}  // namespace platform
