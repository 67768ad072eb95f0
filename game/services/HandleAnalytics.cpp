/*
 * Sends game events to the analytics provider and copies remote settings into RemoteConfigData.
 * Initialize starts a fetch; its answer reaches FetchComplete, which stores the object in fetched_
 * and passes each known key through ReadInt or ReadBool to a setter. Both readers go through
 * ReadString, which takes the server's value first and the registered default second. Event
 * logging is separate from this state: its methods hand an event name, with or without a parameter
 * object, to the provider.
 */
#include "game/services/HandleAnalytics.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

#include "engine/core/Object.h"
#include "engine/harness/StatePicture.h"
#include "game/services/RemoteConfigData.h"
#include "platform/AnalyticsProvider.h"
#include "platform/RemoteSettingsProvider.h"

namespace {

// The defaults registered with the remote settings service: what a key reads after a successful fetch
// that has no server value for it ("level_show_rate" differs from its built-in 1 on purpose).
const nlohmann::json& RegisteredDefaults() {
    static const nlohmann::json defaults = {
        {"inter_ad_capping_time", 30}, {"open_ad_on_off", false},
        {"open_ad_capping_time", 30},  {"show_rate_off_country", false},
        {"level_show_rate", 2},        {"inter_ad_push_click_on_off", false},
        {"banner_on_off", false},      {"time_memory", 60.0},
        {"time_speak", 15.0},          {"time_cooldown", 180.0},
        {"time_moveafterbubble", 30.0}};
    return defaults;
}

// An all-space text leaves first at the end and last.base() at the beginning, so the comparison
// fails and an empty string comes back instead of a reversed range. The unsigned char parameters
// matter because isspace is undefined for most negative values.
std::string Trim(const std::string& text) {
    auto first = std::find_if_not(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c); });
    auto last = std::find_if_not(text.rbegin(), text.rend(), [](unsigned char c) { return std::isspace(c); });
    return first < last.base() ? std::string(first, last.base()) : std::string();
}

// A whole number at least `low`: below it is raised to `low` with a warning.
int AtLeast(const std::string& key, int value, int low) {
    // With a low of 10, a value of 4 comes back as 10, while 10 itself passes without a warning.
    if (value >= low) return value;
    engine::Log::Warning("Remote setting '{}': {} is below {}; {} is used", key, value, low, low);
    return low;
}

}  // namespace

void HandleAnalytics::OnCreated() {
    // A new run starts from the built-in values.
    RemoteConfigData::Reset();
    engine::StatePicture::AddSection(
        "remote",
        [this] {
            nlohmann::json picture = RemoteConfigData::Picture();
            picture["fetched"] = fetched_.has_value();
            return picture;
        },
        this);
}

void HandleAnalytics::Initialize() {
    // The flag is set before the fetch has answered, so calling Initialize again neither doubles a
    // running fetch nor retries a failed one.
    if (initialised_) return;
    initialised_ = true;
    // The desktop and phone analytics services need nothing installed beside the game.
    dependencyStatus = DependencyStatus::Available;
    if (dependencyStatus != DependencyStatus::Available) {
        engine::Log::Error("Analytics: dependencies unavailable ({}); remote settings stay at their defaults",
                           static_cast<int>(dependencyStatus));
        return;
    }
    engine::Log::Info("Analytics started");
    InitRemoteConfig();
}

void HandleAnalytics::InitRemoteConfig() {
    // The registered defaults live here (RegisteredDefaults); the fetch follows at once.
    FetchDataAsync();
}

void HandleAnalytics::FetchDataAsync() {
    // The answer may come after this object is gone, so the callback holds a Ref and tests it
    // before use.
    engine::Ref<HandleAnalytics> self = this;
    platform::RemoteSettingsProvider::Get().Fetch([self](std::optional<nlohmann::json> values) {
        if (self) self->FetchComplete(values);
    });
}

