#include "game/services/AdsManager.h"

#include "engine/storage/Prefs.h"

void AdsManager::Start() {
    openGameCount = engine::Prefs::GetInt("OpenGameCount", 0);
    engine::Prefs::SetInt("OpenGameCount", openGameCount + 1);
}

void AdsManager::Init() {
    // Start-up calls this from two places; the service starts once per run.
    if (initialised_) return;
    initialised_ = true;
    engine::Log::Info("Advert service started (launch {})", openGameCount + 1);
}

void AdsManager::ShowInterstitial(bool) {}

void AdsManager::ShowRewarded(std::function<void()> callback, const std::string& where,
                              std::function<void()> onNoADS) {
    if (isTestReward) {
        if (callback) callback();
        return;
    }
    placement = where;
    if (onNoADS) onNoADS();
}

void AdsManager::ShowBanner() {}
void AdsManager::HideBanner() {}
void AdsManager::ShowMREC() {}
void AdsManager::HideMREC() {}
void AdsManager::ShowAOA(std::function<void()>, bool) {}

#include "engine/templates/TypeRegistry.h"

PAWCARE_COMPONENT(AdsManager, "AdsManager") {
    f.Field("dontDestroyOnLoad", &AdsManager::dontDestroyOnLoad);
    f.Field("isTestReward", &AdsManager::isTestReward);
}
