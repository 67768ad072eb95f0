#pragma once
#include <initializer_list>
#include <vector>

namespace engine {

// One point of a curve; the tangents are slopes (value per unit of time) on either side of it.
struct Keyframe {
    float time = 0;
    float value = 0;
    float inTangent = 0;
    float outTangent = 0;
};

// A curve through keyframes with cubic Hermite segments, flat beyond its first and last key. An
// infinite tangent holds the left key's value until the next key (a step).
class AnimationCurve {
public:
    AnimationCurve() = default;
    AnimationCurve(std::initializer_list<Keyframe> keys);
    static AnimationCurve Linear(float timeStart, float valueStart, float timeEnd, float valueEnd);
    static AnimationCurve EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd);

    // Keeps the keys in time order; a key at an existing time replaces it.
    void AddKey(const Keyframe& key);
    float Evaluate(float time) const;
    const std::vector<Keyframe>& Keys() const { return keys_; }
    float StartTime() const { return keys_.empty() ? 0.f : keys_.front().time; }
    float EndTime() const { return keys_.empty() ? 0.f : keys_.back().time; }

private:
    std::vector<Keyframe> keys_;
};

}  // namespace engine
