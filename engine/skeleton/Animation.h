#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/tween/Ease.h"

namespace engine {

class Skeleton;

// How a value goes from one key to the next.
struct Curve {
    enum class Type : uint8_t { Linear, Stepped, Bezier, Ease };
    Type type = Type::Linear;
    engine::Ease ease = engine::Ease::Linear;
    float cx1 = 0, cy1 = 0, cx2 = 1, cy2 = 1;  // Bezier control points, (0,0) to (1,1)

    // Eased progress for t in [0, 1].
    float Evaluate(float t) const;
};

// Keys of one property over time, in time order.
template <typename V>
struct Keys {
    std::vector<float> times;
    std::vector<V> values;
    std::vector<Curve> curves;  // from key i to key i + 1

    // The value at `time`: the first key's before it, the last key's after the end.
    V ValueAt(float time) const;
    bool Empty() const { return times.empty(); }
};

struct BoneTimeline {
    enum class Kind : uint8_t { Rotate, Translate, Scale };
    int bone = 0;
    Kind kind = Kind::Rotate;
    Keys<Vec2> keys;  // Rotate uses x
};

struct ColorTimeline {
    int slot = 0;
    Keys<Color> keys;
};

struct AttachmentTimeline {
    int slot = 0;
    std::vector<float> times;
    std::vector<int> names;  // attachment name ids, -1 for none
    // The name shown at `time`.
    int NameAt(float time) const;
};

// A named animation: timelines for bones and slots. Values of bone timelines are relative to the
// setup pose (added angles and offsets, scale factors).
class Animation {
public:
    const std::string& Name() const { return name_; }
    // Seconds: the last key's time, or longer when the file asked for a hold at the end.
    float Duration() const { return duration_; }

    const std::vector<BoneTimeline>& BoneTimelines() const { return bones_; }
    const std::vector<ColorTimeline>& ColorTimelines() const { return colors_; }
    const std::vector<AttachmentTimeline>& AttachmentTimelines() const { return attachments_; }

    // Whether this animation keys that bone property / that slot's colour or attachment.
    bool Keys(int bone, BoneTimeline::Kind kind) const;
    bool KeysColor(int slot) const;
    bool KeysAttachment(int slot) const;

    // Poses `skeleton` at `time` (seconds into the animation, already looped or clamped), blending
    // each keyed value toward this animation's by `alpha` (1 replaces). A property that `over` keys
    // as well is blended by `alphaShared` instead, so a crossfade can fade out only what the incoming
    // animation leaves alone. Attachments switch when `attachments` is set.
    void Apply(Skeleton& skeleton, float time, float alpha, bool attachments, const Animation* over = nullptr,
               float alphaShared = 1) const;

private:
    friend class SkeletonJson;
    void BuildMasks(size_t boneCount, size_t slotCount);

    std::string name_;
    float duration_ = 0;
    std::vector<BoneTimeline> bones_;
    std::vector<ColorTimeline> colors_;
    std::vector<AttachmentTimeline> attachments_;
    std::vector<uint8_t> boneMask_;  // bit per BoneTimeline::Kind
    std::vector<uint8_t> slotMask_;  // 1 colour, 2 attachment
};

}  // namespace engine
