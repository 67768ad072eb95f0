#pragma once
#include <functional>
#include <string>

#include "engine/core/Node.h"
#include "game/foundation/Singleton.h"

// The game's front end to the advert service. The ad network behind it arrives with the adverts
// work; until then interstitials never show, and a rewarded request plays a short advert of our own
// over every screen that rewards when it has run to its end.
class AdsManager : public stage_base::Singleton<AdsManager> {
public:
    bool isTestReward = false;     // a rewarded request rewards at once, with no advert
    float rewardedSeconds = 3.0f;  // template setting: how long the simulated rewarded advert runs
    int openGameCount = 0;         // earlier launches of the app
    int onPauseCount = 0;
    bool aoaShowing = false;
    std::function<void()> callbackReward;
    std::string placement;

    void Start() override;
    virtual void Init();
    virtual void ShowInterstitial(bool ignoreCapping);
    virtual void ShowRewarded(std::function<void()> callback, const std::string& placement,
                              std::function<void()> onNoADS);
    virtual void ShowBanner();
    virtual void HideBanner();
    virtual void ShowMREC();
    virtual void HideMREC();
    virtual void ShowAOA(std::function<void()> callback, bool ignoreCapping);

    int OpenGameCount() const { return openGameCount; }
    // Whether a rewarded advert is on screen now.
    bool IsShowingRewarded() const { return rewardedShowing_.Get() != nullptr; }

protected:
    bool initialised_ = false;

private:
    engine::Ref<engine::Node> rewardedShowing_;
};
