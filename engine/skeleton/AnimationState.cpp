/*
 * Plays, queues and crossfades animations on tracks. Each track points to its current entry, which
 * links to the entries queued after it and to the one fading out beneath it. Update moves time
 * forward and hands over between entries, while Apply only reads the resulting times to pose a
 * skeleton. Changes are recorded as events, and Drain runs their callbacks once the tracks are
 * consistent. An entry returns to the free list through its End event, so code that lets go of one
 * has to queue that event.
 */
#include "engine/skeleton/AnimationState.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/skeleton/Animation.h"
#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/SkeletonData.h"

namespace engine {
namespace {
// More loops than this in one update are not reported one by one (a near-zero duration at a huge step).
constexpr long kMaxLoopsPerUpdate = 64;
}  // namespace

float TrackEntry::AnimationTime() const {
    if (!animation_) return 0;
    float d = animation_->Duration();
    if (d <= 0) return 0;
    // Track time 5 in a 2 second animation gives 1 here, and 2 when it does not loop. An exact
    // multiple of the duration wraps to 0.
    if (loop) return static_cast<float>(std::fmod(trackTime_, static_cast<double>(d)));
    return static_cast<float>(std::min(trackTime_, static_cast<double>(d)));
}

bool TrackEntry::IsComplete() const {
    return animation_ && trackTime_ >= animation_->Duration();
}

void TrackEntry::Reset() {
    animation_ = nullptr;
    track_ = 0;
    trackTime_ = 0;
    delay_ = 0;
    mixTime_ = 0;
    started_ = completedOnce_ = ended_ = false;
    next_ = mixingFrom_ = nullptr;
    startAt_ = 0;
    loop = false;
    timeScale = 1;
    mixDuration = 0;
    // Entries are reused, so callbacks left in place would fire for the next animation given this
    // entry.
    Start.Clear();
    Complete.Clear();
    Interrupt.Clear();
    End.Clear();
}

AnimationState::AnimationState(std::shared_ptr<const SkeletonData> data) : data_(std::move(data)) {
    // Null data is accepted: the mix stays 0 and lookups by name end in Missing.
    if (data_) defaultMix = data_->DefaultMix();
}

AnimationState::~AnimationState() = default;

TrackEntry* AnimationState::NewEntry(int track, const Animation* animation, bool loop) {
    TrackEntry* e;
    if (!free_.empty()) {
        e = free_.back();
        free_.pop_back();
    } else {
        // The pool owns the entries, and tracks, events and the free list hold plain pointers.
        // Separate allocations keep those pointers valid when the pool grows.
        pool_.push_back(std::make_unique<TrackEntry>());
        e = pool_.back().get();
    }
    e->Reset();
    e->animation_ = animation;
    e->track_ = track;
    e->loop = loop;
    e->mixDuration = defaultMix;
    return e;
}

TrackEntry* AnimationState::Missing(std::string_view name) {
    Log::Warning("Skeleton '{}' has no animation \"{}\"", data_ ? data_->File() : std::string("(none)"),
                 name);
    // One inert entry is shared by all failed calls and wiped at each, so callers can set fields
    // on the result without a null check. It is never put on a track or in an event.
    inert_.Reset();
    return &inert_;
}

void AnimationState::EnsureTrack(int track) {
    // Tracks skipped over are filled with null. Callers turn away negative numbers first, as the
    // cast would make them huge.
    if (static_cast<size_t>(track) >= tracks_.size()) tracks_.resize(static_cast<size_t>(track) + 1, nullptr);
}

void AnimationState::EndChain(TrackEntry* entry) {
    for (TrackEntry* e = entry; e;) {
        TrackEntry* next = e->next_;
        // What an entry was fading from ends before the entry itself, and queued entries follow.
        // Events are only recorded here, so the links stay readable until Drain resets the
        // entries; callers detach the chain themselves.
        if (e->mixingFrom_) EndChain(e->mixingFrom_);
        Queue(EventType::End, e);
        e = next;
    }
}

TrackEntry* AnimationState::SetAnimation(int track, std::string_view name, bool loop) {
    const Animation* a = data_ ? data_->FindAnimation(name) : nullptr;
    if (!a) return Missing(name);
    return SetAnimation(track, a, loop);
}

TrackEntry* AnimationState::SetAnimation(int track, const Animation* animation, bool loop) {
    if (!animation || track < 0) return Missing(animation ? "(negative track)" : "(null)");
    EnsureTrack(track);
    TrackEntry* cur = tracks_[static_cast<size_t>(track)];
    TrackEntry* e = NewEntry(track, animation, loop);
    if (cur) {
        Queue(EventType::Interrupt, cur);
        // Queued entries that never got to play receive End without Start.
        if (cur->next_) EndChain(cur->next_);
        cur->next_ = nullptr;
        // A track fades from one entry at most, so an older fade is cut off when a new animation
        // takes over.
        if (cur->mixingFrom_) {
            EndChain(cur->mixingFrom_);
            cur->mixingFrom_ = nullptr;
        }
        // Only something already on screen is worth fading from.
        if (e->mixDuration > 0 && cur->started_ && cur->delay_ <= 0)
            e->mixingFrom_ = cur;
        else
            EndChain(cur);
    }
    // The track must hold the new entry before Drain, so that callbacks asking for the current
    // entry get this one.
    tracks_[static_cast<size_t>(track)] = e;
    Drain();
    return e;
}

TrackEntry* AnimationState::AddAnimation(int track, std::string_view name, bool loop, float delay) {
    const Animation* a = data_ ? data_->FindAnimation(name) : nullptr;
    if (!a) return Missing(name);
    return AddAnimation(track, a, loop, delay);
}

TrackEntry* AnimationState::AddAnimation(int track, const Animation* animation, bool loop, float delay) {
    if (!animation || track < 0) return Missing(animation ? "(negative track)" : "(null)");
    EnsureTrack(track);
    TrackEntry* last = tracks_[static_cast<size_t>(track)];
    if (!last) {
        TrackEntry* e = NewEntry(track, animation, loop);
        // With nothing to follow, the entry becomes current at once and counts down its own delay;
        // startAt_ is only for queued entries.
        e->delay_ = std::max(0.f, delay);
        tracks_[static_cast<size_t>(track)] = e;
        return e;
    }
    while (last->next_) last = last->next_;
    TrackEntry* e = NewEntry(track, animation, loop);
    if (delay <= 0) {
        float d = last->animation_->Duration();
        double t = last->trackTime_;
        // The next end of the last entry in its own track time: for a 2 second loop at time 5 that
        // is 2 * (2 + 1) = 6. With delay 0 and a mix of 0.5 the new entry starts at 5.5, so the
        // fade finishes as the loop does.
        double end = d <= 0 ? t : last->loop ? d * (std::floor(t / d) + 1) : std::max<double>(d, t);
        delay += static_cast<float>(end) - e->mixDuration;
    }
    e->startAt_ = std::max(0.f, delay);
    last->next_ = e;
    return e;
}

TrackEntry* AnimationState::GetCurrent(int track) const {
    if (track < 0 || static_cast<size_t>(track) >= tracks_.size()) return nullptr;
    return tracks_[static_cast<size_t>(track)];
}

void AnimationState::ClearTrack(int track) {
    TrackEntry* cur = GetCurrent(track);
    if (!cur) return;
    // Emptied before the callbacks run, so an animation set from an End callback stays on the
    // track.
    tracks_[static_cast<size_t>(track)] = nullptr;
    EndChain(cur);
    Drain();
}

void AnimationState::ClearTracks() {
    for (size_t i = 0; i < tracks_.size(); ++i)
        if (TrackEntry* cur = tracks_[i]) {
            tracks_[i] = nullptr;
            EndChain(cur);
        }
    // Drained once after every track is detached; draining inside the loop could clear an
    // animation that a callback had just set.
    Drain();
}

void AnimationState::Advance(TrackEntry* e, double delta) {
    double before = e->trackTime_;
    e->trackTime_ += delta;
    // Queued ahead of the completions below, so Start comes first even when one step covers the
    // whole animation.
    if (!e->started_) {
        e->started_ = true;
        Queue(EventType::Start, e);
    }
    double d = e->animation_->Duration();
    long completions = 0;
    if (d <= 0) {
        // Without a length there is nothing to cross: a looping entry completes at each advance,
        // any other once.
        completions = (e->loop || !e->completedOnce_) ? 1 : 0;
    } else if (e->loop) {
        // Counted in double and capped before it becomes a whole number: a loop a hair long (a file's
        // 1e-39) ends far more times in a step than a long can hold.
        double loops = std::floor(e->trackTime_ / d) - std::floor(before / d);
        // Going from 1.5 to 6.5 with a duration of 2, the floors are 0 and 3, so three loops
        // ended.
        completions = loops >= static_cast<double>(kMaxLoopsPerUpdate) ? kMaxLoopsPerUpdate
                      : loops > 0                                      ? static_cast<long>(loops)
                                                                       : 0;
    } else if (!e->completedOnce_ && e->trackTime_ >= d) {
        completions = 1;
    }
    for (long i = 0; i < completions; ++i) Queue(EventType::Complete, e);
    if (completions > 0) e->completedOnce_ = true;
}

void AnimationState::Update(float delta) {
    double dt = static_cast<double>(delta) * timeScale;
    if (dt < 0) dt = 0;
    for (size_t i = 0; i < tracks_.size(); ++i) {
        TrackEntry* cur = tracks_[i];
        if (!cur) continue;
        double d = dt * cur->timeScale;
        if (cur->delay_ > 0) {
            cur->delay_ -= static_cast<float>(d);
            if (cur->delay_ > 0) continue;
            // The part of the step beyond the delay is played: a delay of 0.25 and a step of 0.4
            // leave 0.15.
            d = -cur->delay_;
            cur->delay_ = 0;
        }
        // Hand over to queued entries whose start falls inside this step.
        while (TrackEntry* next = cur->next_) {
            double untilNext = next->startAt_ - cur->trackTime_;
            if (untilNext > d) break;
            // A start time already passed gives a negative wait; the handover then happens now,
            // without turning the current entry back.
            untilNext = std::max(0.0, untilNext);
            // Playing the old entry exactly up to the handover queues its last completions before
            // its Interrupt. At time 1.9 with the next entry starting at 2.0, a step of 0.25 gives
            // 0.1 to the old one and 0.15 to the new one.
            Advance(cur, untilNext);
            d -= untilNext;
            // Unlinked so that ending the old entry later does not also end its successor through
            // EndChain.
            cur->next_ = nullptr;
            Queue(EventType::Interrupt, cur);
            if (cur->mixingFrom_) {
                EndChain(cur->mixingFrom_);
                cur->mixingFrom_ = nullptr;
            }
            if (next->mixDuration > 0)
                next->mixingFrom_ = cur;
            else
                Queue(EventType::End, cur);
            tracks_[i] = next;
            cur = next;
        }
        Advance(cur, d);
        if (TrackEntry* from = cur->mixingFrom_) {
            // The fading entry keeps moving but bypasses Advance, so it reports no more
            // completions.
            from->trackTime_ += dt * from->timeScale;
            cur->mixTime_ += static_cast<float>(d);
            if (cur->mixTime_ >= cur->mixDuration) {
                cur->mixingFrom_ = nullptr;
                EndChain(from);
            }
        }
    }
    // Callbacks wait until the loop is over, since they may replace entries or resize the track
    // list it walks.
    Drain();
}

void AnimationState::Apply(Skeleton& skeleton) const {
    // Animations blend from whatever the skeleton holds, so each pose starts from the setup
    // values; otherwise properties no longer keyed would keep the last frame's.
    skeleton.SetBonesToSetupPose();
    skeleton.DeferAttachmentLookups();
    auto& slots = skeleton.Slots();
    for (size_t i = 0; i < slots.size(); ++i) {
        slots[i].color = slots[i].data->color;
        skeleton.SetAttachment(static_cast<int>(i), slots[i].data->attachmentName);
    }
    for (TrackEntry* cur : tracks_) {
        if (!cur || cur->delay_ > 0) continue;
        const Animation* anim = cur->animation_;
        if (TrackEntry* from = cur->mixingFrom_) {
            float a = cur->mixDuration > 0 ? Clamp01(cur->mixTime_ / cur->mixDuration) : 1.f;
            // The outgoing animation goes first so that the incoming one blends over it. At a =
            // 0.25 its own properties weigh 0.75 and shared ones 1. Its attachments last until
            // halfway, though the incoming animation's keyed slots switch at once.
            from->animation_->Apply(skeleton, from->AnimationTime(), 1 - a, a < 0.5f, anim, 1);
            anim->Apply(skeleton, cur->AnimationTime(), a, true);
        } else {
            anim->Apply(skeleton, cur->AnimationTime(), 1, true);
        }
    }
    skeleton.ResolveDeferredAttachments();
}

void AnimationState::Drain() {
    // A call made from a callback returns here, and the outer loop picks up the events it queued.
    if (draining_) return;
    draining_ = true;
    // Callbacks may queue more events; they are run in the same pass.
    for (size_t i = 0; i < events_.size(); ++i) {
        // Copied, because a callback that queues events can reallocate the list.
        Event ev = events_[i];
        TrackEntry& e = *ev.entry;
        switch (ev.type) {
            case EventType::Start:
                e.Start.Invoke(e);
                break;
            case EventType::Complete:
                e.Complete.Invoke(e);
                break;
            case EventType::Interrupt:
                e.Interrupt.Invoke(e);
                break;
            case EventType::End:
                // An entry ends once, however many ways it was let go of.
                if (e.ended_) break;
                e.ended_ = true;
                e.End.Invoke(e);
                disposed_.push_back(ev.entry);
                break;
        }
    }
    events_.clear();
    // Entries are recycled only once no event refers to them. The ended_ test above keeps an entry
    // from reaching the free list twice and being handed out for two animations.
    for (TrackEntry* e : disposed_) {
        e->Reset();
        free_.push_back(e);
    }
    disposed_.clear();
    draining_ = false;
}

}  // namespace engine
