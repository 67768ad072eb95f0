/*
 * Follows fingers through the room and pans the camera. Each new finger gets a pooled TouchPoint
 * and an entry in touches, which lasts until the finger ends or is cancelled. The touch point
 * decides what lies under the finger and switches isPanningEnable; this class reads that flag
 * right after Began to choose the one finger that pans. Positions go from screen to world through
 * the game camera, so a touch point has to be placed before its Began or Moved looks for colliders
 * there.
 */
#include "game/home/TouchControl.h"

#include <algorithm>

#include "engine/core/Node.h"
#include "engine/core/Random.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/Camera.h"
#include "engine/templates/TypeRegistry.h"
#include "engine/ui/EventSystem.h"
#include "game/home/PoolController.h"
#include "game/home/TouchPoint.h"
#include "game/pets/CharacterControl.h"
#include "game/screens/GameManager.h"

using namespace engine;

PAWCARE_COMPONENT(TouchControl, "TouchControl") {
    f.Field("needDontDestroy", &TouchControl::needDontDestroy);
    f.Field("groundZ", &TouchControl::groundZ);
    f.Ref("limitLeft", &TouchControl::limitLeft);
    f.Ref("limitRight", &TouchControl::limitRight);
    f.Field("SpeedCam", &TouchControl::SpeedCam);
    f.Ref("ground", &TouchControl::ground);
}

namespace {

Camera* GameCamera() {
    return GameManager::GameCamera();
}

}  // namespace

void TouchControl::SetupLayers() {
    Physics2D::SetLayerName(kInteractiveLayer, "InteractiveObject");
    Physics2D::SetLayerName(kItemLayer, "Item");
    Physics2D::SetLayerName(kTargetItemLayer, "TargetItem");
    Physics2D::SetLayerName(CharacterControl::kGroundLayer, "Ground");
    Physics2D::SetLayerName(kPetSensorLayer, "PetSensor");
    // Only a thrown pet's sensor meets the ground; pets, bubbles and items never push each other.
    for (int layer = 0; layer < Physics2D::kLayerCount; ++layer) {
        // The loop switches off the pairings of both layers with every layer, so the one pairing
        // that is wanted has to be switched back on after it.
        Physics2D::IgnoreLayerCollision(kInteractiveLayer, layer);
        Physics2D::IgnoreLayerCollision(kPetSensorLayer, layer);
    }
    Physics2D::IgnoreLayerCollision(kPetSensorLayer, CharacterControl::kGroundLayer, false);
}

void TouchControl::OnCreated() {
    SetupLayers();
}

// The pointer goes into the touches vector, so it must not be kept across a push_back or erase.
TouchLocation* TouchControl::FindEntry(int id) {
    for (auto& t : touches)
        if (t.touchId == id) return &t;
    return nullptr;
}

Vec2 TouchControl::getTouchPosition(Vec2 screen) const {
    Camera* cam = GameCamera();
    return cam ? cam->ScreenToWorld(screen) : screen;
}

Vec3 TouchControl::GetWorldPosition(float z, Vec3 screenPos) const {
    // An orthographic camera's rays are parallel to z, so the plane only sets the depth.
    Vec2 w = getTouchPosition(screenPos.xy());
    return {w.x, w.y, z};
}

bool TouchControl::CheckOverUI(const Touch& touch) const {
    return EventSystem::IsPointerOverUI(touch.fingerId);
}

TouchPoint* TouchControl::createObject(const Touch& touch) {
    PoolController* pools = PoolController::Ins();
    TouchPoint* point = pools ? pools->GetTouchPoint() : nullptr;
    if (!point) return nullptr;
    Node* node = point->GetNode();
    node->SetName("Touch" + std::to_string(touch.fingerId));
    Vec2 w = getTouchPosition(touch.position);
    node->SetPosition({w.x, w.y, 0});
    return point;
}

// Besides x, a clamped camera gets y 0 and the default depth. With limitLeft at x -20 and the
// margin of 6, a camera at -17 goes to -14. Standing exactly on the edge also returns true, and a
// missing limit leaves its side open.
bool TouchControl::ClampCamera(Vec3& cam) const {
    if (limitLeft && cam.x <= limitLeft->Position().x + kEndMargin) {
        cam = {limitLeft->Position().x + kEndMargin, 0, Camera::kDefaultZ};
        return true;
    }
    if (limitRight && cam.x >= limitRight->Position().x - kEndMargin) {
        cam = {limitRight->Position().x - kEndMargin, 0, Camera::kDefaultZ};
        return true;
    }
    return false;
}

