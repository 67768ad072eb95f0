#pragma once
#include <algorithm>

#include "engine/core/Math.h"

namespace engine {

// An axis-aligned rectangle: x, y is the minimum corner (bottom left in world and canvas space,
// top left in screen space).
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;

    constexpr Vec2 Min() const { return {x, y}; }
    constexpr Vec2 Max() const { return {x + width, y + height}; }
    constexpr Vec2 Size() const { return {width, height}; }
    constexpr Vec2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    constexpr bool Contains(Vec2 p) const {
        return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height;
    }
    constexpr bool Overlaps(const Rect& o) const {
        return x < o.x + o.width && o.x < x + width && y < o.y + o.height && o.y < y + height;
    }
    constexpr bool operator==(const Rect&) const = default;
    static constexpr Rect MinMax(Vec2 mn, Vec2 mx) { return {mn.x, mn.y, mx.x - mn.x, mx.y - mn.y}; }
    static Rect Intersect(const Rect& a, const Rect& b) {
        Vec2 mn{std::max(a.x, b.x), std::max(a.y, b.y)};
        Vec2 mx{std::min(a.x + a.width, b.x + b.width), std::min(a.y + a.height, b.y + b.height)};
        return MinMax(mn, {std::max(mn.x, mx.x), std::max(mn.y, mx.y)});
    }
};

}  // namespace engine
