/*
 * Turns advert network events into retries, pauses, rewards and analytics. A subclass makes the
 * network calls, and the handlers here reload through it, often by way of CallAfter, whose queue
 * Update empties once calls fall due. OnSdkInitializedEvent registers the interstitial, rewarded,
 * banner and medium-rectangle callbacks, but not the app-open ones. Each BeginFullScreen needs one
 * EndFullScreen, called from the handlers for a hidden or failed advert, or the game stays paused.
 */
#include "game/services/AdsManager.h"

#include <algorithm>
#include <cmath>

#include "engine/app/Application.h"
#include "engine/core/Math.h"
#include "engine/core/Time.h"
#include "engine/storage/Prefs.h"
#include "game/foundation/StaticClass.h"
#include "game/services/HandleAnalytics.h"
#include "game/services/HandleAttribution.h"
#include "platform/DeviceClock.h"
#include "platform/Reachability.h"

namespace {

double Now() {
    return platform::DeviceClock::MonotonicSeconds();
}

}  // namespace

double AdsManager::RetryDelay(int attempts) {
    // Clamping the count to 0 to 6 bounds the wait: 0 gives 1 s, 1 gives 2 s, 3 gives 8 s, and 6
    // or more gives 64 s.
    return std::pow(2.0, std::min(6, std::max(0, attempts)));
}

void AdsManager::Start() {
    openGameCount = std::max(engine::Prefs::GetInt("OpenGameCount", 0), 0);
    // The saved value counts this launch while openGameCount does not: a first launch keeps 0 and
    // saves 1. The addition saturates, so the count cannot overflow.
    engine::Prefs::SetInt("OpenGameCount", engine::SaturatingAdd(openGameCount, 1));
    engine::Application::FocusChanged().Add(this, [this](bool focused) { OnApplicationPause(!focused); });
}

void AdsManager::Update() {
    if (due_.empty()) return;
    double now = Now();
    // Calls may schedule more calls: take the due ones out first.
    std::vector<Due> ready;
    // Due calls run in the order they were queued, not by due time. One queued by a running call
    // waits for the next Update even with a delay of 0.
    for (auto it = due_.begin(); it != due_.end();) {
        if (it->at <= now) {
            ready.push_back(std::move(*it));
            it = due_.erase(it);
        } else {
            ++it;
        }
    }
    for (Due& d : ready) d.call();
}

void AdsManager::CallAfter(double seconds, std::function<void()> call) {
    due_.push_back({Now() + seconds, std::move(call)});
}

void AdsManager::Init() {
    // Start-up calls this from two places; the handlers are registered once a run.
    if (initialised_) return;
    initialised_ = true;
    // Both clocks start 86400 s, one day, in the past, so time measured from them is already long
    // at launch.
    timeCloseIntersAds = Now() - 86400;
    timeOutGame = Now() - 86400;
    engine::Log::Info("Advert service started (launch {})", engine::SaturatingAdd(openGameCount, 1));
}

void AdsManager::OnSdkInitializedEvent() {
    InitInterstitialCallback();
    InitRewardedCallback();
    InitBannerCallback();
    InitMRECCallback();
}

// Only the first of overlapping adverts takes the pause, so holds and releases stay paired.
void AdsManager::BeginFullScreen() {
    // The game stands still behind a full-screen advert.
    if (fullScreen_++ == 0) engine::Time::HoldPause(StaticClass::PauseAdvert);
}

void AdsManager::EndFullScreen() {
    // A close or failure with no advert counted is ignored; otherwise the count would go below
    // zero and the next BeginFullScreen would not pause.
    if (fullScreen_ == 0) return;
    if (--fullScreen_ == 0) engine::Time::ReleasePause(StaticClass::PauseAdvert);
}

void AdsManager::OnApplicationPause(bool paused) {
    if (paused) {
        // Our own full-screen advert covering the game is not the child leaving it.
        backgroundCounted_ = !IsShowingFullScreen();
        if (!backgroundCounted_) return;
        onPauseCount += 1;
        timeOutGame = Now();
        return;
    }
    // Returning from a departure that was not counted, or gaining focus with none before, shows no
    // app-open advert. The flag is then cleared, so one departure earns one request at most.
    if (!backgroundCounted_) return;
    backgroundCounted_ = false;
    ShowAOA({}, false);
}

