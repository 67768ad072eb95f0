#pragma once
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Rect.h"

// Fields for templates: anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition (all Vec2).
// offsetMin / offsetMax are derived: set them with SetOffsetMin / SetOffsetMax.
namespace engine {

// Rectangle layout of a UI node inside its parent's rectangle. Units are the parent's local units
// (canvas units, reference pixels at the reference resolution). The node's local position is the
// pivot's place in the parent, written by the canvas layout; moving the node directly (a tween, a
// drag) is adopted back into anchoredPosition, so either way of placing it works.
class RectTransform : public Component {
public:
    RectTransform() { AddKind(kRectTransformKind); }
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 sizeDelta{100, 100};
    Vec2 anchoredPosition{0, 0};

    // Offsets of the lower left and upper right corners from their anchors.
    Vec2 OffsetMin() const;
    Vec2 OffsetMax() const;
    void SetOffsetMin(Vec2 v);
    void SetOffsetMax(Vec2 v);
    // Fills the parent: scale 1, anchors (0,0)-(1,1), offsets 0.
    void SetStretchAll();
    // Sets sizeDelta so the rectangle gets this size in the parent's current rectangle.
    void SetSize(Vec2 size);

    // The rectangle in local units relative to the pivot, from the last layout pass.
    Rect LocalRect() const { return rect_; }
    Vec2 Size() const { return rect_.Size(); }
    // Corners in world space: bottom left, bottom right, top right, top left.
    void GetWorldCorners(Vec2 out[4]);
    bool ContainsWorldPoint(Vec2 world);

    // Layout maths for a parent rectangle (in the parent's local units, relative to its pivot).
    struct Placement {
        Rect rect;           // relative to this node's pivot
        Vec2 pivotInParent;  // this node's local position
    };
    Placement Compute(const Rect& parentRect) const;

    // Lays this node out in `parentRect`. Cheap when nothing changed. Returns whether the rectangle
    // or position changed.
    bool ApplyLayout(const Rect& parentRect);
    // For a canvas's own rectangle, which no parent lays out.
    void SetRootRect(const Rect& rect);
    // The parent rectangle of the last layout.
    Rect ParentRect() const { return parentRect_; }
    bool IsLaidOut() const { return laidOut_; }

private:
    struct Inputs {
        Vec2 anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition;
        Rect parent;
        bool operator==(const Inputs&) const = default;
    };
    Rect rect_{};
    Rect parentRect_{};
    Inputs last_{};
    Vec2 written_{};
    bool laidOut_ = false;
};

}  // namespace engine
