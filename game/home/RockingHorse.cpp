#include "game/home/RockingHorse.h"

#include "engine/core/Node.h"
#include "engine/templates/TypeRegistry.h"
#include "engine/tween/DOTween.h"
#include "engine/tween/NodeTweens.h"
#include "game/foundation/StaticClass.h"
#include "game/pets/Character.h"

using namespace engine;

PAWCARE_COMPONENT(RockingHorse, "RockingHorse") {
    f.Base<Furniture>();
}

void RockingHorse::Used(Node* obj) {
    Visit visit;
    if (!BeginVisit(obj, visit)) return;
    Node* horse = GetNode();
    Node* petNode = visit.petNode;
    Ref<Character> p = visit.pet;
    Vec3 seat = visit.seat, out = visit.out;
    DOTween::Sequence(this)
        .Insert(0, DOJump(petNode, seat, 1, 1, 1).SetEase(Ease::Linear).OnComplete([p] {
            if (!p) return;
            p->PlayAnimation(0, StaticClass::ride_horse, true);
            p->Flip(p->GetNode()->Position().x + 1);
        }))
        .Insert(0, DOScale(petNode, 0.8f, 1).SetEase(Ease::Linear))
        .Insert(1, DOLocalRotate(horse, {0, 0, 4}, 0.5f).SetEase(Ease::Linear))
        .Insert(1.5f, DOLocalRotate(horse, {0, 0, -4}, 1).SetEase(Ease::Linear))
        .Insert(2.5f, DOLocalRotate(horse, {0, 0, 4}, 1).SetEase(Ease::Linear))
        .Insert(3.5f, DOLocalRotate(horse, {0, 0, -4}, 1).SetEase(Ease::Linear))
        .Insert(4.5f, DOLocalRotate(horse, {0, 0, 0}, 0.5f).SetEase(Ease::Linear))
        .Insert(5, DOJump(petNode, out, 2.5f, 1, 1).SetEase(Ease::Linear).OnStart([p, out] {
            if (!p) return;
            p->Flip(out.x);
            p->PlayAnimation(0, StaticClass::hold, true);
            p->PlayAnimation(1, StaticClass::eyeopening, true);
        }))
        .Insert(5, DOScale(petNode, 1.f, 1).SetEase(Ease::Linear))
        .OnComplete([self = Ref<RockingHorse>(this), p] {
            if (self) self->ReleasePet(p.Get());
        });
}
