#pragma once
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/ActionSlot.h"

namespace engine {

class Animation;
class AnimationState;
class Skeleton;
class SkeletonData;

// One animation playing (or queued) on a track. Entries are owned by their AnimationState and reused:
// a pointer to one is valid until its End callbacks have run.
class TrackEntry {
public:
    const Animation* GetAnimation() const { return animation_; }
    int TrackIndex() const { return track_; }
    // Seconds since the entry started (before looping).
    float TrackTime() const { return static_cast<float>(trackTime_); }
    // Seconds into the animation: looped, or held at the end.
    float AnimationTime() const;
    bool IsComplete() const;
    // False for the inert entry handed out when an animation is missing.
    bool Valid() const { return animation_ != nullptr; }

    bool loop = false;
    float timeScale = 1;
    // Seconds of crossfade from what the track played before (the state's default when created).
    float mixDuration = 0;

    ActionSlot<TrackEntry&> Start;      // first applied
    ActionSlot<TrackEntry&> Complete;   // end of every loop; once for an animation that does not loop
    ActionSlot<TrackEntry&> Interrupt;  // replaced by another entry
    ActionSlot<TrackEntry&> End;        // no longer played

private:
    friend class AnimationState;
    void Reset();

    const Animation* animation_ = nullptr;
    int track_ = 0;
    double trackTime_ = 0;
    float delay_ = 0;  // seconds before it starts, while it waits as the current entry
    float mixTime_ = 0;
    bool started_ = false;
    bool completedOnce_ = false;
    bool ended_ = false;
    TrackEntry* next_ = nullptr;        // queued after this one
    TrackEntry* mixingFrom_ = nullptr;  // fading out under this one
    float startAt_ = 0;                 // for a queued entry: the previous entry's track time it starts at
};

// Animations on numbered tracks over one skeleton. Tracks apply in order, so a higher track wins where
// two key the same value. Callbacks run after the state's own bookkeeping, so they may set or add
// animations freely.
class AnimationState {
public:
    explicit AnimationState(std::shared_ptr<const SkeletonData> data);
    ~AnimationState();
    AnimationState(const AnimationState&) = delete;
    AnimationState& operator=(const AnimationState&) = delete;

    float timeScale = 1;
    float defaultMix = 0;

    // Plays `name` on `track` now, replacing what it plays. A name the data lacks is logged and
    // changes nothing; the entry returned then is inert (its callbacks never run).
    TrackEntry* SetAnimation(int track, std::string_view name, bool loop);
    TrackEntry* SetAnimation(int track, const Animation* animation, bool loop);
    // Queues `name` after the track's last entry: `delay` seconds after that entry starts, or when it
    // ends (its loop's end for a looping one) plus `delay` when `delay <= 0`. On an empty track it
    // starts after `delay`.
    TrackEntry* AddAnimation(int track, std::string_view name, bool loop, float delay);
    TrackEntry* AddAnimation(int track, const Animation* animation, bool loop, float delay);
    TrackEntry* GetCurrent(int track) const;
    void ClearTrack(int track);
    void ClearTracks();
    int TrackCount() const { return static_cast<int>(tracks_.size()); }

    // Advances every track by `delta` seconds (times timeScale) and runs the callbacks due.
    void Update(float delta);
    // Poses the skeleton: setup pose, then every track in order. Does not update world transforms.
    void Apply(Skeleton& skeleton) const;

private:
    enum class EventType { Start, Complete, Interrupt, End };
    struct Event {
        EventType type;
        TrackEntry* entry;
    };

    TrackEntry* NewEntry(int track, const Animation* animation, bool loop);
    TrackEntry* Missing(std::string_view name);
    void EnsureTrack(int track);
    // Ends `entry`, the entries queued after it and what it was fading from.
    void EndChain(TrackEntry* entry);
    void Advance(TrackEntry* entry, double delta);
    void Queue(EventType type, TrackEntry* entry) { events_.push_back({type, entry}); }
    void Drain();

    std::shared_ptr<const SkeletonData> data_;
    std::vector<TrackEntry*> tracks_;
    std::vector<std::unique_ptr<TrackEntry>> pool_;
    std::vector<TrackEntry*> free_;
    std::vector<Event> events_;
    std::vector<TrackEntry*> disposed_;
    bool draining_ = false;
    TrackEntry inert_;
};

}  // namespace engine
