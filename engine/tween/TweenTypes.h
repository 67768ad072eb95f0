#pragma once
#include <cstdint>
#include <functional>
#include <string_view>

namespace engine {

// Restart jumps back to the start each loop, Yoyo plays every other loop backwards, Incremental carries
// the change on from where the last loop ended.
enum class LoopType : uint8_t { Restart, Yoyo, Incremental };

// Fast turns the short way round (at most 180 degrees per axis); FastBeyond360 goes to the given angles
// literally, so 720 spins twice; the Add modes turn by the given angles from wherever the node is.
enum class RotateMode : uint8_t { Fast, FastBeyond360, WorldAxisAdd, LocalAxisAdd };

enum class PathType : uint8_t { Linear, CatmullRom };

using TweenCallback = std::function<void()>;

// Names one tween record: a slot in the pool and the generation living in it. The generation changes
// when the record dies, so an old id never reaches whatever later reuses the slot.
struct TweenId {
    uint32_t slot = 0;
    uint32_t generation = 0;
    constexpr bool operator==(const TweenId&) const = default;
};

enum class TweenEvent : uint8_t { Start, Update, StepComplete, Complete, Kill, Count };

enum class SequencePlacement : uint8_t { Append, Prepend, Join, Insert };

// Which top-level tweens a batch call reaches: everything, those with a target, an id or an owner.
struct TweenSelector {
    bool everything = false;
    const void* target = nullptr;
    std::string_view id;
    const void* owner = nullptr;
};

class Object;

// Says that a tween is made with no owner on purpose: it lives until it ends or is killed, whatever
// happens to whoever started it. Game code rarely wants this.
struct Detached {};
inline constexpr Detached kDetached{};

// Who a tween belongs to: a node or component (it dies with it, see docs/tweens.md), or kDetached.
struct TweenOwner {
    TweenOwner(const Object* owner) : object(owner) {}
    TweenOwner(Detached) : detached(true) {}
    const Object* object = nullptr;
    bool detached = false;
};

enum class TweenControl : uint8_t {
    Kill,
    KillAndComplete,
    Complete,
    Pause,
    Play,
    Restart,
    Count,
    CountPlaying
};

}  // namespace engine
