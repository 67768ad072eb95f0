/*
 * Resolves anchors, pivot, size and offset into a rectangle and a local position inside the
 * parent. Compute is pure maths; ApplyLayout caches its inputs, stores the rectangle and moves the
 * node. Size, corner and hit queries read the stored rectangle, so field changes reach them only
 * after the next layout.
 */
#include "engine/ui/RectTransform.h"

#include <cmath>

#include "engine/core/Node.h"

namespace engine {
namespace {
Vec2 Mul(Vec2 a, Vec2 b) {
    return {a.x * b.x, a.y * b.y};
}
}  // namespace

Vec2 RectTransform::OffsetMin() const {
    return anchoredPosition - Mul(sizeDelta, pivot);
}

Vec2 RectTransform::OffsetMax() const {
    return anchoredPosition + Mul(sizeDelta, Vec2{1, 1} - pivot);
}

void RectTransform::SetOffsetMin(Vec2 v) {
    // Read before the fields change, since both feed it; this corner then stays put while the
    // other moves.
    Vec2 max = OffsetMax();
    sizeDelta = max - v;
    anchoredPosition = v + Mul(sizeDelta, pivot);
}

void RectTransform::SetOffsetMax(Vec2 v) {
    Vec2 min = OffsetMin();
    sizeDelta = v - min;
    anchoredPosition = min + Mul(sizeDelta, pivot);
}

void RectTransform::SetStretchAll() {
    if (Node* n = GetNode()) n->SetLocalScale({1, 1, 1});
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    sizeDelta = {0, 0};
    anchoredPosition = {0, 0};
}

void RectTransform::SetSize(Vec2 size) {
    // Relies on the last layout's parent rectangle when the anchors are apart: 300 wide in a 400
    // wide parent, fully stretched, gives sizeDelta.x -100.
    Vec2 anchored = Mul(anchorMax - anchorMin, parentRect_.Size());
    sizeDelta = size - anchored;
}

// For a parent spanning 0 to 400, anchors 0 and 1, sizeDelta -100 and pivot 0.5, the width is 300,
// the pivot sits at 200 and the rectangle starts at -150.
RectTransform::Placement RectTransform::Compute(const Rect& parent) const {
    Vec2 p0 = parent.Min();
    Vec2 ps = parent.Size();
    Vec2 a0 = p0 + Mul(anchorMin, ps);
    Vec2 a1 = p0 + Mul(anchorMax, ps);
    Vec2 size = (a1 - a0) + sizeDelta;
    Placement out;
    // anchoredPosition is the pivot's offset from the anchor point interpolated by the pivot.
    out.pivotInParent = a0 + Mul(a1 - a0, pivot) + anchoredPosition;
    out.rect = {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
    return out;
}

bool RectTransform::ApplyLayout(const Rect& parentRect) {
    Node* n = GetNode();
    Vec3 local = n->LocalPosition();
    // A position other than the one last written means the node was moved directly. The move is
    // adopted before the inputs are compared, so it counts as a change.
    if (laidOut_ && (local.x != written_.x || local.y != written_.y)) {
        anchoredPosition += Vec2{local.x - written_.x, local.y - written_.y};
    }
    Inputs now{anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition, parentRect};
    if (laidOut_ && now == last_) return false;
    Placement p = Compute(parentRect);
    rect_ = p.rect;
    parentRect_ = parentRect;
    last_ = now;
    written_ = p.pivotInParent;
    laidOut_ = true;
    if (local.x != written_.x || local.y != written_.y)
        n->SetLocalPosition({written_.x, written_.y, local.z});
    return true;
}

void RectTransform::SetRootRect(const Rect& rect) {
    rect_ = rect;
    parentRect_ = rect;
    laidOut_ = true;
}

void RectTransform::GetWorldCorners(Vec2 out[4]) {
    const Affine& m = GetNode()->WorldMatrix();
    Vec2 mn = rect_.Min(), mx = rect_.Max();
    out[0] = m.Apply({mn.x, mn.y});
    out[1] = m.Apply({mx.x, mn.y});
    out[2] = m.Apply({mx.x, mx.y});
    out[3] = m.Apply({mn.x, mx.y});
}

bool RectTransform::ContainsWorldPoint(Vec2 world) {
    // Squashed to nothing (scale 0) it covers no point; it has no inverse to map the point back by.
    Affine m = GetNode()->WorldMatrix();
    if (std::fabs(m.a * m.d - m.b * m.c) < 1e-12f) return false;
    return rect_.Contains(m.Inverse().Apply(world));
}

}  // namespace engine