void HandleAnalytics::FetchComplete(const std::optional<nlohmann::json>& values) {
    // A failed fetch, or an answer such as an array, leaves both fetched_ and RemoteConfigData
    // untouched, so the registered defaults are not applied either.
    if (!values || !values->is_object()) {
        engine::Log::Info("Remote settings: nothing fetched; the built-in values stay");
        return;
    }
    // Must come before the copying below, since the Read methods look in fetched_ and not in the
    // argument.
    fetched_ = *values;
    // Each key on its own: a value that does not read is skipped with a warning and the keys after it
    // are still copied; times are kept in their sensible ranges.
    auto copyInt = [&](const std::string& key, int low, void (*set)(int)) {
        if (std::optional<int> v = ReadInt(key))
            set(AtLeast(key, *v, low));
        else
            engine::Log::Warning("Remote setting '{}': '{}' is not a whole number; the previous value stays",
                                 key, ReadString(key).value_or(""));
    };
    auto copyBool = [&](const std::string& key, void (*set)(bool)) {
        if (std::optional<bool> v = ReadBool(key))
            set(*v);
        else
            engine::Log::Warning(
                "Remote setting '{}': '{}' is neither true nor false; the previous value stays", key,
                ReadString(key).value_or(""));
    };
    // A key missing from the answer is still set, from its registered default: without
    // level_show_rate in it, SetLevelShowRate gets 2. A key that is present but unreadable, such
    // as "abc", does not fall back to that default and keeps the previous value.
    copyInt(INTER_ADS_TIME, 0, RemoteConfigData::SetInterAdsTime);
    copyBool(USE_OPEN_ADS, RemoteConfigData::SetUseOpenAds);
    copyInt(OPEN_ADS_TIME, 0, RemoteConfigData::SetOpenAdsTime);
    copyBool(RATE_OFF, RemoteConfigData::SetRateOff);
    copyInt(LEVEL_SHOW_RATE, 0, RemoteConfigData::SetLevelShowRate);
    copyBool(INTER_AD_PUSH_CLICK_ON_OFF, RemoteConfigData::SetPushInterClick);
    copyBool(BANNER_ON_OFF, RemoteConfigData::SetBannerOnOff);
    // The floor is 10 here and 1 for the next key, so these two cannot be set to zero as the other
    // times can.
    copyInt(TIME_MEMORY, 10, RemoteConfigData::SetTimeMemory);
    copyInt(TIME_SPEAK, 1, RemoteConfigData::SetTimeSpeak);
    copyInt(TIME_COOLDOWN, 0, RemoteConfigData::SetTimeCoolDown);
    copyInt(TIME_MOVE_AFTER_BUBBLE, 0, RemoteConfigData::SetTimeMoveAfterBubble);
    DisplayData();
}

void HandleAnalytics::DisplayData() const {
    // items() keeps only a reference to the json, so the picture needs a name to live through the
    // loop; a temporary could be destroyed before the first step.
    const nlohmann::json values = RemoteConfigData::Picture();
    for (auto& [key, value] : values.items()) engine::Log::Info("FBDT {} {}", key, value.dump());
}

std::optional<std::string> HandleAnalytics::ReadString(const std::string& key) const {
    // Before a successful fetch nothing is read, not even a registered default.
    if (!fetched_) return std::nullopt;
    const nlohmann::json* value = nullptr;
    if (auto it = fetched_->find(key); it != fetched_->end())
        value = &*it;
    else if (auto d = RegisteredDefaults().find(key); d != RegisteredDefaults().end())
        value = &*d;
    if (!value) return std::nullopt;
    // Other types become their JSON text, so 30 gives "30" and true gives "true"; the typed
    // readers then accept a setting sent as text or as a bare value alike. A JSON null gives
    // "null", which neither reader accepts.
    return value->is_string() ? value->get<std::string>() : value->dump();
}

std::optional<int> HandleAnalytics::ReadInt(const std::string& key) const {
    std::optional<std::string> text = ReadString(key);
    if (!text) return std::nullopt;
    std::string t = Trim(*text);
    // Whole numbers, also written as decimals ("60.0"); anything else does not read.
    double v = 0;
    auto [end, err] = std::from_chars(t.data(), t.data() + t.size(), v);
    // The whole text must be used up, so "30s" fails, as does 2.5 because it differs from its
    // floor. The finite test refuses "nan" and "inf", which from_chars can parse, and the 1e9
    // limit keeps the cast below within a 32-bit int.
    if (t.empty() || err != std::errc() || end != t.data() + t.size() || !std::isfinite(v) ||
        v != std::floor(v) || std::fabs(v) > 1e9)
        return std::nullopt;
    return static_cast<int>(v);
}

