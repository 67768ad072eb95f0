/*
 * Tracks one app-open advert through loading, showing and expiry, and passes the network's reports
 * to the callback slots. Initialize must come before LoadAd, which uses the ad unit kept there.
 * HandleEvent moves the shared static flags on, and ShowAd consults them through
 * IsAppOpenAdAvailable.
 */
#include "game/services/AOA.h"

#include "platform/AdNetworkProvider.h"
#include "platform/DeviceClock.h"

using platform::AdEvent;
using platform::AdFormat;
using platform::AdNetworkProvider;

void AOA::Initialize(std::function<void()> onLoad, const std::string& id) {
    adUnitId_ = id;
    AdNetworkProvider::Get().Initialize(std::move(onLoad));
}

void AOA::LoadAd() {
    loaded_ = false;
    expiry_ = std::numeric_limits<double>::max();
    AdNetworkProvider::Get().Load(AdFormat::AppOpen, adUnitId_);
}

bool AOA::IsAppOpenAdAvailable() {
    // An advert loaded at 1000 s expires at 1000 + 14400 = 15400 s and is refused from that second
    // on.
    return !showing_ && loaded_ && platform::DeviceClock::MonotonicSeconds() < expiry_ &&
           AdNetworkProvider::Get().IsReady(AdFormat::AppOpen);
}

void AOA::ShowAd() {
    if (!IsAppOpenAdAvailable()) return;
    // Set before the network is asked, so a second ShowAd is refused until Hidden or DisplayFailed
    // clears it.
    showing_ = true;
    AdNetworkProvider::Get().Show(AdFormat::AppOpen, "AOA");
}

void AOA::HandleEvent(const AdEvent& e) {
    switch (e.kind) {
        case AdEvent::Kind::Loaded:
            loaded_ = true;
            if (OnAdLoadedEvent) OnAdLoadedEvent();
            expiry_ = platform::DeviceClock::MonotonicSeconds() + kAdLifetimeSeconds;
            break;
        case AdEvent::Kind::LoadFailed:
            if (OnAdLoadFailedEvent) OnAdLoadFailedEvent(std::to_string(e.errorCode));
            break;
        case AdEvent::Kind::Hidden:
            showing_ = false;
            // A shown advert is used up; nothing is available until LoadAd brings another.
            loaded_ = false;
            if (OnAdHiddenEvent) OnAdHiddenEvent();
            break;
        case AdEvent::Kind::DisplayFailed:
            showing_ = false;
            loaded_ = false;
            if (OnAdDisplayFailedEvent) OnAdDisplayFailedEvent(std::to_string(e.errorCode));
            break;
        case AdEvent::Kind::RevenuePaid:
            // Stored before the slot runs, so a handler reading SdkName gets the name this payment
            // came with.
            if (!e.revenue.sdk.empty()) sdkName_ = e.revenue.sdk;
            if (OnAdRevenuePaidEvent) OnAdRevenuePaidEvent(e.revenue.revenue, e.revenue.currency);
            break;
        default:
            break;
    }
}

void AOA::Reset() {
    OnAdDisplayFailedEvent = {};
    OnAdHiddenEvent = {};
    OnAdLoadedEvent = {};
    OnAdLoadFailedEvent = {};
    OnAdRevenuePaidEvent = {};
    adUnitId_.clear();
    sdkName_ = "AppOpen";
    loaded_ = false;
    showing_ = false;
    expiry_ = std::numeric_limits<double>::max();
}
