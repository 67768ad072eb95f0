/*
 * Scrolls by changing the content's anchoredPosition under a masked view. Drag events place the
 * content straight from the finger, while LateUpdate handles the elastic return, the glide, the
 * velocity measured during a drag and the change event. Both rely on Offset, the correction that
 * brings a given position back within bounds, and write through SetContentPosition, which leaves
 * locked axes alone.
 */
#include "engine/ui/ScrollRect.h"

#include <cmath>

#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/ui/PointerEvent.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {

// Critically damped spring towards `target`, as used for the elastic return.
float SmoothDamp(float current, float target, float& speed, float smoothTime, float dt) {
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.f / smoothTime;
    float x = omega * dt;
    float exp = 1.f / (1.f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float temp = (speed + omega * change) * dt;
    speed = (speed - omega * temp) * exp;
    float out = target + (change + temp) * exp;
    // Never overshoot.
    if ((target - current > 0) == (out > target)) {
        out = target;
        speed = 0;
    }
    return out;
}

float Axis(Vec2 v, int a) {
    return a == 0 ? v.x : v.y;
}
void SetAxis(Vec2& v, int a, float value) {
    (a == 0 ? v.x : v.y) = value;
}

}  // namespace

// The result approaches viewSize but never reaches it, so the pull stiffens with distance: 100
// past the edge of a 100 unit view shows about 35.5.
float ScrollRect::RubberDelta(float overStretch, float viewSize) {
    if (viewSize <= 0) return 0;
    float sign = overStretch < 0 ? -1.f : 1.f;
    return (1 - 1 / (std::fabs(overStretch) * 0.55f / viewSize + 1)) * viewSize * sign;
}

RectTransform* ScrollRect::View() {
    if (RectTransform* v = viewport.Get()) return v;
    return GetNode()->GetKind<RectTransform>(kRectTransformKind);
}

void ScrollRect::EnsureMask() {
    RectTransform* v = View();
    if (v && !v->GetNode()->GetComponent<RectMask>()) v->GetNode()->AddComponent<RectMask>();
}

Rect ScrollRect::ViewBounds() {
    RectTransform* v = View();
    return v ? v->LocalRect() : Rect{};
}

Rect ScrollRect::ContentBounds(Vec2 anchoredPosition) {
    RectTransform* c = content.Get();
    RectTransform* v = View();
    if (!c || !v) return {};
    // Computed from the fields, not the last layout, so a move made this frame counts.
    RectTransform::Placement p = c->Compute(v->LocalRect());
    // Shifts the result to the position asked about, so a move can be tried without writing it to
    // the content.
    p.pivotInParent += anchoredPosition - c->anchoredPosition;
    Vec3 s = c->GetNode()->LocalScale();
    Rect r = p.rect;
    // Content scale acts around the pivot, which is the rectangle's origin.
    return {p.pivotInParent.x + r.x * s.x, p.pivotInParent.y + r.y * s.y, r.width * s.x, r.height * s.y};
}

Vec2 ScrollRect::Offset(Vec2 anchoredPosition) {
    Vec2 offset{};
    if (movementType == ScrollMovement::Unrestricted || !content) return offset;
    Rect view = ViewBounds();
    Rect cb = ContentBounds(anchoredPosition);
    Vec2 pivot = content->pivot;
    for (int a = 0; a < 2; ++a) {
        if ((a == 0 && !horizontal) || (a == 1 && !vertical)) continue;
        float cMin = Axis(cb.Min(), a), cMax = Axis(cb.Max(), a);
        float vMin = Axis(view.Min(), a), vMax = Axis(view.Max(), a);
        // Content smaller than the view stays where its pivot puts it.
        float excess = (vMax - vMin) - (cMax - cMin);
        // Pads the content to the view's size, split by the pivot. Content 40 high in a view of
        // 100 with pivot.y 1 gets all 60 below it, so it rests against the top.
        if (excess > 0) {
            cMin -= excess * Axis(pivot, a);
            cMax += excess * (1 - Axis(pivot, a));
        }
        // For a view from 0 to 100 and content from 10 to 300, the offset is -10.
        if (cMin > vMin)
            SetAxis(offset, a, vMin - cMin);
        else if (cMax < vMax)
            SetAxis(offset, a, vMax - cMax);
    }
    return offset;
}

// Measuring in the view's own units keeps the content under the finger when the canvas is scaled.
Vec2 ScrollRect::LocalPoint(Vec2 world) {
    RectTransform* v = View();
    return v ? v->GetNode()->InverseTransformPoint(world) : world;
}

void ScrollRect::SetContentPosition(Vec2 p) {
    RectTransform* c = content.Get();
    if (!c) return;
    if (!horizontal) p.x = c->anchoredPosition.x;
    if (!vertical) p.y = c->anchoredPosition.y;
    c->anchoredPosition = p;
}

void ScrollRect::OnBeginDrag(const PointerEvent& e) {
    if (!content) return;
    EnsureMask();
    dragging_ = true;
    // Touching the content stops a glide still under way.
    velocity = {};
    // From where the finger went down, so the content does not lag by the drag threshold.
    pointerStart_ = LocalPoint(e.worldPosition - e.worldDelta);
    contentStart_ = content->anchoredPosition;
    OnDrag(e);
}

