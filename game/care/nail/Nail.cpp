/*
 * Bends, drops and finally fades one nail tip. Awake records where the tip rests, and the second
 * cut measures from that place, so it must run first. From that cut on the nail counts as cut,
 * even without a tip node.
 */
#include "game/care/nail/Nail.h"

#include "engine/core/Node.h"
#include "engine/templates/TypeRegistry.h"
#include "engine/tween/DOTween.h"
#include "engine/tween/NodeTweens.h"
#include "engine/ui/Image.h"
#include "game/care/CarePlay.h"

using namespace engine;

PAWCARE_COMPONENT(Nail, "Nail") {
    f.Ref("trans", &Nail::trans);
    f.Ref("img", &Nail::img);
    f.Array("PosScrisor", &Nail::PosScrisor);
}

void Nail::Awake() {
    if (trans) tipPos_ = trans->LocalPosition();
    if (!img && trans) img = trans->GetComponent<Image>();
}

Node* Nail::Spot(size_t i) const {
    return i < PosScrisor.size() && PosScrisor[i] ? PosScrisor[i].Get() : GetNode();
}

void Nail::CutNailStep1() {
    if (trans) trans->SetEulerAngles({0, 0, 30});
}

void Nail::CutNailStep2() {
    cut_ = true;
    if (!trans) return;
    Node* tip = trans.Get();
    // The offset is added to the recorded place: a tip resting at (10, 50) starts falling from
    // (30, 70) and ends at y -300.
    tip->SetLocalPosition(tipPos_ + Vec3{20, 20, 0});
    DOLocalMoveY(tip, -300, 1).SetEase(Ease::Linear);
}

void Nail::Complete() {
    if (!img) return;
    DOTween::Kill(img.Get());
    CarePlay::Fade(img.Get(), 0, 0.5f).SetTarget(img.Get());
}
