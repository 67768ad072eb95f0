/*
 * Turns a tween's progress into values written to a node property or a setter function. Each value
 * type reads its starting point in Capture, or in MakeFrom where it has one, and Apply then
 * computes from that stored start rather than from what was last written, so frames don't
 * accumulate error. Apply takes the progress t and a cycle count, which most types use to shift
 * the result by whole extra changes. Access structs hide where the value lives, and the offset
 * builders at the end prepare the key points that the offset value plays back.
 */
#include "engine/tween/TweenValue.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Node.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"

namespace engine {
namespace {

// These overloads give float, Vec3 and Color the same arithmetic so that one template can blend
// them all. Color channels are not clamped, because a difference may be negative: fading red from
// 1 to 0.25 needs a change of -0.75.
float Sum(float a, float b) {
    return a + b;
}
Vec3 Sum(Vec3 a, Vec3 b) {
    return a + b;
}
Color Sum(Color a, Color b) {
    return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a};
}
float Diff(float a, float b) {
    return a - b;
}
Vec3 Diff(Vec3 a, Vec3 b) {
    return a - b;
}
Color Diff(Color a, Color b) {
    return {a.r - b.r, a.g - b.g, a.b - b.b, a.a - b.a};
}
float Scaled(float a, float s) {
    return a * s;
}
Vec3 Scaled(Vec3 a, float s) {
    return a * s;
}
Color Scaled(Color a, float s) {
    return {a.r * s, a.g * s, a.b * s, a.a * s};
}

// Returns a reference into v, so it serves for both reading and assigning. Any axis other than 0
// or 1 means z.
float& Axis(Vec3& v, int axis) {
    return axis == 0 ? v.x : (axis == 1 ? v.y : v.z);
}

// Rotations are read as Euler angles, which lets every property travel as a Vec3. Write must
// handle the same properties in the same space, since the axis access reads, edits and writes
// back.
Vec3 Read(Node& n, NodeProperty p) {
    switch (p) {
        case NodeProperty::LocalPosition:
            return n.LocalPosition();
        case NodeProperty::Position:
            return n.Position();
        case NodeProperty::LocalScale:
            return n.LocalScale();
        case NodeProperty::LocalRotation:
            return n.LocalEulerAngles();
        case NodeProperty::Rotation:
            return n.EulerAngles();
    }
    return {};
}

void Write(Node& n, NodeProperty p, const Vec3& v) {
    switch (p) {
        case NodeProperty::LocalPosition:
            n.SetLocalPosition(v);
            return;
        case NodeProperty::Position:
            n.SetPosition(v);
            return;
        case NodeProperty::LocalScale:
            n.SetLocalScale(v);
            return;
        case NodeProperty::LocalRotation:
            n.SetLocalEulerAngles(v);
            return;
        case NodeProperty::Rotation:
            n.SetEulerAngles(v);
            return;
    }
}

// An access offers Alive, Host, Get and Set, which is all LerpValue needs from it. This one has no
// node to watch and always counts as alive, so whatever the two functions capture must stay valid
// for as long as the value is used.
template <typename T>
struct FunctionAccess {
    std::function<T()> get;
    std::function<void(T)> set;
    bool Alive() const { return true; }
    const Node* Host() const { return nullptr; }
    // An empty getter reads as a default T, and an empty setter turns Set into a no-op.
    T Get() const { return get ? get() : T{}; }
    void Set(const T& v) const {
        if (set) set(v);
    }
};

// Checks the reference on every call: once it is empty, reads give a default vector and writes do
// nothing.
struct NodeAccess {
    Ref<Node> node;
    NodeProperty property;
    bool Alive() const { return static_cast<bool>(node); }
    const Node* Host() const { return node.Get(); }
    Vec3 Get() const {
        Node* n = node.Get();
        return n ? Read(*n, property) : Vec3{};
    }
    void Set(const Vec3& v) const {
        if (Node* n = node.Get()) Write(*n, property, v);
    }
};

struct NodeAxisAccess {
    Ref<Node> node;
    NodeProperty property;
    int axis;
    bool Alive() const { return static_cast<bool>(node); }
    const Node* Host() const { return node.Get(); }
    float Get() const {
        Node* n = node.Get();
        if (!n) return 0;
        Vec3 v = Read(*n, property);
        return Axis(v, axis);
    }
    // Reads the other axes fresh so a tween on x and one on y can run side by side.
    void Set(float value) const {
        Node* n = node.Get();
        if (!n) return;
        Vec3 v = Read(*n, property);
        Axis(v, axis) = value;
        Write(*n, property, v);
    }
};

// Blends in a straight line from start to end, with each cycle adding one more full change. From 2
// to 5 the change is 3, so t 0.5 in cycle 1 gives 2 + 3 * 1.5 = 6.5.
template <typename T, typename Access>
class LerpValue final : public TweenValue {
public:
    LerpValue(Access access, T endValue) : access_(std::move(access)), end_(endValue) {}
    bool Alive() const override { return access_.Alive(); }
    const Object* Host() const override { return access_.Host(); }
    // With relative set, end_ holds an offset before this call and an absolute value after it, so
    // the start has to be read first.
    void Capture(bool relative) override {
        start_ = access_.Get();
        if (relative) end_ = Sum(start_, end_);
        change_ = Diff(end_, start_);
    }
    void Apply(float t, int cycle) override {
        // The exact end value at the end, free of rounding in start + change.
        if (t == 1.f && cycle == 0)
            access_.Set(end_);
        else
            access_.Set(Sum(start_, Scaled(change_, t + static_cast<float>(cycle))));
    }
    // Swaps the ends: the given value becomes the start and the current one the end. With the
    // target at 10 and a given value of 4 it runs from 4 to 10, or from 14 to 10 when relative.
    bool MakeFrom(bool relative) override {
        T now = access_.Get();
        start_ = relative ? Sum(now, end_) : end_;
        end_ = now;
        change_ = Diff(end_, start_);
        // Start and change are already set here. A later Capture would read back the start written
        // below and lose the original value.
        captured = true;
        access_.Set(start_);
        return true;
    }

private:
    Access access_;
    T end_;
    T start_{};
    T change_{};
};

// Removes the nearest number of whole turns, leaving -180 to 180. 350 becomes -10 and -340 becomes
// 20; exact halves round away from zero, so 180 becomes -180.
float WrapDegrees(float d) {
    return d - 360.f * std::round(d / 360.f);
}

// Keeps the change apart from the end, because the way travelled can differ from end minus start
// by whole turns.
class RotationValue final : public TweenValue {
public:
    RotationValue(NodeAccess access, Vec3 endValue, RotateMode mode)
        : access_(std::move(access)), end_(endValue), mode_(mode) {}
    bool Alive() const override { return access_.Alive(); }
    const Object* Host() const override { return access_.Host(); }
    void Capture(bool relative) override {
        start_ = access_.Get();
        bool add = relative || mode_ == RotateMode::WorldAxisAdd || mode_ == RotateMode::LocalAxisAdd;
        // The given angles are the turn itself and are not wrapped: adding 720 from 30 ends at 750
        // after two full spins.
        if (add) {
            change_ = end_;
            end_ = start_ + change_;
        } else if (mode_ == RotateMode::FastBeyond360) {
            change_ = end_ - start_;
        } else {
            // From 350 to 10 the raw difference is -340, which wraps to 20. The motion therefore
            // climbs towards 370, and the final Apply writes 10, the same orientation.
            Vec3 d = end_ - start_;
            change_ = {WrapDegrees(d.x), WrapDegrees(d.y), WrapDegrees(d.z)};
        }
    }
    // A Fast turn to 350 from 0 goes the 10 degrees backwards but still lands on 350 as asked.
    void Apply(float t, int cycle) override {
        if (t == 1.f && cycle == 0)
            access_.Set(end_);
        else
            access_.Set(start_ + change_ * (t + static_cast<float>(cycle)));
    }

private:
    NodeAccess access_;
    Vec3 end_;
    RotateMode mode_;
    Vec3 start_{};
    Vec3 change_{};
};

// Gives p1 at t 0 and p2 at t 1; p0 and p3 only bend the curve between them. Neighbouring segments
// thus meet at their shared point.
Vec3 CatmullRom(Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3, float t) {
    float t2 = t * t, t3 = t2 * t;
    return (p1 * 2.f + (p2 - p0) * t + (p0 * 2.f - p1 * 5.f + p2 * 4.f - p3) * t2 +
            (p1 * 3.f - p0 - p2 * 3.f + p3) * t3) *
           0.5f;
}

// Flattens the path into sample points with running lengths, so equal steps of t cover equal
// distances however unevenly the waypoints are spaced.
class PathValue final : public TweenValue {
public:
    PathValue(NodeAccess access, std::vector<Vec3> waypoints, PathType type, int resolution)
        : access_(std::move(access)),
          waypoints_(std::move(waypoints)),
          type_(type),
          resolution_(std::max(1, resolution)) {}
    bool Alive() const override { return access_.Alive(); }
    const Object* Host() const override { return access_.Host(); }
    void Capture(bool relative) override {
        Vec3 start = access_.Get();
        // The path begins where the node is now. Relative waypoints are all measured from that
        // start, not from each other: start 5 with waypoints 1 and 2 visits 6 and 7.
        std::vector<Vec3> pts{start};
        for (const Vec3& w : waypoints_) pts.push_back(relative ? start + w : w);
        samples_.clear();
        // With fewer than three points there is nothing to curve through, so they serve as the
        // samples directly.
        if (type_ == PathType::Linear || pts.size() < 3) {
            samples_ = pts;
        } else {
            size_t n = pts.size();
            auto at = [&](ptrdiff_t i) {
                // Mirrored end points keep the curve heading straight into its first and last point.
                if (i < 0) return pts[0] * 2.f - pts[1];
                if (i >= static_cast<ptrdiff_t>(n)) return pts[n - 1] * 2.f - pts[n - 2];
                return pts[static_cast<size_t>(i)];
            };
            for (size_t s = 0; s + 1 < n; ++s) {
                auto i = static_cast<ptrdiff_t>(s);
                // Stops short of the segment's end, because the next segment adds that point as
                // its own k 0. Three points at resolution 10 give 2 * 10 samples plus the last
                // point, 21 in all.
                for (int k = 0; k < resolution_; ++k)
                    samples_.push_back(CatmullRom(at(i - 1), at(i), at(i + 1), at(i + 2),
                                                  static_cast<float>(k) / static_cast<float>(resolution_)));
            }
            samples_.push_back(pts.back());
        }
        // Runs parallel to samples_: the first entry is 0 and the last is the total length.
        lengths_.assign(samples_.size(), 0.f);
        for (size_t i = 1; i < samples_.size(); ++i)
            lengths_[i] = lengths_[i - 1] + Vec3::Distance(samples_[i - 1], samples_[i]);
    }
    void Apply(float t, int cycle) override {
        if (samples_.empty()) return;
        // Moves the whole path by its net displacement per cycle, so a later cycle starts where
        // the one before ended. Clamping t below keeps an overshooting ease on the path.
        Vec3 offset = (samples_.back() - samples_.front()) * static_cast<float>(cycle);
        access_.Set(PointAt(Clamp01(t)) + offset);
    }

private:
    // Needs at least one sample. With lengths 0, 3 and 4, t 0.5 gives distance 2, which falls in
    // the first segment two thirds of the way along.
    Vec3 PointAt(float t) const {
        if (t >= 1.f || samples_.size() == 1) return samples_.back();
        float d = t * lengths_.back();
        auto it = std::upper_bound(lengths_.begin(), lengths_.end(), d);
        // The clamp keeps both i - 1 and i valid, even when the search runs off the end.
        size_t i = std::clamp<size_t>(static_cast<size_t>(it - lengths_.begin()), 1, samples_.size() - 1);
        float seg = lengths_[i] - lengths_[i - 1];
        // If all points coincide the segment has no length, and using 1 avoids dividing by zero.
        float u = seg > 0 ? (d - lengths_[i - 1]) / seg : 1.f;
        return Vec3::Lerp(samples_[i - 1], samples_[i], u);
    }