// Interstitials.

void AdsManager::OnInterstitialLoadedEvent() {
    interstitialRetryAttempt = 0;
    HandleAnalytics::LogEventWithString(HandleAnalytics::AD_INTER_LOAD);
}

void AdsManager::OnInterstitialLoadFailedEvent(int err) {
    // Counted before the wait is worked out, so the first failure waits 2 s and the second 4 s.
    interstitialRetryAttempt += 1;
    engine::Ref<AdsManager> self = this;
    CallAfter(RetryDelay(interstitialRetryAttempt), [self] {
        if (self) self->LoadInterstitial();
    });
    HandleAnalytics::LogEventWithParameterString(HandleAnalytics::AD_INTER_FAIL, "errormsg",
                                                 "FailToLoad_" + std::to_string(err));
}

void AdsManager::OnInterstitialDisplayedEvent() {
    HandleAttribution::LogEventWithName("af_inters_displayed");
    HandleAnalytics::LogEventWithString(HandleAnalytics::AD_INTER_SHOW);
}

void AdsManager::OnInterstitialDisplayFailedEvent(int err) {
    EndFullScreen();
    // A failed showing reloads at once, without the back-off used for failed loads.
    LoadInterstitial();
    HandleAnalytics::LogEventWithParameterString(HandleAnalytics::AD_INTER_FAIL, "errormsg",
                                                 "FailToShow_" + std::to_string(err));
}

void AdsManager::OnInterstitialClickedEvent() {
    HandleAnalytics::LogEventWithString(HandleAnalytics::AD_INTER_CLICK);
}

void AdsManager::OnInterstitialHiddenEvent() {
    EndFullScreen();
    timeCloseIntersAds = Now();
    engine::Ref<AdsManager> self = this;
    CallAfter(0.5, [self] {
        if (self) self->LoadInterstitial();
    });
}

// Rewarded adverts.

void AdsManager::OnRewardedLoadedEvent() {
    rewardedRetryAttempt = 0;
}

void AdsManager::OnRewardedLoadFailedEvent(int err) {
    rewardedRetryAttempt += 1;
    engine::Ref<AdsManager> self = this;
    CallAfter(RetryDelay(rewardedRetryAttempt), [self] {
        if (self) self->LoadRewarded();
    });
    HandleAnalytics::LogEventWithParameterString(HandleAnalytics::ADS_REWARD_FAIL, "placement", placement,
                                                 "errormsg", "RewardedFailedToLoad_" + std::to_string(err));
}

void AdsManager::OnRewardedDisplayFailedEvent(int err) {
    rewardedShowing_ = false;
    EndFullScreen();
    HandleAnalytics::LogEventWithParameterString(HandleAnalytics::ADS_REWARD_FAIL, "placement", placement,
                                                 "errormsg",
                                                 "RewardedFailedToDisplay_" + std::to_string(err));
    LoadRewarded();
}

void AdsManager::OnRewardedDisplayedEvent() {
    HandleAttribution::LogEventWithName("af_rewarded_ad_displayed");
    HandleAnalytics::LogEventWithParameterString(HandleAnalytics::ADS_REWARD_SHOW, "placement", placement);
}

void AdsManager::OnRewardedClickedEvent() {
    HandleAnalytics::LogEventWithParameterString(HandleAnalytics::ADS_REWARD_CLICK, "placement", placement);
}

void AdsManager::OnRewardedHiddenEvent() {
    rewardedShowing_ = false;
    EndFullScreen();
    // The clock is shared with interstitials, so closing a rewarded advert also resets the time
    // they are capped by.
    timeCloseIntersAds = Now();
    engine::Ref<AdsManager> self = this;
    CallAfter(0.5, [self] {
        if (self) self->LoadRewarded();
    });
}

