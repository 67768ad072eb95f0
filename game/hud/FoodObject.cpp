/*
 * Lets the player drag a snack from the HUD onto a pet, or tap it for a demonstration.
 * OnPointerDown claims one finger, OnDrag moves the snack with it, and OnPointerUp chooses between
 * an ad, the demonstration, feeding and flying home. Start records originPos once, and every
 * return goes there. A locked snack accepts the press but stays put, and its lock is kept in the
 * save under AdsLockKey.
 */
#include "game/hud/FoodObject.h"

#include <cmath>

#include "engine/physics/Collider.h"
#include "engine/physics/Physics2D.h"
#include "engine/templates/TypeRegistry.h"
#include "engine/tween/DOTween.h"
#include "engine/tween/NodeTweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/PointerEvent.h"
#include "game/foundation/DynamicDataManager.h"
#include "game/foundation/StaticClass.h"
#include "game/pets/Character.h"
#include "game/pets/CharacterControl.h"
#include "game/screens/CanvasManager.h"
#include "game/services/AdsManager.h"
#include "game/services/HandleAnalytics.h"

using namespace engine;

PAWCARE_ENUM(StatusFoodButton, {"Enable", StatusFoodButton::Enable}, {"AdsLock", StatusFoodButton::AdsLock});

PAWCARE_COMPONENT(FoodObject, "FoodObject") {
    f.template Base<InteractiveObjectUI>();
    f.Field("statusFood", &FoodObject::statusFood);
    f.Field("isAdsFood", &FoodObject::isAdsFood);
    f.Field("nameAnim", &FoodObject::nameAnim);
    f.Ref("adsObject", &FoodObject::adsObject);
    f.Field("idTut", &FoodObject::idTut);
}

namespace {

int Pref(const char* key) {
    // Without a save the answer is 0, which InitSetup takes as locked.
    DynamicDataManager* save = DynamicDataManager::Ins();
    return save ? save->LoadDataPrefs(key) : 0;
}

}  // namespace

void FoodObject::Start() {
    // OnPointerDown calls this too, so home is known before the first drag. The guard keeps a
    // later call from recording a dragged position as home.
    if (placed_) return;
    placed_ = true;
    // The layout has to be settled first, or originPos could hold a place the snack is about to
    // leave.
    Canvas::ForceUpdateCanvases();
    originPos = GetNode()->LocalPosition();
}

void FoodObject::InitSetup() {
    if (!isAdsFood) return;
    // A stored nonzero value means an ad has been watched and the snack not yet used.
    ChangeState(Pref(AdsLockKey().c_str()) != 0 ? StatusFoodButton::Enable : StatusFoodButton::AdsLock);
}

void FoodObject::ChangeState(StatusFoodButton s) {
    if (s != StatusFoodButton::Enable && s != StatusFoodButton::AdsLock) return;
    statusFood = s;
    if (adsObject) adsObject->SetActive(s == StatusFoodButton::AdsLock);
}

bool FoodObject::Over(const PointerEvent& e) const {
    // Walks up from the node that was hit, so a hit on one of the button's children counts as the
    // button.
    for (Node* n = e.hitNode; n; n = n->Parent())
        if (n == GetNode()) return true;
    return false;
}

void FoodObject::OnPointerDown(const PointerEvent& e) {
    if (finger_ != -1) return;  // one finger per snack
    Start();
    InteractiveObjectUI::OnPointerDown(e);  // the grip offset; a snack is never a care tool
    // The finger is recorded before the lock test, because the release of a locked snack must
    // still reach the ad branch of OnPointerUp.
    finger_ = e.fingerId;
    if (statusFood == StatusFoodButton::AdsLock) return;
    DOScale(GetNode(), 1.2f, 0.3f).SetEase(Ease::Linear);
    // Counts as a tap until the first OnDrag clears it.
    isOpentTut = true;
}

void FoodObject::OnDrag(const PointerEvent& e) {
    if (e.fingerId != finger_ || statusFood == StatusFoodButton::AdsLock) return;
    // The snack's centre follows the finger.
    GetNode()->SetPosition({e.worldPosition.x, e.worldPosition.y, 0});
    isOpentTut = false;
}

