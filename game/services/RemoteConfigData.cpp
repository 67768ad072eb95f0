/*
 * Puts the tuning values back to their starting defaults and lists the current ones as JSON. Both
 * work on the static members, so the getters return the defaults as soon as Reset has run.
 */
#include "game/services/RemoteConfigData.h"

void RemoteConfigData::Reset() {
    // These numbers repeat the initialisers in the header; change both together, or a reset will
    // differ from a fresh start.
    interAdsTime = 30;
    useOpenAds = false;
    openAdsTime = 30;
    rateOff = false;
    levelShowRate = 1;
    pushInterClick = false;
    bannerOnOff = false;
    timeMemory = 60;
    timeSpeak = 15;
    timeCoolDown = 180;
    timeMoveAfterBubble = 30;
}

nlohmann::json RemoteConfigData::Picture() {
    return {{"inter_ad_capping_time", interAdsTime},
            {"open_ad_on_off", useOpenAds},
            {"open_ad_capping_time", openAdsTime},
            {"show_rate_off_country", rateOff},
            {"level_show_rate", levelShowRate},
            {"inter_ad_push_click_on_off", pushInterClick},
            {"banner_on_off", bannerOnOff},
            {"time_memory", timeMemory},
            {"time_speak", timeSpeak},
            {"time_cooldown", timeCoolDown},
            {"time_moveafterbubble", timeMoveAfterBubble}};
}
