/*
 * Builds one tween sequence for a pet's whole visit: it jumps onto the seat while shrinking to
 * 0.8, the horse rocks from second 1, and at second 5 the pet jumps off and grows back. BeginVisit
 * decides whether the visit takes place and supplies the pet, seat and exit. The steps sit at
 * absolute times, so changing one length means moving those after it.
 */
#include "game/home/RockingHorse.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Node.h"
#include "engine/templates/TypeRegistry.h"
#include "engine/tween/DOTween.h"
#include "engine/tween/NodeTweens.h"
#include "game/foundation/StaticClass.h"
#include "game/pets/Character.h"

using namespace engine;

PAWCARE_COMPONENT(RockingHorse, "RockingHorse") {
    f.Base<Furniture>();
    f.Field("rockAngle", &RockingHorse::rockAngle);
    f.Field("rockSwing", &RockingHorse::rockSwing);
}

void RockingHorse::Used(Node* obj) {
    Visit visit;
    if (!BeginVisit(obj, visit)) return;
    Node* horse = GetNode();
    Node* petNode = visit.petNode;
    Ref<Character> p = visit.pet;
    Vec3 seat = visit.seat, out = visit.out;
    Sequence seq = DOTween::Sequence(this)
                       .Insert(0, DOJump(petNode, seat, 1, 1, 1).SetEase(Ease::Linear).OnComplete([p] {
                           if (!p) return;
                           p->PlayAnimation(0, StaticClass::ride_horse, true);
                           p->Flip(p->GetNode()->Position().x + 1);
                       }))
                       .Insert(0, DOScale(petNode, 0.8f, 1).SetEase(Ease::Linear));
    // Half a swing out, whole swings side to side, half a swing back: four seconds in all.
    float swing = rockSwing > 0 && rockSwing <= 2 ? rockSwing : 1;
    // The two half swings at the ends make up one whole swing, hence the minus 1. With rockSwing
    // 0.5 that is 8 - 1 = 7 swings: 0.25 + 3.5 + 0.25 = 4 seconds.
    int swings = std::max(0, static_cast<int>(std::lround(4 / swing)) - 1);
    float at = 1;
    seq.Insert(at, DOLocalRotate(horse, {0, 0, rockAngle}, swing / 2).SetEase(Ease::Linear));
    at += swing / 2;
    for (int i = 0; i < swings; ++i, at += swing) {
        // The opening half swing ends at +rockAngle, so even swings go to the negative side and
        // odd ones return.
        float side = i % 2 == 0 ? -rockAngle : rockAngle;
        seq.Insert(at, DOLocalRotate(horse, {0, 0, side}, swing).SetEase(Ease::Linear));
    }
    seq.Insert(at, DOLocalRotate(horse, {0, 0, 0}, swing / 2).SetEase(Ease::Linear));
    // Second 5 is the 1 second of jumping on plus 4 of rocking. The pet is released when the
    // sequence completes, after this jump.
    seq.Insert(5, DOJump(petNode, out, 2.5f, 1, 1).SetEase(Ease::Linear).OnStart([p, out] {
           if (!p) return;
           p->Flip(out.x);
           p->PlayAnimation(0, StaticClass::hold, true);
           p->PlayAnimation(1, StaticClass::eyeopening, true);
       }))
        .Insert(5, DOScale(petNode, 1.f, 1).SetEase(Ease::Linear))
        .OnComplete([this, p] { ReleasePet(p.Get()); });
}
