#pragma once
#include <string>

#include "game/services/AdsManager.h"

namespace platform {
struct AdEvent;
}

// The advert service on the advert network (platform::AdNetworkProvider): banners, interstitials,
// rewarded adverts and medium rectangles through the mediation, app-open adverts through AOA.
class MediationAdsManager : public AdsManager {
public:
    // Settings of the build (template): the mediation key and the ad units. An empty mrecID switches
    // the medium rectangle off.
    std::string sdkKey;
    std::string bannerID;
    std::string interID;
    std::string rewardedID;
    std::string aoaID;
    std::string mrecID;

    void Init() override;
    void InitInterstitialCallback() override;
    void LoadInterstitial() override;
    void ShowInterstitial(bool ignoreCapping) override;
    void InitRewardedCallback() override;
    void LoadRewarded() override;
    void ShowRewarded(std::function<void()> callback, const std::string& placement,
                      std::function<void()> onNoADS) override;
    void InitBannerCallback() override;
    void LoadBanner() override;
    void ShowBanner() override;
    void HideBanner() override;
    void InitAOACallback() override;
    void LoadAOA() override;
    void ShowAOA(std::function<void()> callback, bool ignoreCapping) override;
    void InitMRECCallback() override;
    void LoadMREC() override;
    void ShowMREC() override;
    void HideMREC() override;

    // The mediation key's form: 86 letters, digits, "-" and "_".
    static bool IsSdkKey(const std::string& key);

private:
    void OnNetworkEvent(const platform::AdEvent& event);
    RevalueInfor Revenue(const platform::AdEvent& event) const;

    bool interCallbacks_ = false, rewardedCallbacks_ = false, bannerCallbacks_ = false,
         mrecCallbacks_ = false;
    // Wanted on screen: a banner or rectangle asked for before it loaded shows once it does.
    bool bannerWanted_ = false, mrecWanted_ = false;
};