std::optional<bool> HandleAnalytics::ReadBool(const std::string& key) const {
    std::optional<std::string> text = ReadString(key);
    if (!text) return std::nullopt;
    std::string t = Trim(*text);
    // Case is folded first, so " TRUE " reads as true; "1", "0" and "yes" do not read.
    std::transform(t.begin(), t.end(), t.begin(), [](unsigned char c) { return std::tolower(c); });
    if (t == "true") return true;
    if (t == "false") return false;
    return std::nullopt;
}

void HandleAnalytics::LogEventWithString(const std::string& eventName) {
    platform::AnalyticsProvider::Get().LogEvent(eventName);
}

void HandleAnalytics::LogEventWithParameterString(const std::string& eventName, const std::string& paramKey,
                                                  const std::string& paramValue) {
    // The JSON library turns a list of two-item lists that each begin with a string into an
    // object, so this becomes {key: value} and not an array; the longer overloads rely on the same
    // rule.
    LogEventWithParameterArray(eventName, {{paramKey, paramValue}});
}

void HandleAnalytics::LogEventWithParameterString(const std::string& eventName, const std::string& k1,
                                                  const std::string& v1, const std::string& k2,
                                                  const std::string& v2) {
    LogEventWithParameterArray(eventName, {{k1, v1}, {k2, v2}});
}

void HandleAnalytics::LogEventWithParameterString(const std::string& eventName, const std::string& k1,
                                                  const std::string& v1, const std::string& k2,
                                                  const std::string& v2, const std::string& k3,
                                                  const std::string& v3) {
    LogEventWithParameterArray(eventName, {{k1, v1}, {k2, v2}, {k3, v3}});
}

void HandleAnalytics::LogEventWithParameterString(const std::string& eventName, const std::string& k1,
                                                  const std::string& v1, const std::string& k2,
                                                  const std::string& v2, const std::string& k3,
                                                  const std::string& v3, const std::string& k4,
                                                  const std::string& v4) {
    LogEventWithParameterArray(eventName, {{k1, v1}, {k2, v2}, {k3, v3}, {k4, v4}});
}

void HandleAnalytics::LogEventWithParameterArray(const std::string& eventName,
                                                 const nlohmann::ordered_json& param) {
    // An array or bare value is replaced by an empty object, so the event is still sent, without
    // parameters.
    platform::AnalyticsProvider::Get().LogEvent(eventName,
                                                param.is_object() ? param : nlohmann::ordered_json::object());
}

// The numbers are passed as text, so level 3 goes out as "3"; the complete and fail events do the
// same.
void HandleAnalytics::LogEventStart(int level, int current_gold) {
    LogEventWithParameterString("level_start", "level", std::to_string(level), "current_gold",
                                std::to_string(current_gold));
}

// Uses the same event name as the shorter overload and adds play_type, so both count as
// level_start.
void HandleAnalytics::LogEventStart(int level, int current_gold, const std::string& playType) {
    LogEventWithParameterString("level_start", "level", std::to_string(level), "current_gold",
                                std::to_string(current_gold), "play_type", playType);
}

void HandleAnalytics::LogEventComplete(int level, int timeplayed) {
    LogEventWithParameterString("level_complete", "level", std::to_string(level), "timeplayed",
                                std::to_string(timeplayed));
}

void HandleAnalytics::LogEventComplete(int level, int timeplayed, const std::string& playType) {
    LogEventWithParameterString("level_complete", "level", std::to_string(level), "timeplayed",
                                std::to_string(timeplayed), "play_type", playType);
}

void HandleAnalytics::LogEventFail(int level, int failcount) {
    LogEventWithParameterString("level_fail", "level", std::to_string(level), "failcount",
                                std::to_string(failcount));
}

void HandleAnalytics::LogEventFail(int level, int failcount, const std::string& playType) {
    LogEventWithParameterString("level_fail", "level", std::to_string(level), "failcount",
                                std::to_string(failcount), "play_type", playType);
}

#include "engine/templates/TypeRegistry.h"

PAWCARE_COMPONENT(HandleAnalytics, "HandleAnalytics") {
    f.Field("dontDestroyOnLoad", &HandleAnalytics::dontDestroyOnLoad);
}
