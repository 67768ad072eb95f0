#pragma once
#include <optional>

namespace platform {

// Whether the device can reach a network, as the phone would report it.
//
// Window builds ask the operating system (an interface other than loopback that is up and has an
// address). Headless runs report online, so a run replays the same way on any machine; `--offline` and
// the script command `offline on|off` force it either way.
class Reachability {
public:
    static bool IsOnline();
    static void SetForcedOffline(bool offline);
    static bool ForcedOffline();
    // What the system reports, forced offline aside (asked at most once a second; headless: online).
    static bool SystemOnline();
    // Pins the system's answer (a recorded session reads it once a frame, its replay hands it back);
    // empty asks the system again. Forcing offline still wins.
    static void SetSystemAnswer(std::optional<bool> online);
};

}  // namespace platform
