#pragma once
#include <string>

#include <nlohmann/json.hpp>
#include "engine/core/Node.h"
#include "game/care/InteractiveObjectUI.h"

enum class StatusFoodButton { Enable, AdsLock };

// A snack button of the HUD: dragged onto a free pet in the room, the pet eats it and the button is
// back in its place at once; dropped anywhere else it flies back. A tap without a drag opens the snack
// demonstration. Some snacks need a rewarded advert for each use; the lock is kept in the save under
// "adslock" + the snack's eating animation (1: unlocked for the next use).
class FoodObject : public InteractiveObjectUI {
public:
    StatusFoodButton statusFood = StatusFoodButton::Enable;
    bool isAdsFood = false;               // template setting
    std::string nameAnim;                 // template setting: the pet's eating animation
    engine::Ref<engine::Node> adsObject;  // the advert badge over a locked snack
    bool isOpentTut = false;              // pressed and not dragged (yet)
    int idTut = 0;                        // template setting: the demonstration's page

    void InitSetup();
    // Only Enable and AdsLock are states of a snack button.
    void ChangeState(StatusFoodButton s);
    std::string AdsLockKey() const { return "adslock" + nameAnim; }

    void OnPointerDown(const engine::PointerEvent& e) override;
    void OnDrag(const engine::PointerEvent& e) override;
    void OnPointerUp(const engine::PointerEvent& e) override;

    void Start() override;
    // What the child sees of the button: locked or not, whether it is in its place, how many pets it fed.
    nlohmann::json Picture() const;

protected:
    // A snack is never given on a care screen.
    void PlayOn(TargetTool*) override {}
    void OnDisable() override;

private:
    void FlyBack();
    bool Over(const engine::PointerEvent& e) const;
    int finger_ = -1;  // the finger that pressed, -1 when none
    int fed_ = 0;      // pets fed by this button this run (one analytics event each)
    bool placed_ = false;
};
