/*
 * Drives several advert formats over one ad network. Init installs a listener, and OnNetworkEvent
 * sorts what arrives by format: app-open events go to AOA, the others to their handlers once the
 * format's callback flag is set. The Show methods check conditions such as settings, capping times
 * and readiness before asking the network. Interstitial, rewarded and app-open adverts share one
 * full-screen slot through IsShowingFullScreen and BeginFullScreen, while banners and rectangles
 * remember a wish to be shown and act on it when loading finishes.
 */
#include "game/services/MediationAdsManager.h"

#include <algorithm>
#include <cctype>

#include "game/services/AOA.h"
#include "game/services/HandleAttribution.h"
#include "game/services/RemoteConfigData.h"
#include "platform/AdNetworkProvider.h"
#include "platform/DeviceClock.h"

using platform::AdEvent;
using platform::AdFormat;
using platform::AdNetworkProvider;

namespace {

double Now() {
    return platform::DeviceClock::MonotonicSeconds();
}

}  // namespace

bool MediationAdsManager::IsSdkKey(const std::string& key) {
    // Only the form is checked: exactly 86 letters, digits, hyphens or underscores. A failure
    // makes Init warn and carry on.
    return key.size() == 86 && std::all_of(key.begin(), key.end(), [](unsigned char c) {
               return std::isalnum(c) || c == '-' || c == '_';
           });
}

void MediationAdsManager::Init() {
    if (initialised_) return;
    AdsManager::Init();
    AOA::Reset();
    // The key is a setting of the build and never written to the log; the house network needs none.
    if (!sdkKey.empty() && !IsSdkKey(sdkKey))
        engine::Log::Warning("Advert service: the mediation key setting is not a valid key");
    engine::Ref<MediationAdsManager> self = this;
    AdNetworkProvider& network = AdNetworkProvider::Get();
    // The listener is in place before Initialize, so events raised while the network starts are
    // not missed.
    network.SetListener([self](const AdEvent& e) {
        if (self) self->OnNetworkEvent(e);
    });
    network.Initialize([self] {
        if (self) self->OnSdkInitializedEvent();
    });
    AOA::Initialize(
        [self] {
            if (self) self->InitAOACallback();
        },
        aoaID);
}

// Amounts from these events are labelled USD; app-open revenue takes its currency from AOA
// instead.
RevalueInfor MediationAdsManager::Revenue(const AdEvent& e) const {
    return RevalueInfor(e.revenue.sdk, e.revenue.network, e.revenue.adUnit, e.revenue.placement,
                        e.revenue.revenue, "USD");
}

void MediationAdsManager::OnNetworkEvent(const AdEvent& e) {
    using K = AdEvent::Kind;
    switch (e.format) {
        case AdFormat::Interstitial:
            // Events for a format that has not been set up are dropped, revenue included.
            if (!interCallbacks_) return;
            if (e.kind == K::Loaded) OnInterstitialLoadedEvent();
            if (e.kind == K::LoadFailed) OnInterstitialLoadFailedEvent(e.errorCode);
            if (e.kind == K::Displayed) OnInterstitialDisplayedEvent();
            if (e.kind == K::DisplayFailed) OnInterstitialDisplayFailedEvent(e.errorCode);
            if (e.kind == K::Clicked) OnInterstitialClickedEvent();
            if (e.kind == K::Hidden) OnInterstitialHiddenEvent();
            if (e.kind == K::RevenuePaid) OnAdRevenuePaidEvent(Revenue(e));
            return;
        case AdFormat::Rewarded:
            if (!rewardedCallbacks_) return;
            if (e.kind == K::Loaded) OnRewardedLoadedEvent();
            if (e.kind == K::LoadFailed) OnRewardedLoadFailedEvent(e.errorCode);
            if (e.kind == K::DisplayFailed) OnRewardedDisplayFailedEvent(e.errorCode);
            if (e.kind == K::Displayed) OnRewardedDisplayedEvent();
            if (e.kind == K::Clicked) OnRewardedClickedEvent();
            if (e.kind == K::Hidden) OnRewardedHiddenEvent();
            if (e.kind == K::Rewarded) OnAdReceivedRewardEvent();
            if (e.kind == K::RevenuePaid) OnAdRevenuePaidEvent(Revenue(e));
            return;
        case AdFormat::Banner:
            if (!bannerCallbacks_) return;
            if (e.kind == K::Loaded) {
                OnBannerLoadedEvent();
                // Serves a ShowBanner that came before the advert was loaded; if HideBanner came
                // in between, the flag is false and nothing is shown here.
                if (bannerWanted_) AdNetworkProvider::Get().Show(AdFormat::Banner, "banner");
            }
            if (e.kind == K::LoadFailed) OnBannerLoadFailedEvent(e.errorCode);
            if (e.kind == K::RevenuePaid) OnAdRevenuePaidEvent(Revenue(e));
            return;
        case AdFormat::MRec:
            if (!mrecCallbacks_) return;
            if (e.kind == K::Loaded) {
                OnMRECLoadedEvent();
                if (mrecWanted_) AdNetworkProvider::Get().Show(AdFormat::MRec, "mrec");
            }
            if (e.kind == K::LoadFailed) OnMRECLoadFailedEvent(e.errorCode);
            if (e.kind == K::RevenuePaid) OnAdRevenuePaidEvent(Revenue(e));
            return;
        case AdFormat::AppOpen:
            // AOA gets these events whole and reports back through the handlers set in
            // InitAOACallback; no flag is tested here.
            AOA::HandleEvent(e);
            return;
    }
}