    NodeAccess access_;
    std::vector<Vec3> waypoints_;
    PathType type_;
    int resolution_;
    std::vector<Vec3> samples_;
    std::vector<float> lengths_;
};

class JumpValue final : public TweenValue {
public:
    JumpValue(NodeAccess access, Vec3 endValue, float power, int jumps)
        : access_(std::move(access)), end_(endValue), power_(power), jumps_(std::max(1, jumps)) {}
    bool Alive() const override { return access_.Alive(); }
    const Object* Host() const override { return access_.Host(); }
    void Capture(bool relative) override {
        start_ = access_.Get();
        if (relative) end_ = start_ + end_;
        change_ = end_ - start_;
    }
    // Travels in a line from start to end and adds the hops on y: each a parabola peaking at the power.
    void Apply(float t, int cycle) override {
        if (t == 1.f && cycle == 0) {
            access_.Set(end_);
            return;
        }
        Vec3 p = start_ + change_ * (t + static_cast<float>(cycle));
        // The whole part of hop counts finished jumps and the fraction is the place within the
        // current one. With 2 jumps and power 3, t 0.25 gives s 0.5 and lifts y by 3 * 4 * 0.25 =
        // 3. Past t 1 the line may overshoot but no hop is added.
        float hop = Clamp01(t) * static_cast<float>(jumps_);
        float s = t >= 1.f ? 0.f : hop - std::floor(hop);
        p.y += power_ * 4.f * s * (1.f - s);
        access_.Set(p);
    }

private:
    NodeAccess access_;
    Vec3 end_;
    float power_;
    int jumps_;
    Vec3 start_{};
    Vec3 change_{};
};

// Plays evenly spaced offsets around the captured start. Cycles don't shift it, and the node
// returns to its start only if the last offset is zero.
class OffsetValue final : public TweenValue {
public:
    OffsetValue(NodeAccess access, std::vector<Vec3> offsets)
        : access_(std::move(access)), offsets_(std::move(offsets)) {}
    bool Alive() const override { return access_.Alive(); }
    const Object* Host() const override { return access_.Host(); }
    // The relative flag has no effect, as offsets are measured from the start anyway.
    void Capture(bool) override { start_ = access_.Get(); }
    void Apply(float t, int) override {
        t = Clamp01(t);
        size_t n = offsets_.size();
        // Fewer than two offsets form no segment, and n - 2 below would wrap around.
        if (n < 2) {
            access_.Set(start_);
            return;
        }
        if (t >= 1.f) {
            access_.Set(start_ + offsets_.back());
            return;
        }
        // With 5 offsets, t 0.6 gives f 2.4: 0.4 of the way from offset 2 to offset 3. The min
        // keeps i + 1 in range should f round up to n - 1.
        float f = t * static_cast<float>(n - 1);
        size_t i = std::min(static_cast<size_t>(f), n - 2);
        float u = f - static_cast<float>(i);
        // Cosine easing brings the speed to zero at every offset, so swings slow down at their
        // extremes instead of turning sharply.
        float smooth = (1 - std::cos(kPi * u)) / 2;
        access_.Set(start_ + Vec3::Lerp(offsets_[i], offsets_[i + 1], smooth));
    }

private:
    NodeAccess access_;
    std::vector<Vec3> offsets_;
    Vec3 start_{};
};

// Treats vibrato as swings per second: 10 over 0.5 seconds gives 5. The minimum of 2 lets very
// short tweens still swing both ways and keeps the fade divisions away from zero.
int SwingCount(float duration, int vibrato) {
    return std::max(2, static_cast<int>(std::lround(static_cast<float>(std::max(1, vibrato)) * duration)));
}

}  // namespace

