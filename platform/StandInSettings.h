#pragma once
#include <cstdint>
#include <string>

namespace platform {

// How the desktop stand-ins are set up for a run (from the command line). A phone's own services
// ignore these.
struct StandInSettings {
    // Every advert format fails to fill (scripts that test other things).
    static inline bool noAds = false;
    // The simulated advert network's settings; empty: "ad_network.json" in the data folder, if any.
    static inline std::string adNetworkFile;
    // The remote settings the fetch delivers; empty: "remote_config.json" in the data folder.
    static inline std::string remoteConfigFile;
    // Seeds the stand-ins' own random draws, so a seeded run replays alike.
    static inline uint64_t seed = 20260301;
};

}  // namespace platform
