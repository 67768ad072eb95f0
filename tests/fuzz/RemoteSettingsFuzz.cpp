// Remote settings as a server or a hand-edited file may send them: whatever reads is copied into the
// game's settings, each within its range.
#include "FuzzSupport.h"
#include "engine/core/Node.h"
#include "game/services/HandleAnalytics.h"
#include "game/services/RemoteConfigData.h"
#include "platform/desktop/DesktopRemoteSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Quiet();
    static HandleAnalytics* analytics =
        engine::Node::Create("HandleAnalytics")->AddComponent<HandleAnalytics>();
    RemoteConfigData::Reset();
    analytics->FetchComplete(platform::DesktopRemoteSettings::Parse(fuzz::Text(data, size), "fuzz.json"));
    FUZZ_CHECK(RemoteConfigData::TIME_MEMORY() >= 10 && RemoteConfigData::TIME_SPEAK() >= 1 &&
               RemoteConfigData::INTER_ADS_TIME() >= 0 && RemoteConfigData::TIME_COOLDOWN() >= 0);
    return 0;
}