// The getter isn't called here but when the start is captured, so changes made to the value before
// then are respected.
std::unique_ptr<TweenValue> MakeFloatValue(std::function<float()> getter, std::function<void(float)> setter,
                                           float endValue) {
    return std::make_unique<LerpValue<float, FunctionAccess<float>>>(
        FunctionAccess<float>{std::move(getter), std::move(setter)}, endValue);
}

std::unique_ptr<TweenValue> MakeVec3Value(std::function<Vec3()> getter, std::function<void(Vec3)> setter,
                                          Vec3 endValue) {
    return std::make_unique<LerpValue<Vec3, FunctionAccess<Vec3>>>(
        FunctionAccess<Vec3>{std::move(getter), std::move(setter)}, endValue);
}

std::unique_ptr<TweenValue> MakeColorValue(std::function<Color()> getter, std::function<void(Color)> setter,
                                           Color endValue) {
    return std::make_unique<LerpValue<Color, FunctionAccess<Color>>>(
        FunctionAccess<Color>{std::move(getter), std::move(setter)}, endValue);
}

std::unique_ptr<TweenValue> MakeNodeValue(Node* node, NodeProperty property, Vec3 endValue) {
    return std::make_unique<LerpValue<Vec3, NodeAccess>>(NodeAccess{node, property}, endValue);
}

