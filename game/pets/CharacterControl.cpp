/*
 * Carries a pet through a drag. Began takes hold of it, FixedUpdate pulls it after the finger and
 * pans the camera at the screen's sides, and Ended either lets it go or hands it on as Playing. A
 * released pet falls as a dynamic body until its capsule meets the ground layer, then turns
 * kinematic, walks back if it lies outside the room's limits, and has its action loop restarted.
 * The state guards all this: only a Free pet can be picked up. A live bubble's request is turned
 * into its action here too.
 */
#include "game/pets/CharacterControl.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Random.h"
#include "engine/physics/CapsuleCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Camera.h"
#include "engine/templates/TypeRegistry.h"
#include "engine/tween/NodeTweens.h"
#include "game/foundation/StaticClass.h"
#include "game/foundation/StaticDataManager.h"
#include "game/home/CharacterManager.h"
#include "game/home/Furniture.h"
#include "game/home/FurnitureManager.h"
#include "game/home/PoolController.h"
#include "game/home/SpeakingBox.h"
#include "game/home/TouchControl.h"
#include "game/home/TouchPoint.h"
#include "game/home/TrashItem.h"
#include "game/pets/Character.h"
#include "game/screens/AudioManager.h"
#include "game/screens/CanvasManager.h"
#include "game/screens/GameManager.h"

using namespace engine;

PAWCARE_ENUM(CharacterState, {"Free", CharacterState::Free}, {"Selected", CharacterState::Selected},
             {"Playing", CharacterState::Playing});

PAWCARE_COMPONENT(CharacterControl, "CharacterControl") {
    f.Ref("CharacterAI", &CharacterControl::CharacterAI);
    f.Ref("animObject", &CharacterControl::animObject);
    f.Ref("circleColl2D", &CharacterControl::circleColl2D);
    f.Ref("capsuleColl2D", &CharacterControl::capsuleColl2D);
    f.Ref("rigid", &CharacterControl::rigid);
}

namespace {

const StaticGameData& Tunables() {
    return Character::Tunables();
}

Camera* GameCamera() {
    return GameManager::GameCamera();
}

Node* RoomNode() {
    GameManager* gm = GameManager::Ins();
    return gm ? gm->Map.Get() : nullptr;
}

}  // namespace

void CharacterControl::Awake() {
    Node* node = GetNode();
    if (!CharacterAI) CharacterAI = node->GetComponent<Character>();
    if (!rigid) rigid = node->GetComponent<Rigidbody2D>();
    if (!circleColl2D) circleColl2D = node->GetComponent<CircleCollider2D>();
    if (!capsuleColl2D) capsuleColl2D = node->GetComponentInChildren<CapsuleCollider2D>(true);
    // The capsule is on only during a fall, and OnTriggerEnter takes that as the sign that a
    // landing counts.
    if (capsuleColl2D) capsuleColl2D->SetEnabled(false);
    MakeKinematic();
}

void CharacterControl::MakeKinematic() {
    if (!rigid) return;
    rigid->bodyType = RigidbodyType2D::Kinematic;
    // A kinematic body still moves by its velocity, so speed left over from a fall has to be
    // cleared as well.
    rigid->SetVelocity({0, 0});
}

// Free only sets the state and leaves the restart of the loop to the caller. The other states kill
// the running action and close the bubble, so a caller must start any new tween after this call,
// not before.
void CharacterControl::ChangeState(CharacterState s) {
    state = s;
    if (s == CharacterState::Free) return;
    if (CharacterAI) {
        CharacterAI->CharacterTween.Kill();
        CharacterAI->CloseSpeaking();
    }
    if (s == CharacterState::Selected)
        if (AudioManager* audio = AudioManager::Ins()) audio->PlaySFX(12);
}

// Returns true when there is no request to act on: no live bubble, an emoji, or no furniture that
// fits. It returns false when the request was acted on or has to wait its turn.
bool CharacterControl::CheckSpeakBoxContent() {
    Character* pet = CharacterAI.Get();
    if (!pet || !pet->HasLiveBubble()) return true;
    const SpeakContent& content = pet->speakingBox->speakContent;
    switch (content.serviceType) {
        case ServiceType::service:
            // One care screen at a time: with two fingers on two bubbles, the second pet waits with its
            // bubble up until the first pet's screen has come and gone.
            if (CharacterManager* pets = CharacterManager::Ins())
                if (Character* other = pets->characterPlayingService.Get();
                    other && other != pet && other->characterControl &&
                    other->characterControl->state == CharacterState::Playing)
                    return false;
            pet->IdlePlayingService();
            return false;
        case ServiceType::snacks:
            if (auto* canvas = API::UI::CanvasManager::Ins())
                canvas->OpenUI(StaticClass::TutPopcornPopup, {pet->speakingBox->idTut}, 99, true);
            return false;
        case ServiceType::furniture:
            if (FurnitureManager* furniture = FurnitureManager::Ins())
                for (auto& item : furniture->ListFurniture)
                    if (item && item->Id == content.id && item->TakesPets()) {
                        pet->GoToPlayingFurniture(item.Get());
                        // The bubble is closed on its own because ChangeState would also kill the
                        // walk that has just been started.
                        pet->CloseSpeaking();
                        return false;
                    }
            Log::Error("Error in Data SpeakBox");
            return true;
        case ServiceType::emoji:
            return true;
    }
    return true;
}

