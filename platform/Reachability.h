#pragma once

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
};

}  // namespace platform
