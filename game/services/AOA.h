#pragma once
#include <functional>
#include <limits>
#include <string>

namespace platform {
struct AdEvent;
}

// The app-open advert: one advert kept loaded for at most four hours, shown when the game comes back
// to the foreground. Its outcomes go to the slots below (set by the advert service).
class AOA {
public:
    static inline std::function<void(const std::string&)> OnAdDisplayFailedEvent;
    static inline std::function<void()> OnAdHiddenEvent;
    static inline std::function<void()> OnAdLoadedEvent;
    static inline std::function<void(const std::string&)> OnAdLoadFailedEvent;
    static inline std::function<void(double value, const std::string& currencyCode)> OnAdRevenuePaidEvent;
    // A loaded advert is shown only this long after it loaded.
    static constexpr double kAdLifetimeSeconds = 4 * 3600;

    // Keeps the ad unit, starts the service and runs `onLoad` once it is up.
    static void Initialize(std::function<void()> onLoad, const std::string& id);
    // Drops the loaded advert and asks for a new one.
    static void LoadAd();
    static void ShowAd();
    // Not showing, an advert loaded and not yet expired.
    static bool IsAppOpenAdAvailable();
    // What the network reports about app-open adverts.
    static void HandleEvent(const platform::AdEvent& event);
    static const std::string& AdUnitId() { return adUnitId_; }
    static const std::string& SdkName() { return sdkName_; }
    // Forgets everything (a new run, tests).
    static void Reset();

private:
    static inline std::string adUnitId_;
    static inline std::string sdkName_ = "AppOpen";
    static inline bool loaded_ = false;
    static inline bool showing_ = false;
    // Monotonic seconds: the loaded advert's expiry.
    static inline double expiry_ = std::numeric_limits<double>::max();
};
