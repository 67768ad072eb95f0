/*
 * Takes vibration requests and does nothing with them except log a single notice, remembered in
 * told_ for this provider object.
 */
#include "platform/desktop/DesktopVibration.h"

#include "engine/core/Log.h"

namespace platform {

std::unique_ptr<VibrationProvider> VibrationProvider::MakeDefault() {
    return std::make_unique<DesktopVibration>();
}

void DesktopVibration::DoVibrate(int) {
    if (told_) return;
    told_ = true;
    engine::Log::Info("Vibration: this device has no vibrator; vibrations are recorded only");
}

}  // namespace platform
