#pragma once
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "game/foundation/Singleton.h"

// The game's front end to the analytics service and the remote settings. It starts both, fetches the
// remote values once a run and copies them into RemoteConfigData, and offers the event logging every
// screen calls. The logging operations work with or without a live instance.
class HandleAnalytics : public stage_base::Singleton<HandleAnalytics> {
public:
    static inline const std::string ADS_REWARD_OFFER = "ads_reward_offer";
    static inline const std::string ADS_REWARD_CLICK = "ads_reward_click";
    static inline const std::string ADS_REWARD_SHOW = "ads_reward_show";
    static inline const std::string ADS_REWARD_FAIL = "ads_reward_fail";
    static inline const std::string ADS_REWARD_TIME_LIMIT = "ads_reward_time_limit";
    static inline const std::string ADS_REWARD_COMPLETE = "ads_reward_complete";
    static inline const std::string AD_INTER_FAIL = "ad_inter_fail";
    static inline const std::string AD_INTER_LOAD = "ad_inter_load";
    static inline const std::string AD_INTER_SHOW = "ad_inter_show";
    static inline const std::string AD_INTER_CLICK = "ad_inter_click";
    static inline const std::string AD_INTER_TIME_LIMIT = "ad_inter_time_limit";
    static inline const std::string INTER_AD_PUSH_CLICK_ON_OFF = "inter_ad_push_click_on_off";
    static inline const std::string Check = "check";
    static inline const std::string INTER_ADS_TIME = "inter_ad_capping_time";
    static inline const std::string OPEN_ADS_TIME = "open_ad_capping_time";
    static inline const std::string USE_OPEN_ADS = "open_ad_on_off";
    static inline const std::string RATE_OFF = "show_rate_off_country";
    static inline const std::string LEVEL_SHOW_RATE = "level_show_rate";
    static inline const std::string BANNER_ON_OFF = "banner_on_off";
    static inline const std::string TIME_MEMORY = "time_memory";
    static inline const std::string TIME_SPEAK = "time_speak";
    static inline const std::string TIME_COOLDOWN = "time_cooldown";
    static inline const std::string TIME_MOVE_AFTER_BUBBLE = "time_moveafterbubble";

    // Vocabulary the analytics dashboards share with other titles; no event of this game uses it.
    enum class Location {
        Popup_LevelResult = 0,
        Popup_Settings = 1,
        Popup_Shop = 2,
        Popup_LuckySpin = 3,
        Popup_ResourceAd = 4,
        Popup_DailyReward = 5,
        Popup_LevelSelection = 6,
        Popup_FreeSkin = 7,
        Popup_Revive = 8,
        Scene_Menu = 100,
        Scene_Game = 101,
        Popup_Shop_Decor = 102,
        Popup_Shop_Card = 103,
        Popup_Show_Coin = 104,
    };
    enum class ButtonName {
        Default = 0,
        Coin = 1,
        Live = 2,
        TrySkin = 3,
        UnlockSkin = 4,
        Play = 5,
        Replay = 6,
        Home = 7,
        SkipLevel = 8,
        Magnet = 9
    };
    enum class DependencyStatus {
        Available,
        UnavailableDisabled,
        UnavailableInvalid,
        UnavailableMissing,
        UnavailablePermission,
        UnavailableUpdaterequired,
        UnavailableUpdating,
        UnavailableOther
    };

    DependencyStatus dependencyStatus = DependencyStatus::UnavailableOther;

    // Starts analytics and the remote settings (once a run).
    void Initialize();
    void InitRemoteConfig();
    void FetchDataAsync();
    // The fetched values (nothing: the fetch failed) copied into RemoteConfigData.
    void FetchComplete(const std::optional<nlohmann::json>& fetched);
    void DisplayData() const;
    bool Fetched() const { return fetched_.has_value(); }

    // One remote value after a successful fetch (the server's, else the registered default), trimmed;
    // nothing when there is none or it does not read as the type.
    std::optional<int> ReadInt(const std::string& key) const;
    std::optional<bool> ReadBool(const std::string& key) const;
    std::optional<std::string> ReadString(const std::string& key) const;

    static void LogEventWithString(const std::string& eventName);
    static void LogEventWithParameterString(const std::string& eventName, const std::string& paramKey,
                                            const std::string& paramValue);
    static void LogEventWithParameterString(const std::string& eventName, const std::string& k1,
                                            const std::string& v1, const std::string& k2,
                                            const std::string& v2);
    static void LogEventWithParameterString(const std::string& eventName, const std::string& k1,
                                            const std::string& v1, const std::string& k2,
                                            const std::string& v2, const std::string& k3,
                                            const std::string& v3);
    static void LogEventWithParameterString(const std::string& eventName, const std::string& k1,
                                            const std::string& v1, const std::string& k2,
                                            const std::string& v2, const std::string& k3,
                                            const std::string& v3, const std::string& k4,
                                            const std::string& v4);
    // A ready-made parameter object: texts, whole numbers or floating values, in the order given.
    static void LogEventWithParameterArray(const std::string& eventName, const nlohmann::ordered_json& param);
    static void LogEventStart(int level, int current_gold);
    static void LogEventStart(int level, int current_gold, const std::string& playType);
    static void LogEventComplete(int level, int timeplayed);
    static void LogEventComplete(int level, int timeplayed, const std::string& playType);
    static void LogEventFail(int level, int failcount);
    static void LogEventFail(int level, int failcount, const std::string& playType);
    // "a : b || ", for debug lines.
    static std::string Content(const std::string& a, const std::string& b) { return a + " : " + b + " || "; }

protected:
    void OnCreated() override;

private:
    bool initialised_ = false;
    std::optional<nlohmann::json> fetched_;
};
