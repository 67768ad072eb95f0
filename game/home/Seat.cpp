/*
 * Runs a pet's nap as one tween sequence: jump on, sleep under a shrinking bar and a countdown,
 * wake, jump off, release. Init records the bar's full size, which Used needs, so Init must come
 * first. With second = 10 the pet falls asleep at 1.2 s, wakes at 12.2, jumps at 12.7 and is
 * released at 13.7.
 */
#include "game/home/Seat.h"

#include "engine/core/Node.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/templates/TypeRegistry.h"
#include "engine/tween/DOTween.h"
#include "engine/tween/DOVirtual.h"
#include "engine/tween/NodeTweens.h"
#include "game/foundation/StaticClass.h"
#include "game/pets/Character.h"
#include "game/screens/Timer.h"

using namespace engine;

PAWCARE_COMPONENT(Seat, "Seat") {
    f.Base<Furniture>();
    f.Ref("timer", &Seat::timer);
    f.Ref("timeBar", &Seat::timeBar);
    f.Field("second", &Seat::second);
}

void Seat::Init() {
    Furniture::Init();
    if (timeBar) {
        // The scale set in the template is taken as the full bar; without this, Used would work
        // from the default of 1 by 1.
        Vec3 s = timeBar->GetNode()->LocalScale();
        sizeX = s.x;
        sizeY = s.y;
    }
    if (timer) timer->GetNode()->SetActive(false);
}

void Seat::Used(Node* obj) {
    Visit visit;
    if (!BeginVisit(obj, visit)) return;
    Node* petNode = visit.petNode;
    Ref<Character> p = visit.pet;
    Ref<Timer> countdown = timer;
    Ref<SpriteRenderer> bar = timeBar;
    // An earlier visit shrank the bar to zero width, so it is restored before the new one starts.
    if (bar) bar->GetNode()->SetLocalScale({sizeX, sizeY, 1});
    Vec3 seat = visit.seat, out = visit.out;
    float secs = static_cast<float>(second);
    // Copied into locals so that the nested callbacks can capture them by value.
    float fullX = sizeX, fullY = sizeY;
    DOTween::Sequence(this)
        .Insert(0, DOScale(petNode, 0.8f, 1).SetEase(Ease::Linear))
        .Insert(0, DOJump(petNode, seat, 1, 1, 1).SetEase(Ease::Linear).OnComplete([p] {
            // The seat is one picture: a pet drawn behind it would vanish, so it stays in front.
            if (p) p->Flip(p->GetNode()->Position().x + 1);
        }))
        .Insert(1, DOMove(petNode, seat, 0.2f).OnComplete([this, p, countdown, bar, secs, fullX, fullY] {
            // The bar and the countdown start only from here, so neither runs if the pet is gone
            // by the time it should fall asleep.
            if (!p) return;
            p->PlayAnimation(0, StaticClass::sleep, true);
            p->CloseEyes(true);
            DOVirtual::Float(this, secs, 0, secs + 2, [bar, secs, fullX, fullY](float v) {
                // The width follows the seconds left: at v = 5 of 10 the bar is half of fullX. The
                // check on secs avoids a division by zero.
                if (bar && secs > 0) bar->GetNode()->SetLocalScale({fullX * v / secs, fullY, 1});
            }).SetEase(Ease::Linear);
            // The timer is optional; the bar and the nap go on without it.
            if (!countdown) return;
            countdown->GetNode()->SetActive(true);
            countdown->CountDown(static_cast<int>(secs), [countdown] {
                if (countdown) countdown->GetNode()->SetActive(false);
            });
        }))
        .Insert(secs + 2.2f, DOMove(petNode, seat, 0.5f).OnStart([p] {
            // The pet may have gone during the nap, so each later callback checks its Ref again.
            if (!p) return;
            p->PlayAnimation(0, StaticClass::hold, true);
            p->OpentEyes(true);
        }))
        .Insert(secs + 2.7f, DOJump(petNode, out, 2.5f, 1, 1).SetEase(Ease::Linear).OnStart([p, out] {
            if (!p) return;
            p->Flip(out.x);
            p->PlayAnimation(0, StaticClass::hold, true);
            p->PlayAnimation(1, StaticClass::eyeopening, true);
        }))
        .Insert(secs + 2.7f, DOScale(petNode, 1.f, 1).SetEase(Ease::Linear))
        .OnComplete([this, p] { ReleasePet(p.Get()); });
}
