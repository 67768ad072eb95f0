/*
 * Samples keyed timelines and writes the results into a skeleton's local pose. Apply walks the
 * bone, colour and attachment timelines in turn; ValueAt finds the pair of keys around a time,
 * shapes the progress between them with their curve and mixes the two values. BuildMasks condenses
 * the timelines into bits per bone and slot, so it must run after they are filled in. Apply reads
 * those bits from the `over` animation to pick a blend weight for each property.
 */
#include "engine/skeleton/Animation.h"

#include <algorithm>
#include <cmath>

#include "engine/skeleton/Skeleton.h"

namespace engine {
namespace {

// `t` is not clamped, so a curve that overshoots 1 carries the value past the second key.
Vec2 Mix(Vec2 a, Vec2 b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}
Color Mix(const Color& a, const Color& b, float t) {
    return Color::Lerp(a, b, t);
}

// One coordinate of a cubic Bézier from 0 to 1 with control values p1, p2.
float BezierAt(float p1, float p2, float s) {
    float u = 1 - s;
    // The end points 0 and 1 are built in: the first term drops out and the last is s cubed. With
    // p1 = 0, p2 = 1, s = 0.5 this gives 0 + 0.375 + 0.125 = 0.5.
    return 3 * u * u * s * p1 + 3 * u * s * s * p2 + s * s * s;
}

// Index of the key in effect at `time`: the last key whose time is not after it.
size_t KeyIndex(const std::vector<float>& times, float time) {
    // Among equal times the last one wins: for times 0, 1, 1, 2 and time 1 the result is 2. An
    // empty list also gives 0, so callers test for that first.
    auto it = std::upper_bound(times.begin(), times.end(), time);
    return it == times.begin() ? 0 : static_cast<size_t>(it - times.begin()) - 1;
}

// The shortest turn from `from` to `to`, so crossfades never spin the long way round.
float AngleDelta(float from, float to) {
    // fmod leaves d between -360 and 360, so one correction is enough: from 350 to 10 is -340,
    // which becomes +20.
    float d = std::fmod(to - from, 360.f);
    if (d > 180) d -= 360;
    if (d < -180) d += 360;
    return d;
}

}  // namespace

float Curve::Evaluate(float t) const {
    t = Clamp01(t);
    switch (type) {
        case Type::Linear:
            return t;
        case Type::Stepped:
            // No progress holds the earlier key's value until the next key's time, where KeyIndex
            // moves on.
            return 0;
        case Type::Ease:
            return EvaluateEase(ease, t);
        case Type::Bezier: {
            // x(s) is monotonic for control x in [0, 1]: bisect for the s where x(s) = t.
            float lo = 0, hi = 1;
            // Twenty halvings narrow s to about a millionth.
            for (int i = 0; i < 20; ++i) {
                float mid = (lo + hi) * 0.5f;
                if (BezierAt(cx1, cx2, mid) < t)
                    lo = mid;
                else
                    hi = mid;
            }
            return BezierAt(cy1, cy2, (lo + hi) * 0.5f);
        }
    }
    return t;
}

template <typename V>
V Keys<V>::ValueAt(float time) const {
    if (times.empty()) return V{};
    if (time <= times.front()) return values.front();
    // Leaving here for the last key's time and later is what guarantees that key i + 1 exists
    // below.
    if (time >= times.back()) return values.back();
    size_t i = KeyIndex(times, time);
    float span = times[i + 1] - times[i];
    float t = span > 0 ? (time - times[i]) / span : 1;
    return Mix(values[i], values[i + 1], curves[i].Evaluate(t));
}

// ValueAt is defined in this source file, so a further value type needs its own line here to link.
template struct Keys<Vec2>;
template struct Keys<Color>;

int AttachmentTimeline::NameAt(float time) const {
    if (times.empty()) return -1;
    if (time < times.front()) return names.front();
    return names[KeyIndex(times, time)];
}

void Animation::BuildMasks(size_t boneCount, size_t slotCount) {
    boneMask_.assign(boneCount, 0);
    slotMask_.assign(slotCount, 0);
    // Kinds add up as bits: a bone with Rotate (1) and Scale (4) timelines holds 5. The indices
    // are not checked and must lie below the counts passed in.
    for (auto& t : bones_) boneMask_[static_cast<size_t>(t.bone)] |= uint8_t(1u << static_cast<int>(t.kind));
    for (auto& t : colors_) slotMask_[static_cast<size_t>(t.slot)] |= 1;
    for (auto& t : attachments_) slotMask_[static_cast<size_t>(t.slot)] |= 2;
}

bool Animation::Keys(int bone, BoneTimeline::Kind kind) const {
    if (bone < 0 || static_cast<size_t>(bone) >= boneMask_.size()) return false;
    return (boneMask_[static_cast<size_t>(bone)] >> static_cast<int>(kind)) & 1;
}

bool Animation::KeysColor(int slot) const {
    return slot >= 0 && static_cast<size_t>(slot) < slotMask_.size() &&
           (slotMask_[static_cast<size_t>(slot)] & 1);
}

bool Animation::KeysAttachment(int slot) const {
    return slot >= 0 && static_cast<size_t>(slot) < slotMask_.size() &&
           (slotMask_[static_cast<size_t>(slot)] & 2);
}

void Animation::Apply(Skeleton& skeleton, float time, float alpha, bool attachments, const Animation* over,
                      float alphaShared) const {
    auto& bones = skeleton.Bones();
    for (const BoneTimeline& tl : bones_) {
        // In a crossfade the outgoing animation writes shared properties in full and the incoming
        // one blends over them. For 40 fading to 80 at 0.25 that gives 50; weakening the outgoing
        // value as well would sag toward the setup pose.
        float a = over && over->Keys(tl.bone, tl.kind) ? alphaShared : alpha;
        if (a <= 0) continue;
        Bone& b = bones[static_cast<size_t>(tl.bone)];
        const BoneData& setup = *b.data;
        Vec2 v = tl.keys.ValueAt(time);
        switch (tl.kind) {
            case BoneTimeline::Kind::Rotate: {
                float target = setup.rotation + v.x;
                // Full weight stores the target as it is, whole turns included; a partial one goes
                // the short way, so 170 toward -170 at 0.5 gives 180.
                b.rotation = a >= 1 ? target : b.rotation + AngleDelta(b.rotation, target) * a;
                break;
            }
            case BoneTimeline::Kind::Translate: {
                Vec2 target{setup.x + v.x, setup.y + v.y};
                Vec2 p = a >= 1 ? target : Mix({b.x, b.y}, target, a);
                b.x = p.x;
                b.y = p.y;
                break;
            }
            case BoneTimeline::Kind::Scale: {
                Vec2 target{setup.scaleX * v.x, setup.scaleY * v.y};
                Vec2 s = a >= 1 ? target : Mix({b.scaleX, b.scaleY}, target, a);
                b.scaleX = s.x;
                b.scaleY = s.y;
                break;
            }
        }
    }
    auto& slots = skeleton.Slots();
    for (const ColorTimeline& tl : colors_) {
        float a = over && over->KeysColor(tl.slot) ? alphaShared : alpha;
        if (a <= 0) continue;
        Slot& s = slots[static_cast<size_t>(tl.slot)];
        // Unlike bone values, a keyed colour replaces the setup colour and is not relative to it.
        Color target = tl.keys.ValueAt(time);
        s.color = a >= 1 ? target : Color::Lerp(s.color, target, a);
    }
    if (attachments)
        for (const AttachmentTimeline& tl : attachments_) skeleton.SetAttachment(tl.slot, tl.NameAt(time));
}

}  // namespace engine
