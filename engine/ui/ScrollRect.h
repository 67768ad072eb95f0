#pragma once
#include "engine/core/ActionSlot.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/render/Rect.h"

// Fields for templates: horizontal, vertical, movementType ("Unrestricted", "Elastic", "Clamped"),
// elasticity, inertia, decelerationRate. content and viewport are node references (viewport null:
// this node). onValueChanged is wired from code.
namespace engine {

class RectTransform;

enum class ScrollMovement { Unrestricted, Elastic, Clamped };

// A scroll view: drag the content inside the viewport, which clips it. The content must be a child of
// the viewport. Released, it glides on (inertia) and springs back inside the bounds (elastic).
class ScrollRect : public Component {
public:
    Ref<RectTransform> content;
    Ref<RectTransform> viewport;
    bool horizontal = true;
    bool vertical = true;
    ScrollMovement movementType = ScrollMovement::Elastic;
    float elasticity = 0.1f;  // seconds to spring back
    bool inertia = true;
    float decelerationRate = 0.135f;  // share of the speed left after one second
    Vec2 velocity{};                  // viewport units per second
    ActionSlot<Vec2> onValueChanged;

    // 0..1 per axis: 0 shows the left / bottom end of the content, 1 the right / top end.
    Vec2 NormalizedPosition();
    void SetNormalizedPosition(Vec2 p);
    void StopMovement() { velocity = {}; }
    bool IsDragging() const { return dragging_; }

    bool WantsPointerEvents() const override { return true; }
    void OnBeginDrag(const PointerEvent& e) override;
    void OnDrag(const PointerEvent& e) override;
    void OnEndDrag(const PointerEvent& e) override;
    void LateUpdate() override;
    void OnDisable() override;

    // Rubber-band distance for dragging `overStretch` past the end of a view `viewSize` long.
    static float RubberDelta(float overStretch, float viewSize);

private:
    RectTransform* View();
    Rect ViewBounds();
    Rect ContentBounds(Vec2 anchoredPosition);
    Vec2 Offset(Vec2 anchoredPosition);
    Vec2 LocalPoint(Vec2 world);
    void SetContentPosition(Vec2 p);
    void EnsureMask();

    bool dragging_ = false;
    Vec2 pointerStart_{};
    Vec2 contentStart_{};
    Vec2 previousPosition_{};
    bool hasPrevious_ = false;
};

}  // namespace engine
