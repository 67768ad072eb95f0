/*
 * Tests the point under the hand's tip on each SelectedUpdate and keeps at most one target
 * selected. Init must run first, since it builds the layer mask and puts the hand back in its
 * starting place.
 */
#include "game/home/Hand.h"

#include "engine/core/Node.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics2D.h"
#include "engine/templates/TypeRegistry.h"
#include "game/home/TargetItem.h"

using namespace engine;

PAWCARE_COMPONENT(Hand, "Hand") {
    f.template Base<Item>();
    f.Ref("PosRayCast", &Hand::PosRayCast);
}

void Hand::Init() {
    targetHandMask = Physics2D::GetMask({"TargetItem"});
    // A step played again starts with the hand where the template put it.
    if (!homeSet_) {
        // Recorded on the first Init only; a later one would store wherever the last drag left the
        // hand.
        home_ = GetNode()->LocalPosition();
        homeSet_ = true;
    }
    GetNode()->SetLocalPosition(home_);
    haveSelected = false;
    targetHand.Reset();
}

void Hand::SelectedUpdate() {
    Node* tip = PosRayCast ? PosRayCast.Get() : GetNode();
    Vec3 at = tip->Position();
    RaycastHit2D hit = Physics2D::Raycast({at.x, at.y}, {0, 0}, 100, targetHandMask);
    TargetItem* found = nullptr;
    if (hit) {
        Node* owner = hit.collider->BodyNode();
        found = owner ? owner->GetComponent<TargetItem>() : nullptr;
    }
    // A held target blocks others: sliding straight from one to the next keeps the first until the
    // ray hits nothing.
    if (found && !targetHand) {
        targetHand = found;
        found->Selected();
    } else if (!hit && targetHand) {
        targetHand->DeSelected();
        targetHand.Reset();
    }
}
