#pragma once

namespace platform {

// The device's vibrator. Phones buzz briefly; a desktop has nothing to buzz and says so in the log once.
class Vibration {
public:
    static void Vibrate();
};

}  // namespace platform