// An axis outside 0 to 2 is clamped, so 5 animates z.
std::unique_ptr<TweenValue> MakeNodeAxisValue(Node* node, NodeProperty property, int axis, float endValue) {
    return std::make_unique<LerpValue<float, NodeAxisAccess>>(
        NodeAxisAccess{node, property, std::clamp(axis, 0, 2)}, endValue);
}

std::unique_ptr<TweenValue> MakeRotationValue(Node* node, bool world, Vec3 endValue, RotateMode mode) {
    return std::make_unique<RotationValue>(
        NodeAccess{node, world ? NodeProperty::Rotation : NodeProperty::LocalRotation}, endValue, mode);
}

std::unique_ptr<TweenValue> MakePathValue(Node* node, bool world, std::vector<Vec3> waypoints, PathType type,
                                          int resolution) {
    return std::make_unique<PathValue>(
        NodeAccess{node, world ? NodeProperty::Position : NodeProperty::LocalPosition}, std::move(waypoints),
        type, resolution);
}

std::unique_ptr<TweenValue> MakeJumpValue(Node* node, bool world, Vec3 endValue, float jumpPower,
                                          int numJumps) {
    return std::make_unique<JumpValue>(
        NodeAccess{node, world ? NodeProperty::Position : NodeProperty::LocalPosition}, endValue, jumpPower,
        numJumps);
}

