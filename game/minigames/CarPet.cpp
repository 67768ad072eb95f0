/*
 * Turns the drive game's events into animation and turns contacts into game results. GameDriveUI
 * detects an overlap and passes the object to OnContact, which stops the game for an obstacle,
 * counts a heart or ends the run. After a crash, control goes back to GameDriveUI::BrokenCar once
 * the sad animation is over, and a granted repair returns through ReviveCar.
 */
#include "game/minigames/CarPet.h"

#include "engine/core/Node.h"
#include "engine/skeleton/AnimationState.h"
#include "engine/skeleton/SkeletonGraphic.h"
#include "engine/templates/TypeRegistry.h"
#include "game/foundation/StaticClass.h"
#include "game/minigames/GameDriveUI.h"
#include "game/minigames/MinigamePet.h"
#include "game/minigames/ObjectOnRoad.h"
#include "game/screens/AudioManager.h"
#include "game/services/HandleAnalytics.h"

using namespace engine;

PAWCARE_COMPONENT(CarPet, "CarPet") {
    f.Ref("anim", &CarPet::anim);
    f.Field("timeChangeLane", &CarPet::timeChangeLane);
    f.Field("halfWidth", &CarPet::halfWidth);
}

void CarPet::InitSetup(GameDriveUI* gamedriveUI) {
    gameDriveUI = gamedriveUI;
    isCrashed = false;
    SetupSkinPet();
    PlayAnimation(0, StaticClass::drive_run, true);
}

void CarPet::SetupSkinPet() {
    MinigamePet::Dress(anim.Get(), MinigamePet::kDrivePet);
}

TrackEntry* CarPet::PlayAnimation(int trackIndex, const std::string& animName, bool IsLoop) {
    return anim ? anim->SetAnimation(trackIndex, animName, IsLoop) : nullptr;
}

void CarPet::CarUp() {
    // Track 1 plays over the running loop on track 0, so the loop needs no restart after a lane
    // change.
    PlayAnimation(1, StaticClass::drive_lane_u, false);
}

void CarPet::CarDown() {
    PlayAnimation(1, StaticClass::drive_lane_d, false);
}

void CarPet::BrokenCar() {
    TrackEntry* e = PlayAnimation(0, StaticClass::drive_sad, false);
    // With no animation entry there is no completion to wait for, so the offer opens at once
    // instead of leaving the road stopped.
    if (e)
        e->Complete.Add(this, [this](TrackEntry&) {
            if (gameDriveUI) gameDriveUI->BrokenCar();
        });
    else if (gameDriveUI)
        gameDriveUI->BrokenCar();
}

void CarPet::ReviveCar() {
    isCrashed = false;
    // The car still overlaps the obstacle; once hidden, it is skipped by CheckContacts and cannot
    // cause a second crash at once.
    if (obstacleHit) obstacleHit->SetActive(false);
    PlayAnimation(0, StaticClass::drive_run, true);
}

void CarPet::OnContact(ObjectOnRoad* object) {
    GameDriveUI* game = gameDriveUI.Get();
    // Nothing counts while the car is broken, nor once the finish is crossed.
    if (!object || !game || isCrashed || game->IsFinished()) return;
    switch (object->typeObject) {
        case TypeObject::Obstacle:
            isCrashed = true;
            obstacleHit = object->GetNode();
            game->isEnableControl = false;
            game->StopGame();
            BrokenCar();
            if (AudioManager* audio = AudioManager::Ins()) audio->PlaySFX(39);
            if (HandleAnalytics* analytics = HandleAnalytics::Instance())
                analytics->LogEventWithString("drive_fixcar");
            break;
        case TypeObject::Heart:
            game->ClaimHeart();
            // An inactive heart is skipped on the next frames, so it counts once.
            object->GetNode()->SetActive(false);
            if (AudioManager* audio = AudioManager::Ins()) audio->PlaySFX(6);
            break;
        case TypeObject::Finish:
            game->ReachFinish();
            break;
    }
}