// Interstitials.

void MediationAdsManager::InitInterstitialCallback() {
    if (interCallbacks_) return;
    interCallbacks_ = true;
    engine::Ref<MediationAdsManager> self = this;
    // Interstitials wait 0.5 and rewarded adverts 1.5 before their first load, while banners load
    // at once, which spreads the requests out.
    CallAfter(0.5, [self] {
        if (self) self->LoadInterstitial();
    });
}

void MediationAdsManager::LoadInterstitial() {
    AdNetworkProvider::Get().Load(AdFormat::Interstitial, interID);
}

void MediationAdsManager::ShowInterstitial(bool) {
    // Three events trace how far a request gets: asked, past the capping time, and available.
    // Comparing their counts tells which check stopped it.
    HandleAttribution::LogEventWithName("af_inters_call_show");
    // Counts from timeCloseIntersAds: with a capping time of 30 and a close at 100, a call at 120
    // is refused (20 < 30) and one at 130 passes.
    if (Now() - timeCloseIntersAds < RemoteConfigData::INTER_ADS_TIME()) {
        engine::Log::Info("Interstitial: within the capping time");
        return;
    }
    HandleAttribution::LogEventWithName("af_inters_passed_capping_time");
    // One full-screen advert at a time.
    if (IsShowingFullScreen() || !AdNetworkProvider::Get().IsReady(AdFormat::Interstitial)) return;
    HandleAttribution::LogEventWithName("af_inters_available");
    // Comes before Show, so an event the network raises from inside Show finds the full-screen
    // state already begun.
    BeginFullScreen();
    AdNetworkProvider::Get().Show(AdFormat::Interstitial, "interstitial");
}

// Rewarded adverts.

void MediationAdsManager::InitRewardedCallback() {
    if (rewardedCallbacks_) return;
    rewardedCallbacks_ = true;
    engine::Ref<MediationAdsManager> self = this;
    CallAfter(1.5, [self] {
        if (self) self->LoadRewarded();
    });
}

void MediationAdsManager::LoadRewarded() {
    AdNetworkProvider::Get().Load(AdFormat::Rewarded, rewardedID);
}

void MediationAdsManager::ShowRewarded(std::function<void()> callback, const std::string& where,
                                       std::function<void()> onNoADS) {
    // In test mode the reward is paid at once, with no advert, no tracking events and no onNoADS.
    if (isTestReward) {
        if (callback) callback();
        return;
    }
    // A second request while one plays is refused: the first showing keeps its reward.
    if (rewardedShowing_) {
        engine::Log::Warning("Rewarded advert '{}' refused: '{}' is still showing", where, placement);
        return;
    }
    HandleAttribution::LogEventWithName("af_rewarded_call_show");
    if (!IsShowingFullScreen() && AdNetworkProvider::Get().IsReady(AdFormat::Rewarded)) {
        HandleAttribution::LogEventWithName("af_rewarded_available");
        // The reward, its place and both flags are stored before Show, because events raised
        // during that call may already need them. Resetting rewardPaid_ stops an earlier showing
        // from counting for this one.
        callbackReward = std::move(callback);
        placement = where;
        rewardedShowing_ = true;
        rewardPaid_ = false;
        engine::Log::Info("Rewarded advert '{}' showing", where);
        BeginFullScreen();
        AdNetworkProvider::Get().Show(AdFormat::Rewarded, where);
        return;
    }
    engine::Log::Info("Rewarded advert '{}' not available", where);
    // The reward callback is dropped on this path, so onNoADS is what tells the caller that
    // nothing was shown.
    if (onNoADS) onNoADS();
}

// Banners.

void MediationAdsManager::InitBannerCallback() {
    if (bannerCallbacks_) return;
    bannerCallbacks_ = true;
    LoadBanner();
}