std::unique_ptr<TweenValue> MakeOffsetValue(Node* node, NodeProperty property, std::vector<Vec3> offsets) {
    return std::make_unique<OffsetValue>(NodeAccess{node, property}, std::move(offsets));
}

// Builds one offset per swing between two zero offsets, so the shake starts and ends at rest.
// Randomness of 90 makes r 0.5: each axis draws its size between half and full strength and has a
// 25% chance of not flipping.
std::vector<Vec3> ShakeOffsets(float duration, Vec3 strength, int vibrato, float randomness, bool fadeOut) {
    int swings = SwingCount(duration, vibrato);
    float r = std::clamp(randomness, 0.f, 180.f) / 180.f;
    std::vector<Vec3> out{Vec3{}};
    float side = 1;
    for (int i = 0; i < swings; ++i) {
        // Falls linearly without reaching zero: 4 swings get 1, 0.75, 0.5 and 0.25.
        float fade = fadeOut ? 1.f - static_cast<float>(i) / static_cast<float>(swings) : 1.f;
        Vec3 o;
        for (int axis = 0; axis < 3; ++axis) {
            float size = Random::Range(1.f - r, 1.f);
            // With randomness the swing sometimes stays on the side it was on instead of flipping.
            float s = Random::Value() < r * 0.5f ? -side : side;
            Axis(o, axis) = Axis(strength, axis) * fade * size * s;
        }
        out.push_back(o);
        side = -side;
    }
    out.push_back(Vec3{});
    return out;
}

// Even swings go along the punch, odd ones to the opposite side scaled by elasticity; at 0 they
// only come back to the start. A punch of 10 with 4 swings and elasticity 0.5 gives 10, -3.75, 5
// and -1.25.
std::vector<Vec3> PunchOffsets(float duration, Vec3 punch, int vibrato, float elasticity) {
    int swings = SwingCount(duration, vibrato);
    float back = std::clamp(elasticity, 0.f, 1.f);
    std::vector<Vec3> out{Vec3{}};
    for (int i = 0; i < swings; ++i) {
        float decay = 1.f - static_cast<float>(i) / static_cast<float>(swings);
        out.push_back(punch * (decay * (i % 2 == 0 ? 1.f : -back)));
    }
    // The closing zero brings the node back to its captured start.
    out.push_back(Vec3{});
    return out;
}

}  // namespace engine