void ScrollRect::OnDrag(const PointerEvent& e) {
    if (!dragging_ || !content) return;
    // Worked out from the drag's start each time, not added up, so limits applied on earlier
    // events leave no drift.
    Vec2 pos = contentStart_ + (LocalPoint(e.worldPosition) - pointerStart_);
    if (!horizontal) pos.x = content->anchoredPosition.x;
    if (!vertical) pos.y = content->anchoredPosition.y;
    if (movementType != ScrollMovement::Unrestricted) {
        // Flush with the bounds, then (elastic) back out by a damped share of the overshoot.
        Vec2 offset = Offset(pos);
        pos += offset;
        if (movementType == ScrollMovement::Elastic) {
            Rect view = ViewBounds();
            // The offset points back inside, so subtracting its damped share moves outwards again:
            // 100 too far gives offset -100, then 35.5 past the edge.
            if (offset.x != 0) pos.x -= RubberDelta(offset.x, view.width);
            if (offset.y != 0) pos.y -= RubberDelta(offset.y, view.height);
        }
    }
    SetContentPosition(pos);
}

void ScrollRect::OnEndDrag(const PointerEvent&) {
    // Velocity is kept, so LateUpdate can carry on with the glide.
    dragging_ = false;
}

void ScrollRect::OnDisable() {
    dragging_ = false;
    velocity = {};
}

void ScrollRect::LateUpdate() {
    RectTransform* c = content.Get();
    if (!c) return;
    EnsureMask();
    // UI moves on real time: a paused game still scrolls.
    float dt = Time::unscaledDeltaTime;
    Vec2 pos = c->anchoredPosition;
    if (!dragging_ && dt > 0) {
        Vec2 offset = Offset(pos);
        for (int a = 0; a < 2; ++a) {
            float v = Axis(velocity, a);
            float off = Axis(offset, a);
            if (movementType == ScrollMovement::Elastic && off != 0) {
                float p = Axis(pos, a);
                // v is passed by reference: the spring starts from the drag's speed and leaves its
                // new speed there.
                SetAxis(pos, a, SmoothDamp(p, p + off, v, elasticity, dt));
                // Speeds under one unit per second are dropped, so the motion comes to an end.
                if (std::fabs(v) < 1) v = 0;
            } else if (inertia) {
                // The rate is the share of speed left after one second, whatever the frame rate:
                // 0.1 turns 1000 into 100.
                v *= std::pow(decelerationRate, dt);
                if (std::fabs(v) < 1) v = 0;
                SetAxis(pos, a, Axis(pos, a) + v * dt);
            } else {
                v = 0;
            }
            SetAxis(velocity, a, v);
        }
        // Measured again after the move, as the glide may just have crossed an edge.
        if (movementType == ScrollMovement::Clamped) pos += Offset(pos);
        SetContentPosition(pos);
        // Read back because locked axes may have refused the move.
        pos = c->anchoredPosition;
    }
    if (dragging_ && inertia && dt > 0 && hasPrevious_) {
        Vec2 now = (pos - previousPosition_) / dt;
        // Blends in the newest speed to smooth out uneven finger movement: a 0.02 s frame weighs
        // 0.2, and from 0.1 s on it replaces the old value.
        velocity = velocity + (now - velocity) * std::min(1.f, dt * 10);
    }
    // Compares positions, so moves made by other code are reported too. The first update only
    // records a starting point.
    if (hasPrevious_ && pos != previousPosition_) onValueChanged.Invoke(NormalizedPosition());
    // Stores the position from before the event, so a move made by a handler is reported in the
    // next update.
    previousPosition_ = pos;
    hasPrevious_ = true;
}

Vec2 ScrollRect::NormalizedPosition() {
    if (!content) return {};
    Rect view = ViewBounds();
    Rect cb = ContentBounds(content->anchoredPosition);
    Vec2 out;
    for (int a = 0; a < 2; ++a) {
        float hidden = Axis(cb.Size(), a) - Axis(view.Size(), a);
        // 0 means the lower or left edges meet, 1 the opposite ones. Content of 300 starting 50
        // below a view of 100 gives 50 / 200 = 0.25; with nothing hidden the value is 0.
        float v = hidden > 0 ? (Axis(view.Min(), a) - Axis(cb.Min(), a)) / hidden : 0;
        SetAxis(out, a, v);
    }
    return out;
}

void ScrollRect::SetNormalizedPosition(Vec2 p) {
    RectTransform* c = content.Get();
    if (!c) return;
    Rect view = ViewBounds();
    Rect cb = ContentBounds(c->anchoredPosition);
    Vec2 pos = c->anchoredPosition;
    for (int a = 0; a < 2; ++a) {
        float hidden = Axis(cb.Size(), a) - Axis(view.Size(), a);
        if (hidden <= 0) continue;
        // The inverse of NormalizedPosition: finds where the content's lower edge belongs, then
        // shifts the position by the difference.
        float targetMin = Axis(view.Min(), a) - Axis(p, a) * hidden;
        SetAxis(pos, a, Axis(pos, a) + targetMin - Axis(cb.Min(), a));
    }
    // Otherwise a running glide would carry the content away from the position just set.
    velocity = {};
    SetContentPosition(pos);
}

}  // namespace engine
