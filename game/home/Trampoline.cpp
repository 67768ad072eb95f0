/*
 * Plays a pet's visit to the trampoline as one five-second timeline. BeginVisit supplies the pet
 * with its seat and exit points, or refuses, and then nothing happens. The pet hops to the seat in
 * second 0 to 1 while shrinking to 0.8, bounces at 1, 2 and 3, and leaves from 4 to 5 while
 * growing back to full size. ReleasePet runs when the sequence completes.
 */
#include "game/home/Trampoline.h"

#include "engine/core/Node.h"
#include "engine/core/Random.h"
#include "engine/templates/TypeRegistry.h"
#include "engine/tween/DOTween.h"
#include "engine/tween/NodeTweens.h"
#include "game/foundation/StaticClass.h"
#include "game/pets/Character.h"
#include "game/pets/CharacterControl.h"

using namespace engine;

PAWCARE_COMPONENT(Trampoline, "Trampoline") {
    f.Base<Furniture>();
    f.Ref("TrampolineImage", &Trampoline::TrampolineImage);
}

void Trampoline::Used(Node* obj) {
    Visit visit;
    if (!BeginVisit(obj, visit)) return;
    Node* petNode = visit.petNode;
    Ref<Character> p = visit.pet;
    // The callbacks run seconds later, so they hold Refs and test them before use.
    Ref<Node> pad = TrampolineImage;
    Vec3 seat = visit.seat, out = visit.out;
    Sequence seq = DOTween::Sequence(this)
                       .Insert(0, DOJump(petNode, seat, 1, 1, 1).SetEase(Ease::Linear))
                       .Insert(0, DOScale(petNode, 0.8f, 1).SetEase(Ease::Linear));
    for (int bounce = 1; bounce <= 3; ++bounce) {
        seq.Insert(
            static_cast<float>(bounce),
            DOJump(petNode, seat, 3, 1, 1).SetEase(Ease::Linear).OnStart([p, pad] {
                if (!p) return;
                p->PlayAnimation(0, StaticClass::jump_pad, false);
                if (Node* padNode = pad.Get()) {
                    DOScale(padNode, Vec3{1.1f, 1, 1}, 0.1f);
                    DOScale(padNode, Vec3::One(), 0.1f).SetDelay(0.1f);
                }
                // About half of the bounces add a somersault, and the second draw picks its
                // direction, so each way comes up in roughly a quarter of them.
                if (Random::Range(0, 100) >= 51 && p->characterControl && p->characterControl->animObject) {
                    float turn = Random::Range(0, 100) < 51 ? -360.f : 360.f;
                    Node* body = p->characterControl->animObject.Get();
                    // Starts each turn from upright; at 0.9 seconds it is over before the next
                    // bounce begins.
                    body->SetLocalEulerAngles({0, 0, 0});
                    DOLocalRotate(body, {0, 0, turn}, 0.9f, RotateMode::FastBeyond360).SetEase(Ease::Linear);
                }
            }));
    }
    seq.Insert(4, DOJump(petNode, out, 2.5f, 1, 1).SetEase(Ease::Linear).OnStart([p, out] {
           if (!p) return;
           p->Flip(out.x);
           p->PlayAnimation(0, StaticClass::hold, true);
           p->PlayAnimation(1, StaticClass::eyeopening, true);
       }))
        .Insert(4, DOScale(petNode, 1.f, 1).SetEase(Ease::Linear))
        .OnComplete([this, p] { ReleasePet(p.Get()); });
}
