/*
 * Works out what one finger holds and what letting go of it means. Began looks for colliders under
 * the point and takes a pet, picks up trash, lights furniture or allows panning. While a pet is
 * held, Moved keeps track of the furniture beneath it, and Ended either hands the pet to the lit
 * piece or releases it. Cancel gives up both without using the furniture. The result is kept in
 * character_ and furnitureObject, which are emptied on release and again when the point is
 * disabled.
 */
#include "game/home/TouchPoint.h"

#include "engine/core/Node.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics2D.h"
#include "engine/templates/TypeRegistry.h"
#include "game/home/Furniture.h"
#include "game/home/TouchControl.h"
#include "game/home/TrashItem.h"
#include "game/pets/CharacterControl.h"
#include "game/services/HandleAnalytics.h"

using namespace engine;

PAWCARE_COMPONENT(TouchPoint, "TouchPoint") {}

namespace {
void SetPanningEnable(bool on) {
    if (TouchControl* control = TouchControl::Ins()) control->isPanningEnable = on;
}
}  // namespace

void TouchPoint::Query() {
    // Only the interactive layer is searched, and hits_ is reused between calls, so its contents
    // last until the next Query.
    objectMask = Physics2D::GetMask({"InteractiveObject"});
    Physics2D::OverlapPointAll(GetNode()->Position().xy(), objectMask, hits_);
}

void TouchPoint::Began() {
    Query();
    if (hits_.empty()) {
        SetPanningEnable(true);
        return;
    }
    // Copied: picking a pet up disables its collider, which the physics may answer by changing hits_.
    std::vector<Ref<Node>> owners;
    owners.reserve(hits_.size());
    for (Collider* c : hits_) owners.emplace_back(c->BodyNode());
    for (auto& ref : owners) {
        Node* owner = ref.Get();
        if (!owner) continue;
        if (auto* pet = owner->GetComponent<CharacterControl>()) {
            // A playing pet, or one whose bubble check fails, uses up the touch: nothing beneath
            // it is tried. A pet that is already selected is passed over, so the search goes on to
            // what lies under it.
            if (pet->state == CharacterState::Playing) return;
            if (pet->state == CharacterState::Selected) continue;
            if (!pet->CheckSpeakBoxContent()) return;
            character_ = pet;
            pet->Began(this);
            return;
        }
        if (auto* item = owner->GetComponent<TrashItem>()) {
            item->Pickup();
            return;
        }
        if (auto* fur = owner->GetComponent<Furniture>();
            fur && fur->state == FurnitureState::Free && !furnitureObject) {
            furnitureObject = fur;
            fur->Selected();
        }
        // Reached for hits that are neither pet nor trash, so a drag that starts on furniture can
        // still pan the room.
        SetPanningEnable(true);
    }
}

void TouchPoint::Moved() {
    // Without a held pet, a piece lit by Began stays lit while the finger pans, until Ended or
    // Cancel puts it out.
    if (!character_) return;
    Query();
    if (hits_.empty()) {
        if (furnitureObject && furnitureObject->state == FurnitureState::Selected) {
            furnitureObject->UnSelected();
            furnitureObject.Reset();
        }
        return;
    }
    for (Collider* c : hits_) {
        Node* owner = c->BodyNode();
        if (auto* fur = owner ? owner->GetComponent<Furniture>() : nullptr) {
            // A piece that cannot take the pet does not light up under it.
            if (furnitureObject || fur->state != FurnitureState::Free || !fur->TakesPets()) continue;
            furnitureObject = fur;
            fur->Selected();
        } else if (furnitureObject && furnitureObject->state == FurnitureState::Selected) {
            furnitureObject->UnSelected();
            furnitureObject.Reset();
        }
    }
}

void TouchPoint::Ended() {
    CharacterControl* pet = character_.Get();
    if (pet && furnitureObject && furnitureObject->state == FurnitureState::Selected) {
        if (HandleAnalytics* analytics = HandleAnalytics::Instance())
            analytics->LogEventWithString("call_pet_play_" + furnitureObject->GetNode()->Name());
        Furniture* fur = furnitureObject.Get();
        // Both pointers were read out first, so the point is already empty when Used and Ended
        // run, and HeldPet returns null to whatever they call. Ended gets false here because the
        // furniture takes the pet; plain releases pass true.
        Forget();
        fur->Used(pet->GetNode());
        pet->Ended(false);
        return;
    }
    if (furnitureObject && !pet) {
        if (furnitureObject->state == FurnitureState::Selected) {
            furnitureObject->UnSelected();
            SetPanningEnable(false);
        }
        Forget();
        return;
    }
    if (pet) {
        Forget();
        pet->Ended(true);
        return;
    }
    // Only the finger that owns the pan may switch panning off. Another finger lifted from the
    // floor leaves it running.
    if (TouchControl* control = TouchControl::Ins(); control && control->touchPanning == touchId)
        control->isPanningEnable = false;
}

void TouchPoint::Cancel() {
    CharacterControl* pet = character_.Get();
    Furniture* fur = furnitureObject.Get();
    // Forget clears the members, so the checks below work on the copies taken above.
    Forget();
    if (fur && fur->state == FurnitureState::Selected) {
        fur->UnSelected();
        SetPanningEnable(false);
    }
    if (pet) pet->Ended(true);
}

void TouchPoint::Forget() {
    character_.Reset();
    furnitureObject.Reset();
}

void TouchPoint::OnDisable() {
    // Back in the pool: the next finger to take this point must start with empty hands.
    Forget();
}
