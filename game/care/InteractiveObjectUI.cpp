/*
 * Takes a tool from its hidden state through the drag to the hit on a figure. Init hides it, Ready
 * makes it pickable, OnPointerDown claims it for one finger, and OnDrag moves it until it meets a
 * figure and PlayOn takes over. Letting go earlier sends it through Drop back to its place and to
 * Ready again. The static picked_ and pickedFinger_ are shared by all tools, which is how one drag
 * shuts out the others.
 */
#include "game/care/InteractiveObjectUI.h"

#include <cmath>

#include "engine/core/Node.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics2D.h"
#include "engine/templates/TypeRegistry.h"
#include "engine/tween/DOTween.h"
#include "engine/tween/NodeTweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEvent.h"
#include "game/care/TargetTool.h"
#include "game/foundation/UIManager.h"

using namespace engine;

PAWCARE_COMPONENT(InteractiveObjectUI, "InteractiveObjectUI") {
    f.Ref("Img", &InteractiveObjectUI::Img);
    f.Field("pulseOnReady", &InteractiveObjectUI::pulseOnReady);
    f.Field("hitReach", &InteractiveObjectUI::hitReach);
}

Vec3 InteractiveObjectUI::HitPoint() const {
    return GetNode()->Position();
}

// The IsPicked test matters: Init and Preparing clear that flag without touching picked_, and such
// a tool must not block the others.
InteractiveObjectUI* InteractiveObjectUI::Picked() {
    InteractiveObjectUI* p = picked_.Get();
    return p && p->IsPicked ? p : nullptr;
}

void InteractiveObjectUI::Init() {
    if (!Img) Img = GetNode()->GetComponent<Image>();
    GetNode()->SetLocalScale({0, 0, 0});
    // Read here once, so Init has to run while the tool sits at its resting place.
    originPos = GetNode()->LocalPosition();
    isCompleted = false;
    IsReady = false;
    IsPicked = false;
}

void InteractiveObjectUI::Ready() {
    IsReady = true;
    IsPicked = false;
    if (!pulseOnReady) return;
    curTween = DOScale(GetNode(), 1.2f, 0.5f).SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo);
}

void InteractiveObjectUI::Preparing() {
    IsReady = false;
    IsPicked = false;
}

void InteractiveObjectUI::Complete() {
    isCompleted = true;
}

bool InteractiveObjectUI::Holds(const PointerEvent& e) const {
    return IsPicked && picked_.Get() == this && pickedFinger_ == e.fingerId;
}

void InteractiveObjectUI::OnPointerDown(const PointerEvent& e) {
    Vec3 p = GetNode()->Position();
    // Keeps the grip point under the finger. With the finger at (5, 3) and the node at (4, 1) the
    // offset is (1, 2), so a drag to (6, 3) puts the node at (5, 1).
    offset = {e.worldPosition.x - p.x, e.worldPosition.y - p.y, 0};
    if (!IsReady) return;
    if (Picked()) return;  // another finger already holds a tool
    IsReady = false;
    IsPicked = true;
    picked_ = this;
    pickedFinger_ = e.fingerId;
    // Ends the ready pulse, which would otherwise fight the pickup scale over the same node.
    DOTween::Kill(GetNode());
    DOScale(GetNode(), 1.2f, 0.3f).SetEase(Ease::Linear);
    if (UIManager* hub = UIManager::Ins()) {
        hub->OnGlowCharacter.Invoke();
        hub->DestroyActionSuggest.Invoke();
    }
}

void InteractiveObjectUI::OnDrag(const PointerEvent& e) {
    if (!Holds(e)) return;
    Node* node = GetNode();
    node->SetPosition({e.worldPosition.x - offset.x, e.worldPosition.y - offset.y, 0});
    objectMask = TargetTool::LayerMask();
    Vec3 at = HitPoint();
    // The direction is zero, so this tests just the hit point itself.
    Collider* collider = Physics2D::Raycast({at.x, at.y}, {0, 0}, 100, objectMask).collider;
    // Small fingers: a tool with a reach hits when any of that square around its hit point overlaps.
    if (!collider && hitReach > 0) {
        // The reach is in the tool's own units (canvas pixels); the physics works in world units.
        Vec3 scale = node->LossyScale();
        // The box spans the reach on both sides, hence the 2: a reach of 20 at scale 0.01 gives a
        // side of 0.4. A mirrored node has a negative scale, so abs keeps the size positive.
        Vec2 size{2 * hitReach * std::abs(scale.x), 2 * hitReach * std::abs(scale.y)};
        collider = Physics2D::OverlapBox({at.x, at.y}, size, 0, objectMask);
    }
    if (!collider) return;
    TargetTool* figure = collider->GetNode()->GetComponentInParent<TargetTool>();
    if (!figure) return;
    // The hold is released before PlayOn, so later drag and up events of this finger fail Holds
    // and cannot move or drop the tool while the figure plays with it.
    IsReady = false;
    IsPicked = false;
    picked_.Reset();
    pickedFinger_ = -1;
    PlayOn(figure);
}

void InteractiveObjectUI::OnPointerUp(const PointerEvent& e) {
    if (!Holds(e)) return;
    picked_.Reset();
    pickedFinger_ = -1;
    Drop();
}

void InteractiveObjectUI::Drop() {
    IsPicked = false;
    Node* node = GetNode();
    DOTween::Kill(node);
    node->SetLocalScale({1, 1, 1});
    if (UIManager* hub = UIManager::Ins()) {
        hub->OffGlowCharacter.Invoke();
        hub->DestroyActionSuggest.Invoke();
    }
    Ref<InteractiveObjectUI> self = this;
    // IsReady has been false since the pickup, so the tool cannot be caught in flight; Ready makes
    // it pickable again on landing.
    DOLocalMove(node, originPos, 0.2f).SetEase(Ease::Linear).OnComplete([self] {
        if (!self || self->isCompleted) return;
        self->Ready();
        if (UIManager* hub = UIManager::Ins()) hub->ActionSuggest.Invoke();
    });
}

void InteractiveObjectUI::OnDisable() {
    curTween.Kill();
    // Otherwise a tool disabled while held could still count as picked and keep the others from
    // being picked up.
    if (picked_.Get() == this) {
        picked_.Reset();
        pickedFinger_ = -1;
    }
}

void InteractiveObjectUI::CompleteAfterFade(Action& next, float seconds) {
    // The qualified call avoids virtual dispatch: overrides of Complete call this helper, and a
    // virtual call would recurse without end.
    InteractiveObjectUI::Complete();
    if (!Img) {
        next.Invoke();
        return;
    }
    Image* img = Img.Get();
    // The slot is kept by address and invoked when the fade ends, so it must outlive the fade;
    // whatever is registered by then is what runs.
    Action* slot = &next;
    curTween = DOTween::To(
                   this, [img] { return img->Alpha(); }, [img](float a) { img->SetAlpha(a); }, 0.f, seconds)
                   .SetEase(Ease::Linear)
                   .SetTarget(img)
                   .OnComplete([slot] { slot->Invoke(); });
}

void InteractiveObjectUI::CompleteAndInvoke(Action& next) {
    InteractiveObjectUI::Complete();
    next.Invoke();
}