void TouchControl::Update() {
    const auto& frame = Input::Touches();
    Camera* cam = GameCamera();
    // The fingers of a frame ask about the room as it stood at the first finger's question (less
    // what a finger picked up meanwhile): one sync of the physics for all of them, not one a finger.
    Physics2D::QueryBatch oneSync;
    for (const Touch& touch : frame) {
        switch (touch.phase) {
            case TouchPhase::Began: {
                TouchPoint* point = createObject(touch);
                // The entry is stored before the interface check, so a finger that starts over the
                // UI can still be found and cleaned up when it lifts.
                touches.push_back({touch.fingerId, point, false});
                TouchLocation* entry = FindEntry(touch.fingerId);
                if (entry->touchPoint) entry->touchPoint->touchId = entry->touchId;
                if (CheckOverUI(touch)) break;
                if (entry->touchPoint) entry->touchPoint->Began();
                // TouchPoint::Began has just set the flag if the finger met the floor or
                // furniture. The first finger to get here owns the pan, and later ones leave
                // touchStart alone.
                if (isPanningEnable && !isPanning) {
                    isPanning = true;
                    touchPanning = touch.fingerId;
                    touchStart = GetWorldPosition(groundZ, {touch.position.x, touch.position.y, 1});
                }
                break;
            }
            case TouchPhase::Moved: {
                TouchLocation* entry = FindEntry(touch.fingerId);
                if (!entry || CheckOverUI(touch)) break;
                TouchPoint* point = entry->touchPoint.Get();
                if (point) {
                    Vec2 w = getTouchPosition(touch.position);
                    point->GetNode()->SetPosition({w.x, w.y, 0});
                }
                if (isPanningEnable && isPanning && touchPanning == touch.fingerId && cam) {
                    Vec3 w = GetWorldPosition(groundZ, {touch.position.x, touch.position.y, 1});
                    // touchStart stays fixed while the camera moves, so diff is the distance still
                    // to make up. If the floor was grabbed at x 3 and the finger now reads x 1,
                    // diff is 2; with SpeedCam 1 the camera moves 2 to the right and the finger
                    // reads 3 again. With SpeedCam 0.5 a move covers half of what is left.
                    Vec3 diff = touchStart - w;
                    diff.y = 0;
                    diff.z = 0;
                    Node* camNode = cam->GetNode();
                    Vec3 c = camNode->Position() + diff * Clamp01(SpeedCam);
                    ClampCamera(c);
                    camNode->SetPosition(c);
                }
                if (point) point->Moved();
                break;
            }
            case TouchPhase::Ended:
            case TouchPhase::Canceled: {
                TouchLocation* entry = FindEntry(touch.fingerId);
                if (!entry) break;
                // A finger lifted over the UI still ends here, so nothing it held stays held.
                if (isPanningEnable && isPanning && touchPanning == touch.fingerId) isPanning = false;
                // Held as a Ref and tested again below, because the release runs pet and furniture
                // code before the point is switched off. Switching it off runs OnDisable, which
                // empties its hands.
                Ref<TouchPoint> point = entry->touchPoint;
                if (point) {
                    if (touch.phase == TouchPhase::Ended && !CheckOverUI(touch))
                        point->Ended();
                    else
                        point->Cancel();
                    if (point) point->GetNode()->SetActive(false);
                }
                touches.erase(touches.begin() + (entry - touches.data()));
                // This was the only finger in the frame, so no other touch point can still be in
                // use.
                if (frame.size() == 1)
                    if (PoolController* pools = PoolController::Ins()) pools->DisableAllTouch();
                break;
            }
            case TouchPhase::Stationary:
                // A finger resting at the edge while the room pans still points at a moving place.
                if (TouchLocation* entry = FindEntry(touch.fingerId); entry && entry->touchPoint) {
                    Vec2 w = getTouchPosition(touch.position);
                    entry->touchPoint->GetNode()->SetPosition({w.x, w.y, 0});
                }
                break;
        }
    }
}

void TouchControl::SetNewPosGround(float MaxY) {
    if (!ground) return;
    Vec3 p = ground->Position();
    // The ground lands at a random height from -4 up to MaxY, with the upper end capped at -3. A
    // MaxY of -3.5 gives -4 to -3.5, and a MaxY of 0 gives -4 to -3.
    p.y = Random::Range(-4.f, std::min(MaxY, -3.f));
    ground->SetPosition(p);
}
