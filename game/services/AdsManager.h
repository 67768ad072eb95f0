#pragma once
#include <functional>
#include <string>
#include <vector>

#include "game/foundation/Singleton.h"
#include "game/services/RevalueInfor.h"

// The game's front end to the advert service. It holds the counters, the capping clocks and the
// handlers of every advert event (analytics, retries with back-off, the reward); a subclass drives the
// advert network. The rest of the game only calls ShowInterstitial, ShowRewarded, ShowBanner,
// HideBanner, ShowMREC, HideMREC and, at start-up, Init and ShowAOA.
//
// Capping and back-off read the monotonic clock, so setting the device's date neither blocks adverts
// nor skips capping. A full-screen advert holds the "advert" pause while it shows, and the app going
// to the background under one of our own adverts is not counted as leaving the game.
class AdsManager : public stage_base::Singleton<AdsManager> {
public:
    bool isTestReward = false;  // screen data: a rewarded request rewards at once, with no advert
    int openGameCount = 0;      // earlier launches of the app
    int onPauseCount = 0;       // times the app went to the background this run
    bool aoaShowing = false;
    std::function<void()> callbackReward;
    std::string placement;
    int interstitialRetryAttempt = 0;
    int rewardedRetryAttempt = 0;
    int bannerRetryAttempt = 0;
    int mrecRetryAttempt = 0;
    int aoaRetryAttempt = 0;
    // Monotonic seconds: when the last interstitial or rewarded advert closed, and when the app last went
    // to the background.
    double timeCloseIntersAds = 0;
    double timeOutGame = 0;

    void Start() override;
    void Update() override;
    virtual void Init();
    virtual void OnSdkInitializedEvent();
    virtual void InitInterstitialCallback() = 0;
    virtual void LoadInterstitial() = 0;
    virtual void ShowInterstitial(bool ignoreCapping) = 0;
    virtual void InitRewardedCallback() = 0;
    virtual void LoadRewarded() = 0;
    virtual void ShowRewarded(std::function<void()> callback, const std::string& placement,
                              std::function<void()> onNoADS) = 0;
    virtual void InitBannerCallback() = 0;
    virtual void LoadBanner() = 0;
    virtual void ShowBanner() = 0;
    virtual void HideBanner() = 0;
    virtual void InitAOACallback() = 0;
    virtual void LoadAOA() = 0;
    virtual void ShowAOA(std::function<void()> callback, bool ignoreCapping) = 0;
    virtual void InitMRECCallback() = 0;
    virtual void LoadMREC() = 0;
    virtual void ShowMREC() = 0;
    virtual void HideMREC() = 0;

    void OnInterstitialLoadedEvent();
    void OnInterstitialLoadFailedEvent(int err);
    void OnInterstitialDisplayedEvent();
    void OnInterstitialDisplayFailedEvent(int err);
    void OnInterstitialClickedEvent();
    void OnInterstitialHiddenEvent();
    void OnRewardedLoadedEvent();
    void OnRewardedLoadFailedEvent(int err);
    void OnRewardedDisplayFailedEvent(int err);
    void OnRewardedDisplayedEvent();
    void OnRewardedClickedEvent();
    void OnRewardedHiddenEvent();
    void OnAdReceivedRewardEvent();
    void OnBannerLoadedEvent();
    void OnBannerLoadFailedEvent(int err);
    void OnMRECLoadedEvent();
    void OnMRECLoadFailedEvent(int err);
    void OnAOAFailedEvent(const std::string& err);
    void OnAOAHiddenEvent();
    void OnAOALoadedEvent();
    void OnAdRevenuePaidEvent(const RevalueInfor& impressionData);
    void OnRewardedOffer(const std::string& placement);

    // The app lost (false) or regained (true) the foreground.
    void OnApplicationPause(bool paused);

    bool IsConnectionNetwork() const;
    bool IsPortrait() const;
    int OpenGameCount() const { return openGameCount; }
    void SetAudienceNetworkATT(bool) {}
    // Whether a rewarded advert is on screen now.
    bool IsShowingRewarded() const { return rewardedShowing_; }
    // Whether one of our full-screen adverts covers the game now.
    bool IsShowingFullScreen() const { return fullScreen_ > 0; }

    // The wait before the next load after `attempts` failures in a row: 2, 4, … 64 s.
    static double RetryDelay(int attempts);

protected:
    // Runs `call` after `seconds` of the monotonic clock (delayed reloads and the first loads).
    void CallAfter(double seconds, std::function<void()> call);
    void BeginFullScreen();
    void EndFullScreen();

    bool initialised_ = false;
    bool rewardedShowing_ = false;
    bool rewardPaid_ = false;  // the current rewarded showing has paid its one reward

private:
    struct Due {
        double at;
        std::function<void()> call;
    };
    std::vector<Due> due_;
    int fullScreen_ = 0;
    bool backgroundCounted_ = false;
};