void CharacterControl::Began(TouchPoint* touchPoint) {
    if (state != CharacterState::Free) return;
    touchSelect = touchPoint;
    // Off for as long as the pet is held; Ended turns it on again.
    if (circleColl2D) circleColl2D->SetEnabled(false);
    MakeKinematic();
    // This also kills the pet's action tween, which would otherwise fight FixedUpdate over the
    // position.
    ChangeState(CharacterState::Selected);
    if (CharacterAI) CharacterAI->PlayAnimation(0, StaticClass::hold, true);
    if (FurnitureManager* furniture = FurnitureManager::Ins()) furniture->SuggestAllFurniture();
}

void CharacterControl::FixedUpdate() {
    TouchPoint* touch = touchSelect.Get();
    if (!touch || !touch->GetNode()->ActiveInHierarchy()) return;
    Vec3 p = touch->GetNode()->Position();
    ControlLimit(p);
    Vec3 target = p;
    if (useYLimit) target.y = yLimit;
    ControlPanning();
    // With the finger in a side band the pet is not pulled towards it: ControlPanning has made it
    // a child of the camera, which carries it along.
    if (useXLimit) return;
    Node* node = GetNode();
    Vec3 pos = node->Position();
    // Closes a fifth of the remaining gap at each step: from 10 units away the pet moves 2, then
    // 1.6, so it trails the finger smoothly.
    Vec3 next = pos + (target - pos) * 0.2f;
    next.z = pos.z;
    node->SetPosition(next);
}

void CharacterControl::ControlLimit(Vec3 p) {
    Camera* cam = GameCamera();
    if (!cam) return;
    Vec2 s = cam->WorldToScreen(p.xy());
    Vec2 screen = cam->PixelSize();
    float band = Tunables().limitDistance;
    // With a band of 100 on a screen 1080 high, y up to 100 and from 980 on counts as the edge.
    bool inY = s.y <= band || s.y >= screen.y - band;
    if (inY && !useYLimit) {
        useYLimit = true;
        // Stored only on entering the band, so the pet's target height stays at that point however
        // far the finger goes on, until it leaves the band.
        yLimit = p.y;
    } else if (!inY) {
        useYLimit = false;
    }
    bool inX = s.x <= band || s.x >= screen.x - band;
    if (inX && !useXLimit) {
        useXLimit = true;
        xLimit = p.x;
    } else if (!inX) {
        useXLimit = false;
    }
}

// Goes a tenth of the way to the goal, but at most 0.1 units; 0.01 is that cap squared. A goal 5
// units off would give 0.5 and is cut to 0.1, while one 0.5 off gives 0.05 and passes unchanged.
Vec3 CharacterControl::PanStep(Vec3 camera, Vec3 goal) {
    Vec3 point = Vec3::Lerp(camera, goal, 0.1f);
    Vec3 d = point - camera;
    float sq = d.x * d.x + d.y * d.y + d.z * d.z;
    if (sq <= 0.01f) return point;
    return camera + d * (0.1f / std::sqrt(sq));
}

void CharacterControl::ControlPanning() {
    Camera* cam = GameCamera();
    TouchPoint* touch = touchSelect.Get();
    if (!cam || !touch) return;
    float sx = cam->WorldToScreen(touch->GetNode()->Position().xy()).x;
    float band = Tunables().limitDistance;
    float width = cam->PixelSize().x;
    if (sx > band && sx < width - band) {
        // Away from the sides the pet goes back under the room, so that it no longer moves with
        // the camera.
        if (Node* room = RoomNode()) GetNode()->SetParent(room, true);
        return;
    }
    TouchControl* touchControl = TouchControl::Ins();
    if (!touchControl) return;
    Node* end = sx <= band ? touchControl->limitLeft.Get() : touchControl->limitRight.Get();
    if (!end) return;
    Vec3 goal = end->Position();
    // Stops the camera 9 units inside the limit node: with the right limit at x = 20 it goes no
    // further than 11.
    goal.x += sx <= band ? 9.f : -9.f;
    Node* camNode = cam->GetNode();
    camNode->SetPosition(PanStep(camNode->Position(), goal));
    GetNode()->SetParent(camNode, true);
}

void CharacterControl::Ended(bool isFree) {
    if (circleColl2D) circleColl2D->SetEnabled(true);
    if (isFree) {
        // FallingObject reads the finger's position through touchSelect, so the reset has to come
        // after it.
        FallingObject();
        touchSelect.Reset();
    } else {
        touchSelect.Reset();
        MakeKinematic();
        ChangeState(CharacterState::Playing);
    }
    if (FurnitureManager* furniture = FurnitureManager::Ins()) furniture->UnSuggestAllFurniture();
}

