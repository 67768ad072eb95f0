#pragma once
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "game/pets/CharacterState.h"

namespace engine {
class CapsuleCollider2D;
class CircleCollider2D;
class Collider;
class Node;
class Rigidbody2D;
}  // namespace engine
class Character;
class TouchPoint;

// Touch control of one pet: its state, answering a tap on its bubble, pick-up, following the finger
// with edge panning, the throw, landing and walking back, and the furniture hand-over.
class CharacterControl : public engine::Component {
public:
    // The physics layer of the ground thrown pets land on.
    static constexpr int kGroundLayer = 11;

    engine::Ref<Character> CharacterAI;
    engine::Ref<engine::Node> animObject;
    CharacterState state = CharacterState::Free;
    engine::Ref<TouchPoint> touchSelect;
    engine::Ref<engine::CircleCollider2D> circleColl2D;
    engine::Ref<engine::CapsuleCollider2D> capsuleColl2D;
    engine::Ref<engine::Rigidbody2D> rigid;
    bool useYLimit = false, useXLimit = false;
    float yLimit = 0, xLimit = 0;
    engine::Vec2 startPos, endPos, direction;

    void ChangeState(CharacterState s);
    void Began(TouchPoint* touchPoint);
    void Ended(bool isFree);
    bool CheckSpeakBoxContent();
    void FallingObject();
    void PlayingFurniture();
    void CompletePlayingFurniture();

    void Awake() override;
    void FixedUpdate() override;
    void OnTriggerEnter(engine::Collider* other) override;

    // One step of the camera towards `goal`: 10 % of the way, at most 0.1 units.
    static engine::Vec3 PanStep(engine::Vec3 camera, engine::Vec3 goal);
    // The impulse of a throw for the pet-to-finger difference, clamped to the tunables.
    static engine::Vec2 ThrowImpulse(engine::Vec2 direction, float throwForce, float limitX, float limitY);

private:
    void ControlLimit(engine::Vec3 position);
    void ControlPanning();
    void MoveReturn(std::function<void()> finish);
    void MakeKinematic();
};