void FoodObject::OnPointerUp(const PointerEvent& e) {
    if (e.fingerId != finger_) return;
    finger_ = -1;
    if (statusFood == StatusFoodButton::AdsLock) {
        // A finger that slid off the button has changed its mind: only a release over it asks.
        if (!Over(e)) return;
        AdsManager* ads = AdsManager::Instance();
        if (!ads) return;
        // The reward can arrive after this snack is gone, so the callback holds a Ref and tests it
        // before use.
        Ref<FoodObject> self = this;
        ads->ShowRewarded(
            [self] {
                if (!self) return;
                if (DynamicDataManager* save = DynamicDataManager::Ins())
                    save->SaveDataPrefs(self->AdsLockKey(), 1);
                self->ChangeState(StatusFoodButton::Enable);
            },
            "", {});
        return;
    }
    Node* node = GetNode();
    bool tapped = isOpentTut;
    if (tapped) {
        isOpentTut = false;
        if (auto* canvas = API::UI::CanvasManager::Ins())
            canvas->OpenUI(StaticClass::TutPopcornPopup, {idTut}, 99, true);
    }
    // The growth from OnPointerDown may still be running and would carry on to 1.2 after the scale
    // is reset.
    DOTween::Kill(node);
    node->SetLocalScale({1, 1, 1});
    // A tap shows the demonstration; it feeds no pet that happens to stand behind the button.
    if (tapped) return FlyBack();
    // Pets are looked up under the snack's own centre, which OnDrag has kept at the finger.
    Vec3 at = node->Position();
    std::vector<Collider*> hits =
        Physics2D::OverlapPointAll({at.x, at.y}, Physics2D::GetMask({"InteractiveObject"}));
    for (Collider* hit : hits) {
        ::Character* pet = hit->GetNode()->GetComponent<::Character>();
        // Busy pets are passed over rather than ending the search, so a free pet at the same spot
        // can still be fed.
        if (!pet || !pet->characterControl || pet->characterControl->state != CharacterState::Free) continue;
        pet->PlayAnimWithFood(nameAnim, isAdsFood);
        // The fed snack goes home in one step; only a tap or a miss flies back.
        node->SetLocalPosition(originPos);
        fed_++;
        if (HandleAnalytics* analytics = HandleAnalytics::Instance()) analytics->LogEventWithString(nameAnim);
        if (isAdsFood) {
            // One ad buys one feeding: the snack locks again, and the stored 0 keeps it locked
            // when InitSetup next runs.
            ChangeState(StatusFoodButton::AdsLock);
            if (DynamicDataManager* save = DynamicDataManager::Ins()) save->SaveDataPrefs(AdsLockKey(), 0);
        } else if (Pref("firstopentminigameui") == 1 && Pref("firsteatpopcorn") == 1) {
            if (AdsManager* ads = AdsManager::Instance()) ads->ShowInterstitial(false);
        }
        // One snack feeds one pet, however many stand under the finger.
        return;
    }
    FlyBack();
}

void FoodObject::FlyBack() {
    DOLocalMove(GetNode(), originPos, 0.2f).SetEase(Ease::Linear);
}

void FoodObject::OnDisable() {
    InteractiveObjectUI::OnDisable();
    // A HUD closed under the finger keeps no snack in mid-air.
    finger_ = -1;
    isOpentTut = false;
    // Before Start has run, originPos holds no recorded place, and restoring it would move the
    // snack away from its template position.
    if (!placed_) return;
    DOTween::Kill(GetNode());
    GetNode()->SetLocalPosition(originPos);
    GetNode()->SetLocalScale({1, 1, 1});
}

nlohmann::json FoodObject::Picture() const {
    Vec3 p = GetNode()->LocalPosition();
    // Half a unit of slack on each axis still counts as home, so the last moments of FlyBack can
    // already report it.
    bool home = std::abs(p.x - originPos.x) < 0.5f && std::abs(p.y - originPos.y) < 0.5f;
    return {{"name", GetNode()->Name()},
            {"locked", statusFood == StatusFoodButton::AdsLock},
            {"home", placed_ && home},
            {"fed", fed_}};
}
