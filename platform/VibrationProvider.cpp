/*
 * Records each vibration with its length before the build's own DoVibrate plays it.
 */
#include "platform/VibrationProvider.h"

#include "platform/PlatformRequests.h"

namespace platform {

void VibrationProvider::Vibrate(int milliseconds) {
    PlatformRequests::Record("vibration", "vibrate", {{"milliseconds", milliseconds}});
    DoVibrate(milliseconds);
}

}  // namespace platform
