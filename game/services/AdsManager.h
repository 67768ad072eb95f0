#pragma once
#include <functional>
#include <string>

#include "game/foundation/Singleton.h"

// The game's front end to the advert service. The ad network behind it arrives with the adverts
// work; until then no advert is ever available, so requests end at once without showing anything.
class AdsManager : public stage_base::Singleton<AdsManager> {
public:
    bool isTestReward = false;  // a rewarded request rewards at once, with no advert
    int openGameCount = 0;      // earlier launches of the app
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

protected:
    bool initialised_ = false;
};
