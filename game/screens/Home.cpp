/*
 * Passes advert requests from controls on to AdsManager, and does nothing when there is no
 * manager. The rewarded request carries an empty callback, so nothing is granted here.
 */
#include "game/screens/Home.h"

#include "engine/templates/TypeRegistry.h"
#include "game/services/AdsManager.h"

PAWCARE_COMPONENT(Home, "Home") {}

void Home::ShowInter() {
    if (AdsManager* ads = AdsManager::Instance()) ads->ShowInterstitial(false);
}

void Home::ShowReward() {
    if (AdsManager* ads = AdsManager::Instance()) ads->ShowRewarded([] {}, "Home", {});
}

void Home::ShowBanner() {
    if (AdsManager* ads = AdsManager::Instance()) ads->ShowBanner();
}

void Home::HideBanner() {
    if (AdsManager* ads = AdsManager::Instance()) ads->HideBanner();
}
