#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Node.h"

namespace engine {
class Image;
}

enum class StatusFoodButton { Enable, AdsLock };

// A snack button of the HUD. Some snacks need a rewarded advert for each use; the lock is kept in the
// save under "adslock" + the snack's eating animation.
class FoodObject : public engine::Component {
public:
    StatusFoodButton statusFood = StatusFoodButton::Enable;
    bool isAdsFood = false;               // template setting
    std::string nameAnim;                 // template setting: the pet's eating animation
    int idTut = 0;                        // template setting
    engine::Ref<engine::Node> adsObject;  // the advert badge over a locked snack

    void InitSetup();
    // Only Enable and AdsLock are states of a snack button.
    void ChangeState(StatusFoodButton s);
    std::string AdsLockKey() const { return "adslock" + nameAnim; }
};
