#pragma once
#include <memory>

#include "platform/Provider.h"

namespace platform {

// The device's vibrator.
class VibrationProvider : public Provider<VibrationProvider> {
public:
    static constexpr int kDefaultMilliseconds = 80;
    static std::unique_ptr<VibrationProvider> MakeDefault();

    // Records the request, then buzzes.
    void Vibrate(int milliseconds = kDefaultMilliseconds);

protected:
    virtual void DoVibrate(int milliseconds) = 0;
};

}  // namespace platform
