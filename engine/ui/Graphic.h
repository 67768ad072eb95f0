#pragma once
#include "engine/core/Math.h"
#include "engine/render/Drawable.h"

// Fields for templates: color, raycastTarget.
namespace engine {

class RectTransform;

// A UI drawable filling its node's RectTransform. Graphics are what fingers hit: the event system
// tests the rectangles of graphics with raycastTarget, front to back.
class Graphic : public Drawable {
public:
    Graphic();
    Color color{1, 1, 1, 1};
    bool raycastTarget = true;

    float Alpha() const { return color.a; }
    void SetAlpha(float a) { color.a = a; }
    // A multiplier on top of color, for button transitions; not a template field.
    void SetTint(Color tint) { tint_ = tint; }
    Color Tint() const { return tint_; }
    Color DrawColor() const {
        return {color.r * tint_.r, color.g * tint_.g, color.b * tint_.b, color.a * tint_.a};
    }

    RectTransform* GetRectTransform();
    // Whether a world point falls on this graphic.
    virtual bool HitTest(Vec2 world);

private:
    Color tint_{1, 1, 1, 1};
};

}  // namespace engine
