#include "game/hud/FoodObject.h"

#include "engine/templates/TypeRegistry.h"
#include "game/foundation/DynamicDataManager.h"

PAWCARE_ENUM(StatusFoodButton, {"Enable", StatusFoodButton::Enable}, {"AdsLock", StatusFoodButton::AdsLock});

PAWCARE_COMPONENT(FoodObject, "FoodObject") {
    f.Field("statusFood", &FoodObject::statusFood);
    f.Field("isAdsFood", &FoodObject::isAdsFood);
    f.Field("nameAnim", &FoodObject::nameAnim);
    f.Field("idTut", &FoodObject::idTut);
    f.Ref("adsObject", &FoodObject::adsObject);
}

void FoodObject::InitSetup() {
    if (!isAdsFood) return;
    DynamicDataManager* save = DynamicDataManager::Ins();
    bool unlocked = save && save->LoadDataPrefs(AdsLockKey()) != 0;
    ChangeState(unlocked ? StatusFoodButton::Enable : StatusFoodButton::AdsLock);
}

void FoodObject::ChangeState(StatusFoodButton s) {
    statusFood = s;
    if (adsObject) adsObject->SetActive(s == StatusFoodButton::AdsLock);
}
