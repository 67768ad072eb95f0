/*
 * Drives a room piece through its states by pairing each change with a scale tween: it grows from
 * nothing, swells while selected and settles at full size when let go or used. Create comes before
 * Init, since Create leaves the piece at zero scale and Init grows it. Each tween first kills the
 * one running on the same node, so the latest call decides the size. For a pet's stay, BeginVisit
 * seats the pet and fills a Visit, and ReleasePet ends the stay and sets the state back to Free.
 */
#include "game/home/Furniture.h"

#include "engine/core/Node.h"
#include "engine/core/Random.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/templates/TypeRegistry.h"
#include "engine/tween/DOTween.h"
#include "engine/tween/NodeTweens.h"
#include "game/foundation/StaticClass.h"
#include "game/home/Decor.h"
#include "game/pets/Character.h"
#include "game/pets/CharacterControl.h"
#include "game/screens/GameManager.h"

using namespace engine;

PAWCARE_ENUM(FurnitureState, {"Free", FurnitureState::Free}, {"Selected", FurnitureState::Selected},
             {"Playing", FurnitureState::Playing});

PAWCARE_COMPONENT(Furniture, "Furniture") {
    f.Field("Id", &Furniture::Id);
    f.Array("PosInOut", &Furniture::PosInOut);
    f.Ref("ObjectParent", &Furniture::ObjectParent);
    f.Ref("glow", &Furniture::glow);
}

PAWCARE_COMPONENT(Decor, "Decor") {
    f.Base<Furniture>();
}

void Furniture::Create(const std::string& id) {
    Id = id;
    GetNode()->SetLocalScale({0, 0, 0});
}

void Furniture::Init() {
    state = FurnitureState::Free;
    Node* node = GetNode();
    DOTween::Kill(node);
    // The map expansion is asked for at the tween's completion, when the piece stands at full
    // size.
    DOScale(node, Vec3::One(), 0.2f).SetEase(Ease::OutBack).OnComplete([] {
        if (GameManager* gm = GameManager::Ins()) gm->MapExpansion();
    });
    if (glow) glow->SetActive(false);
}

void Furniture::Selected() {
    state = FurnitureState::Selected;
    DOTween::Kill(GetNode());
    DOScale(GetNode(), Vec3{1.1f, 1.1f, 1.1f}, 0.1f).SetEase(Ease::Linear);
}

void Furniture::UnSelected() {
    state = FurnitureState::Free;
    DOTween::Kill(GetNode());
    DOScale(GetNode(), Vec3::One(), 0.1f).SetEase(Ease::Linear);
}

void Furniture::Used(Node* obj) {
    state = FurnitureState::Playing;
    // obj may be null or no pet; the piece still turns to Playing and settles, and just the steps
    // for the pet are skipped.
    Character* pet = obj ? obj->GetComponent<Character>() : nullptr;
    if (pet && ObjectParent) pet->Flip(ObjectParent->Position().x);
    DOTween::Kill(GetNode());
    DOScale(GetNode(), Vec3::One(), 0.1f).SetEase(Ease::Linear);
    if (glow) glow->SetActive(false);
    // Only the request at the front can be answered: a pet asking for "ball" and then "bed" keeps
    // both when it uses "bed". The empty test must come first, as front() on an empty vector is
    // undefined.
    if (pet && !pet->listSpeak.empty() && pet->listSpeak.front().id == Id) pet->RemoveTaskSpeak();
}

bool Furniture::BeginVisit(Node* obj, Visit& visit) {
    // The qualified name skips virtual dispatch, so an override of Used can call BeginVisit
    // without entering itself again.
    Furniture::Used(obj);
    Character* pet = obj ? obj->GetComponent<Character>() : nullptr;
    if (!pet) return false;
    Node* petNode = pet->GetNode();
    if (ObjectParent) petNode->SetParent(ObjectParent.Get(), true);
    if (pet->characterControl) pet->characterControl->PlayingFurniture();
    pet->PlayAnimation(0, StaticClass::hold, true);
    pet->PlayAnimation(1, StaticClass::eyeopening, true);
    // The upper bound is exclusive: three points give an index from 0 to 2. With no points the
    // exit falls back to the seat below.
    Node* exit =
        PosInOut.empty() ? nullptr : PosInOut[Random::Range(0, static_cast<int>(PosInOut.size()))].Get();
    visit.pet = pet;
    visit.petNode = petNode;
    visit.seat = ObjectParent ? ObjectParent->Position() : GetNode()->Position();
    visit.out = exit ? exit->Position() : visit.seat;
    return true;
}

// A null pet still frees the piece, so a station whose pet has gone does not stay in Playing.
void Furniture::ReleasePet(Character* pet) {
    if (pet) {
        if (GameManager* gm = GameManager::Ins(); gm && gm->Map)
            pet->GetNode()->SetParent(gm->Map.Get(), true);
        if (pet->characterControl) pet->characterControl->CompletePlayingFurniture();
    }
    state = FurnitureState::Free;
}