void MediationAdsManager::LoadBanner() {
    // The strip sits at the bottom centre; the network sizes it itself in landscape.
    AdNetworkProvider::Get().Load(AdFormat::Banner, bannerID);
}

void MediationAdsManager::ShowBanner() {
    // With banners switched off the wish is not recorded either, so a later load does not bring
    // one up.
    if (!RemoteConfigData::BANNER_ON_OFF()) return;
    bannerWanted_ = true;
    if (AdNetworkProvider::Get().IsReady(AdFormat::Banner))
        AdNetworkProvider::Get().Show(AdFormat::Banner, "banner");
}

void MediationAdsManager::HideBanner() {
    // The wish must be cleared as well as the banner hidden, or a load still under way would show
    // it on arrival. The remote switch is not asked, so hiding works whatever its value.
    bannerWanted_ = false;
    AdNetworkProvider::Get().Hide(AdFormat::Banner);
}

// Medium rectangles.

void MediationAdsManager::InitMRECCallback() {
    // An empty mrecID turns the whole format off: the flag stays false, so OnNetworkEvent also
    // ignores its events.
    if (mrecCallbacks_ || mrecID.empty()) return;
    mrecCallbacks_ = true;
    LoadMREC();
}

void MediationAdsManager::LoadMREC() {
    if (mrecID.empty()) return;
    AdNetworkProvider::Get().Load(AdFormat::MRec, mrecID);
}

void MediationAdsManager::ShowMREC() {
    if (mrecID.empty()) return;
    mrecWanted_ = true;
    if (AdNetworkProvider::Get().IsReady(AdFormat::MRec))
        AdNetworkProvider::Get().Show(AdFormat::MRec, "mrec");
}

void MediationAdsManager::HideMREC() {
    if (mrecID.empty()) return;
    mrecWanted_ = false;
    AdNetworkProvider::Get().Hide(AdFormat::MRec);
}

// App-open adverts.

void MediationAdsManager::InitAOACallback() {
    engine::Ref<MediationAdsManager> self = this;
    AOA::OnAdDisplayFailedEvent = [self](const std::string& err) {
        if (self) self->OnAOAFailedEvent(err);
    };
    AOA::OnAdLoadFailedEvent = AOA::OnAdDisplayFailedEvent;
    AOA::OnAdHiddenEvent = [self] {
        if (self) self->OnAOAHiddenEvent();
    };
    AOA::OnAdLoadedEvent = [self] {
        if (self) self->OnAOALoadedEvent();
    };
    AOA::OnAdRevenuePaidEvent = [self](double value, const std::string& currency) {
        if (self)
            self->OnAdRevenuePaidEvent(
                RevalueInfor(AOA::SdkName(), AOA::SdkName(), self->aoaID, "AOA", value, currency));
    };
    // Loading comes last so that its result finds the handlers set.
    LoadAOA();
}

void MediationAdsManager::LoadAOA() {
    AOA::LoadAd();
}

void MediationAdsManager::ShowAOA(std::function<void()>, bool) {
    // Together with the next test this refuses while a full-screen advert is up or too little time
    // has passed since timeOutGame: with a limit of 30 and timeOutGame at 100, a call at 125 is
    // turned away and one at 130 goes on.
    if (!RemoteConfigData::USE_OPEN_ADS() || aoaShowing || IsShowingFullScreen()) return;
    // The very first launch shows none until the app has once left and come back.
    if (Now() - timeOutGame < RemoteConfigData::OPEN_ADS_TIME()) return;
    // Refuses only while both counters are zero; either one being non-zero is enough to pass.
    if (openGameCount == 0 && onPauseCount == 0) return;
    if (!AOA::IsAppOpenAdAvailable()) return;
    aoaShowing = true;
    engine::Log::Info("App-open advert showing");
    BeginFullScreen();
    AOA::ShowAd();
}

#include "engine/templates/TypeRegistry.h"

PAWCARE_COMPONENT(MediationAdsManager, "MediationAdsManager") {
    f.Field("dontDestroyOnLoad", &MediationAdsManager::dontDestroyOnLoad);
    f.Field("isTestReward", &MediationAdsManager::isTestReward);
    f.Field("sdkKey", &MediationAdsManager::sdkKey);
    f.Field("bannerID", &MediationAdsManager::bannerID);
    f.Field("interID", &MediationAdsManager::interID);
    f.Field("rewardedID", &MediationAdsManager::rewardedID);
    f.Field("aoaID", &MediationAdsManager::aoaID);
    f.Field("mrecID", &MediationAdsManager::mrecID);
}