// Each axis is clamped on its own, so a strong throw can change its angle: dir (5, 1) with a force
// of 10 gives (40, 8), and limits of 20 make that (20, 8).
Vec2 CharacterControl::ThrowImpulse(Vec2 dir, float throwForce, float limitX, float limitY) {
    return {std::clamp(dir.x * 0.8f * throwForce, -limitX, limitX),
            std::clamp(dir.y * 0.8f * throwForce, -limitY, limitY)};
}

void CharacterControl::FallingObject() {
    Camera* cam = GameCamera();
    TouchPoint* touch = touchSelect.Get();
    Node* node = GetNode();
    Vec3 fingerWorld = touch ? touch->GetNode()->Position() : node->Position();
    float sy = cam ? cam->WorldToScreen(fingerWorld.xy()).y : 0;
    // Screen y grows downwards: the bottom band is the screen's height minus the band.
    float screenH = cam ? cam->PixelSize().y : 0;
    const StaticGameData& t = Tunables();
    // A finger this low puts the pet down where it is, with no fall: at a height of 1080 and a
    // band of 100, y = 1000 leaves 80. Without a camera both values are 0, so any band of 0 or
    // more takes this branch too.
    if (screenH - sy <= t.limitDistance) {
        MakeKinematic();
        if (CharacterAI) CharacterAI->CallActionAI();
        if (Node* room = RoomNode()) node->SetParent(room, true);
        state = CharacterState::Free;
        return;
    }
    // Switched on before the body turns dynamic, because OnTriggerEnter ignores the ground while
    // the capsule is off.
    if (capsuleColl2D) capsuleColl2D->SetEnabled(true);
    if (TouchControl* touchControl = TouchControl::Ins()) touchControl->SetNewPosGround(node->Position().y);
    if (rigid) rigid->bodyType = RigidbodyType2D::Dynamic;
    startPos = node->Position().xy();
    endPos = fingerWorld.xy();
    // The pet trails the finger, so the gap between them at release gives both the direction and
    // the strength of the throw: a quick swipe leaves a wide gap, a resting finger almost none.
    direction = endPos - startPos;
    if (rigid) {
        rigid->SetVelocity({0, 0});
        rigid->AddImpulse(ThrowImpulse(direction, t.throwForce, t.limitForceX, t.limitForceY));
    }
    if (Node* room = RoomNode()) node->SetParent(room, true);
}

void CharacterControl::OnTriggerEnter(Collider* other) {
    if (!other || other->GetNode()->Layer() != kGroundLayer) return;
    // Lets through only the first ground contact of a fall; the next line shuts the capsule, so
    // later contacts stop here.
    if (!capsuleColl2D || !capsuleColl2D->Enabled()) return;
    capsuleColl2D->SetEnabled(false);
    MakeKinematic();
    Ref<CharacterControl> self(this);
    MoveReturn([self] {
        if (!self) return;
        if (self->CharacterAI) self->CharacterAI->CallActionAI();
        // The state is still Selected from the drag until this point, so Began refuses the pet
        // during the fall and the walk back.
        self->state = CharacterState::Free;
    });
}

// Calls finish at once when the pet lies strictly between the two limits, or when a limit, the
// return point or the Character is not there to use. Otherwise finish waits for the end of the
// walk.
void CharacterControl::MoveReturn(std::function<void()> finish) {
    TouchControl* touchControl = TouchControl::Ins();
    float x = GetNode()->Position().x;
    bool inside = !touchControl || !touchControl->limitLeft || !touchControl->limitRight ||
                  (x > touchControl->limitLeft->Position().x && x < touchControl->limitRight->Position().x);
    GameManager* gm = GameManager::Ins();
    if (inside || !gm || !gm->CreateCharacterPos || !CharacterAI) {
        finish();
        return;
    }
    CharacterAI->MoveToPos(gm->CreateCharacterPos.Get(), std::move(finish));
}

void CharacterControl::PlayingFurniture() {
    ChangeState(CharacterState::Playing);
}

void CharacterControl::CompletePlayingFurniture() {
    state = CharacterState::Free;
    if (CharacterAI) CharacterAI->CallActionAI();
    // The heart a ride pays drops even when the floor is at its limit, but a room left to itself
    // would pile them up for ever (pets ride on their own), each one more body for every frame: on a
    // floor that full it flies straight to the bar instead.
    CharacterManager* pets = CharacterManager::Ins();
    if (pets && pets->countTrash >= CharacterManager::MostFloorItems()) {
        TrashItem::Pay(false, GetNode()->Position());
        return;
    }
    PoolController* pools = PoolController::Ins();
    TrashItem* item = pools ? pools->GetTrashItem() : nullptr;
    if (!item) return;
    item->DropFrom(GetNode()->Position(), false);
    // Counted only after an item has really dropped, so an empty-handed pool does not bring the
    // floor nearer its limit.
    if (pets) pets->countTrash += 1;
}
