#pragma once
#include <nlohmann/json.hpp>

// The tuning values the remote settings service may change. Each holds its built-in default from the
// start of the run until a fetch copies the server's value over it, so every reader gets a value at
// any time.
class RemoteConfigData {
public:
    static int INTER_ADS_TIME() { return interAdsTime; }
    static bool USE_OPEN_ADS() { return useOpenAds; }
    static int OPEN_ADS_TIME() { return openAdsTime; }
    static bool RATE_OFF() { return rateOff; }
    static int LEVEL_SHOW_RATE() { return levelShowRate; }
    static bool INTER_AD_PUSH_CLICK_ON_OFF() { return pushInterClick; }
    static bool BANNER_ON_OFF() { return bannerOnOff; }
    static int TIME_MEMORY() { return timeMemory; }
    static int TIME_SPEAK() { return timeSpeak; }
    static int TIME_COOLDOWN() { return timeCoolDown; }
    static int TIME_MOVE_AFTER_BUBBLE() { return timeMoveAfterBubble; }

    static void SetInterAdsTime(int v) { interAdsTime = v; }
    static void SetUseOpenAds(bool v) { useOpenAds = v; }
    static void SetOpenAdsTime(int v) { openAdsTime = v; }
    static void SetRateOff(bool v) { rateOff = v; }
    static void SetLevelShowRate(int v) { levelShowRate = v; }
    static void SetPushInterClick(bool v) { pushInterClick = v; }
    static void SetBannerOnOff(bool v) { bannerOnOff = v; }
    static void SetTimeMemory(int v) { timeMemory = v; }
    static void SetTimeSpeak(int v) { timeSpeak = v; }
    static void SetTimeCoolDown(int v) { timeCoolDown = v; }
    static void SetTimeMoveAfterBubble(int v) { timeMoveAfterBubble = v; }

    // Back to the built-in defaults (a new run, tests).
    static void Reset();
    // {"inter_ad_capping_time": 30, ...} under the remote keys.
    static nlohmann::json Picture();

private:
    static inline int interAdsTime = 30;
    static inline bool useOpenAds = false;
    static inline int openAdsTime = 30;
    static inline bool rateOff = false;
    static inline int levelShowRate = 1;
    static inline bool pushInterClick = false;
    static inline bool bannerOnOff = false;
    static inline int timeMemory = 60;
    static inline int timeSpeak = 15;
    static inline int timeCoolDown = 180;
    static inline int timeMoveAfterBubble = 30;
};
