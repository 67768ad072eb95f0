#pragma once
#include "platform/VibrationProvider.h"

namespace platform {

// A desktop has nothing to buzz: it says so in the log once a run.
class DesktopVibration : public VibrationProvider {
protected:
    void DoVibrate(int milliseconds) override;

private:
    bool told_ = false;
};

}  // namespace platform