// The reward event must arrive before the hidden event, which clears rewardedShowing_. Whatever
// starts a showing must set that flag and clear rewardPaid_, or the reward is refused.
void AdsManager::OnAdReceivedRewardEvent() {
    // One reward per showing: a repeated reward event pays nothing more.
    if (!rewardedShowing_ || rewardPaid_) {
        engine::Log::Warning("Rewarded advert '{}': a reward event with no reward due; nothing paid",
                             placement);
        return;
    }
    // Set before the callback, so a second reward event raised from inside it pays nothing.
    rewardPaid_ = true;
    HandleAttribution::LogEventWithName("af_rewarded_ad_completed");
    HandleAnalytics::LogEventWithParameterString(HandleAnalytics::ADS_REWARD_COMPLETE, "placement",
                                                 placement);
    engine::Log::Info("Rewarded advert '{}' watched to the end", placement);
    if (callbackReward) {
        // Run from a copy: the callback may replace callbackReward, which would destroy the
        // function while it runs.
        std::function<void()> reward = callbackReward;
        reward();
    }
}

void AdsManager::OnRewardedOffer(const std::string& where) {
    // Kept for the later rewarded events, whose handlers are given no placement of their own.
    placement = where;
    HandleAnalytics::LogEventWithParameterString(HandleAnalytics::ADS_REWARD_OFFER, "placement", where);
}

// Banners and medium rectangles: the first retry comes after 1 s.

void AdsManager::OnBannerLoadedEvent() {
    bannerRetryAttempt = 0;
}

void AdsManager::OnBannerLoadFailedEvent(int) {
    engine::Ref<AdsManager> self = this;
    // The delay is taken before the count goes up: failures in a row wait 1, 2, 4 s and so on, up
    // to 64 s.
    CallAfter(RetryDelay(bannerRetryAttempt), [self] {
        if (self) self->LoadBanner();
    });
    bannerRetryAttempt += 1;
}

void AdsManager::OnMRECLoadedEvent() {
    mrecRetryAttempt = 0;
}

void AdsManager::OnMRECLoadFailedEvent(int) {
    engine::Ref<AdsManager> self = this;
    CallAfter(RetryDelay(mrecRetryAttempt), [self] {
        if (self) self->LoadMREC();
    });
    mrecRetryAttempt += 1;
}

// App-open adverts.

void AdsManager::OnAOAFailedEvent(const std::string&) {
    // Only an advert that was showing holds the pause; a failure without one must not release a
    // hold another advert took.
    if (aoaShowing) EndFullScreen();
    aoaShowing = false;
    aoaRetryAttempt += 1;
    engine::Ref<AdsManager> self = this;
    CallAfter(RetryDelay(aoaRetryAttempt), [self] {
        if (self) self->LoadAOA();
    });
}

void AdsManager::OnAOAHiddenEvent() {
    if (aoaShowing) EndFullScreen();
    aoaShowing = false;
    LoadAOA();
}

void AdsManager::OnAOALoadedEvent() {
    aoaRetryAttempt = 0;
}

void AdsManager::OnAdRevenuePaidEvent(const RevalueInfor& r) {
    nlohmann::ordered_json params = nlohmann::ordered_json::object();
    params["ad_platform"] = r.SDK();
    params["ad_source"] = r.Network();
    params["ad_unit_name"] = r.ID();
    params["ad_format"] = r.Placement();
    params["value"] = r.Revenue();
    params["currency"] = r.Currency();
    HandleAnalytics::LogEventWithParameterArray("ad_impression", params);
    HandleAttribution::LogAdRevenue(r.Network(), r.Revenue(), r.Currency(),
                                    {{"ad_format", r.Placement()}, {"ad_unit_name", r.ID()}});
}

bool AdsManager::IsConnectionNetwork() const {
    return platform::Reachability::IsOnline();
}

bool AdsManager::IsPortrait() const {
    engine::Vec2 size = engine::Application::ScreenSize();
    // A screen of equal width and height is not portrait.
    return size.y > size.x;
}
