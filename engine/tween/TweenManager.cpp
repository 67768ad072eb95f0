#include "engine/tween/TweenManager.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/tween/AnimationCurve.h"
#include "engine/tween/TweenValue.h"

namespace engine {
namespace {

// How playback works
// ------------------
// A record's playhead `elapsed` counts seconds since its delay ended, across loops. Goto moves it and
// writes the values there. Moving forward fires callbacks; moving backward (rewinds, a yoyo sequence
// playing its children back) and jumps (Complete, Kill(true)) are silent.
//
// A sequence is a timeline of child records and callbacks. Each pass over it (one loop) runs from one end
// to the other, and every callback fires exactly once per pass, both ends included, in time order (ties
// in the order they were added) — however large the frame step. Before a callback fires, the children
// are brought to its exact time. Children go forward in start order and backward in reverse, so where
// two overlap on one property the later one wins, as it would when played slowly.
//
// Callbacks may kill, complete or restart the tween that is running them, or start new tweens. A record
// doing so is "busy": the request is noted and carried out once its update unwinds. Records are only ever
// freed between updates, so nothing a callback does can pull memory from under a running update.

constexpr double kForever = std::numeric_limits<double>::infinity();
constexpr uint32_t kChunkBits = 8;
constexpr uint32_t kChunkSize = 1u << kChunkBits;

using CallbackPtr = std::shared_ptr<const TweenCallback>;

// The parts most tweens never use, kept out of the record so the per-frame walk stays compact.
struct Extras {
    std::array<CallbackPtr, static_cast<size_t>(TweenEvent::Count)> callbacks;
    std::function<float(float)> easeFunction;
    std::shared_ptr<const AnimationCurve> easeCurve;
    std::string id;
};

struct SequenceItem {
    double at;
    uint32_t slot;
};

struct SequenceCall {
    double at;
    TweenCallback fn;
};

struct SequenceData {
    std::vector<SequenceItem> items;
    std::vector<SequenceCall> calls;
    double length = 0;
    double lastInsert = 0;
    bool sorted = true;
};

// The fields a plain tween's frame reads fill the record's first cache line; the rest sit in the second.
struct alignas(64) Record {
    bool dead = false;
    bool nested = false;
    bool playing = true;
    bool complete = false;
    bool realtime = false;
    bool isSequence = false;
    bool started = false;
    bool hasOwner = false;
    bool autoKill = true;
    LoopType loopType = LoopType::Restart;
    Ease ease = Ease::Linear;
    uint8_t busy = 0;  // nesting of running updates and callbacks
    int loops = 1;
    int loop = 0;  // loop the playhead is in (tweeners)
    float duration = 0;
    float delay = 0;
    float delayElapsed = 0;
    double elapsed = 0;
    double inverseDuration = 0;  // tweeners: a multiply where a divide would stall every frame
    std::unique_ptr<TweenValue> value;
    std::unique_ptr<Extras> extras;

    uint32_t generation = 0;
    bool inUse = false;
    bool relative = false;
    bool passFresh = true;  // the next render of this pass includes its first instant
    bool pendingComplete = false;
    bool pendingRestart = false;
    bool restartPaused = false;
    bool completeOnKill = false;
    bool notifyKill = false;
    EaseParams easeParams;
    const void* target = nullptr;
    const Object* owner = nullptr;  // read only while ownerToken is alive
    std::weak_ptr<char> ownerToken;
    std::unique_ptr<SequenceData> seq;
};

static_assert(sizeof(Record) == 128, "two cache lines: keep the per-frame fields in the first");

struct State {
    std::vector<std::unique_ptr<Record[]>> chunks;  // chunks never move, so records never do
    uint32_t slotCount = 0;
    std::vector<uint32_t> freeSlots;
    std::vector<uint32_t> active;  // top-level records, in creation order
    int depth = 0;                 // > 0 while any tween code that may run callbacks is on the stack
    bool needsCollect = false;
    int hook = 0;
};

State& S() {
    static State s;
    return s;
}

Record& Rec(uint32_t slot) {
    return S().chunks[slot >> kChunkBits][slot & (kChunkSize - 1)];
}

Record* Resolve(TweenId id) {
    State& s = S();
    if (id.generation == 0 || id.slot >= s.slotCount) return nullptr;
    Record& r = Rec(id.slot);
    return r.inUse && !r.dead && r.generation == id.generation ? &r : nullptr;
}

// Control calls reach top-level tweens only; one inside a sequence plays as part of it.
Record* ResolveTop(TweenId id, const char* what) {
    Record* r = Resolve(id);
    if (r && r->nested) {
        Log::Warning("Tween: {} ignored: the tween is part of a sequence, control the sequence", what);
        return nullptr;
    }
    return r;
}

Extras& Ex(Record& r) {
    if (!r.extras) r.extras = std::make_unique<Extras>();
    return *r.extras;
}

uint32_t Alloc() {
    State& s = S();
    uint32_t slot;
    if (!s.freeSlots.empty()) {
        slot = s.freeSlots.back();
        s.freeSlots.pop_back();
    } else {
        slot = s.slotCount++;
        if ((slot >> kChunkBits) >= s.chunks.size())
            s.chunks.push_back(std::make_unique<Record[]>(kChunkSize));
    }
    Record& r = Rec(slot);
    uint32_t generation = r.generation + 1;
    if (generation == 0) generation = 1;
    r = Record{};
    r.generation = generation;
    r.inUse = true;
    return slot;
}

// Timing --------------------------------------------------------------------------------------------

double LoopLength(const Record& r) {
    return r.isSequence ? r.seq->length : r.duration;
}
// Something with no length plays once: looping it forever would never let a frame end.
int LoopCount(const Record& r) {
    return LoopLength(r) <= 0 ? 1 : r.loops;
}
double TotalLength(const Record& r) {
    int n = LoopCount(r);
    return n < 0 ? kForever : LoopLength(r) * n;
}

struct Place {
    int loop;
    double local;  // seconds into that loop
};

// The end of the last loop belongs to the last loop; any other loop boundary starts the next loop.
Place Locate(const Record& r, double x) {
    double len = LoopLength(r);
    int n = LoopCount(r);
    if (len <= 0) return {0, 0};
    if (n > 0 && x >= len * n) return {n - 1, len};
    if (n == 1) return {0, std::max(x, 0.0)};
    // x >= 0: truncation is floor. The reciprocal may land a hair off either way; one step fixes it.
    auto loop = static_cast<int64_t>(r.isSequence ? x / len : x * r.inverseDuration);
    double local = x - static_cast<double>(loop) * len;
    if (local >= len) {
        loop++;
        local -= len;
    } else if (local < 0 && loop > 0) {
        loop--;
        local += len;
    }
    if (n > 0 && loop > n - 1) return {n - 1, len};
    return {static_cast<int>(loop), std::clamp(local, 0.0, len)};
}

// Loops finished at the playhead.
int LoopsDone(const Record& r) {
    if (r.complete) return std::max(1, LoopCount(r));
    return LoopLength(r) > 0 ? r.loop : 0;
}

bool Interrupted(const Record& root) {
    return root.dead || root.pendingComplete || root.pendingRestart;
}

bool TargetAlive(const Record& r) {
    if (r.hasOwner && r.ownerToken.expired()) return false;
    return !r.value || r.value->Alive();
}

// Gone, or about to be: its owner or the node it moves is destroyed or waiting to be at the end of the
// frame. Asked before every callback, so nothing calls into a screen once it has been closed.
bool Doomed(const Record& r) {
    if (r.hasOwner && (r.ownerToken.expired() || r.owner->IsDestroyingInHierarchy())) return true;
    if (!r.value) return false;
    if (!r.value->Alive()) return true;
    const Object* host = r.value->Host();
    return host && host->IsDestroyingInHierarchy();
}

void KillQuietly(Record& r);

// True when a callback of r (running under root) must not run. A doomed root dies on the spot, which
// ends the update it is in; a doomed child only keeps its own callbacks quiet.
bool Silenced(const Record& r, Record& root) {
    if (Doomed(root)) {
        KillQuietly(root);
        return true;
    }
    return &r != &root && Doomed(r);
}

float EaseOf(const Record& r, float t) {
    if (r.ease != Ease::Custom) return EvaluateEase(r.ease, t, r.easeParams);
    if (r.extras) {
        if (r.extras->easeFunction) return r.extras->easeFunction(t);
        if (const AnimationCurve* c = r.extras->easeCurve.get())
            return c->Evaluate(c->StartTime() + t * (c->EndTime() - c->StartTime()));
    }
    return t;
}

void Fire(Record& r, TweenEvent e, Record& root) {
    if (!r.extras) return;
    // A copy, so a callback that replaces itself doesn't destroy the function it is running in.
    CallbackPtr cb = r.extras->callbacks[static_cast<size_t>(e)];
    if (!cb || !*cb || Silenced(r, root)) return;
    (*cb)();
}

// Playback ------------------------------------------------------------------------------------------

void Goto(Record& r, double to, bool silent, Record& root);
void JumpTo(Record& r, Place p, Record& root);
void JumpToStart(Record& r, Record& root);

void EnsureCaptured(Record& r) {
    if (r.value && !r.value->captured) {
        r.value->Capture(r.relative);
        r.value->captured = true;
    }
}

// A yoyo loop plays the same eased motion backwards. A tween with no length shows its end once complete.
void ApplyTweener(Record& r, Place p) {
    if (!r.value) return;
    float u = r.duration > 0 ? static_cast<float>(std::min(1.0, p.local * r.inverseDuration))
                             : (r.complete ? 1.f : 0.f);
    bool back = r.loopType == LoopType::Yoyo && (p.loop & 1);
    r.value->Apply(EaseOf(r, back ? 1.f - u : u), r.loopType == LoopType::Incremental ? p.loop : 0);
}

void GotoTweener(Record& r, double to, bool silent, Record& root) {
    double total = TotalLength(r);
    to = std::clamp(to, 0.0, total);
    if (to < r.elapsed) silent = true;
    bool wasComplete = r.complete;
    int doneBefore = LoopsDone(r);
    bool firstStart = !r.started;
    EnsureCaptured(r);
    Place p = Locate(r, to);
    r.started = true;
    r.elapsed = to;
    r.complete = to >= total;
    r.loop = p.loop;
    if (firstStart && !silent) {
        Fire(r, TweenEvent::Start, root);
        if (Interrupted(root)) return;
    }
    ApplyTweener(r, p);
    if (silent) return;
    Fire(r, TweenEvent::Update, root);
    if (Interrupted(root)) return;
    int crossed = LoopsDone(r) - doneBefore;
    for (int i = 0; i < crossed; ++i) {
        Fire(r, TweenEvent::StepComplete, root);
        if (Interrupted(root)) return;
    }
    if (r.complete && !wasComplete) Fire(r, TweenEvent::Complete, root);
}

void SortSequence(Record& s) {
    SequenceData& q = *s.seq;
    if (q.sorted) return;
    std::stable_sort(q.items.begin(), q.items.end(),
                     [](const SequenceItem& a, const SequenceItem& b) { return a.at < b.at; });
    std::stable_sort(q.calls.begin(), q.calls.end(),
                     [](const SequenceCall& a, const SequenceCall& b) { return a.at < b.at; });
    q.sorted = true;
}

// Where on the timeline a sequence's playhead is: yoyo passes run backwards, and the sequence's own ease
// (Linear unless set) warps its time.
double Tau(const Record& s, Place p) {
    double len = s.seq->length;
    if (len <= 0) return 0;
    bool back = s.loopType == LoopType::Yoyo && (p.loop & 1);
    if (s.ease == Ease::Linear) return back ? len - p.local : p.local;
    double u = p.local / len;
    return len * std::clamp(static_cast<double>(EaseOf(s, static_cast<float>(back ? 1 - u : u))), 0.0, 1.0);
}

// Brings every child to timeline time tau.
void AdvanceChildren(Record& s, double tau, bool forward, bool silent, Record& root) {
    const std::vector<SequenceItem>& items = s.seq->items;
    size_t n = items.size();
    for (size_t k = 0; k < n; ++k) {
        const SequenceItem& it = items[forward ? k : n - 1 - k];
        Record& c = Rec(it.slot);
        double total = TotalLength(c);
        double local = tau - it.at - c.delay;
        if (!c.started && (!forward || local < 0)) continue;
        // Played back to before a child with no length: its playhead can't move, but it is undone.
        if (local < 0 && total <= 0) {
            if (c.complete) JumpToStart(c, root);
            continue;
        }
        local = std::clamp(local, 0.0, total);
        // Unchanged children are left alone, or a finished one would overwrite a later one on the same
        // property. A rewound child with no length is due again although its playhead didn't move.
        if (c.started && local == c.elapsed && (c.complete || local < total)) continue;
        Goto(c, local, silent, root);
        if (!silent && Interrupted(root)) return;
    }
}

// Moves the children from timeline time a to b within one pass, firing the callbacks on the way.
void Render(Record& s, double a, double b, bool silent, Record& root) {
    const std::vector<SequenceCall>& calls = s.seq->calls;
    bool forward = b >= a;
    bool inclusive = s.passFresh;
    s.passFresh = false;
    if (a == b && !inclusive) return;
    if (!silent && !calls.empty()) {
        auto before = [&](double t) {  // first call at or after t
            return static_cast<size_t>(
                std::lower_bound(calls.begin(), calls.end(), t,
                                 [](const SequenceCall& c, double x) { return c.at < x; }) -
                calls.begin());
        };
        auto after = [&](double t) {  // first call after t
            return static_cast<size_t>(
                std::upper_bound(calls.begin(), calls.end(), t,
                                 [](double x, const SequenceCall& c) { return x < c.at; }) -
                calls.begin());
        };
        if (forward) {
            size_t i = inclusive ? before(a) : after(a);
            size_t end = after(b);
            while (i < end) {
                double at = calls[i].at;
                AdvanceChildren(s, at, true, false, root);
                if (Interrupted(root)) return;
                for (; i < end && calls[i].at == at; ++i) {
                    if (calls[i].fn && !Silenced(s, root)) calls[i].fn();
                    if (Interrupted(root)) return;
                }
            }
        } else {
            size_t lo = before(b);
            size_t end = inclusive ? after(a) : before(a);
            while (end > lo) {
                double at = calls[end - 1].at;
                size_t begin = end - 1;
                while (begin > lo && calls[begin - 1].at == at) --begin;
                AdvanceChildren(s, at, false, false, root);
                if (Interrupted(root)) return;
                for (size_t i = begin; i < end; ++i) {
                    if (calls[i].fn && !Silenced(s, root)) calls[i].fn();
                    if (Interrupted(root)) return;
                }
                end = begin;
            }
        }
    }
    AdvanceChildren(s, b, forward, silent, root);
}

// Puts every child back to its start, latest first so the earliest start values are the ones left.
void RewindChildren(Record& s, Record& root) {
    const std::vector<SequenceItem>& items = s.seq->items;
    for (size_t k = items.size(); k-- > 0;) {
        Record& c = Rec(items[k].slot);
        if (c.started) JumpToStart(c, root);
    }
}

bool CompleteAt(const Record& r, Place p) {
    int n = LoopCount(r);
    return n > 0 && (p.loop > n - 1 || (p.loop == n - 1 && p.local >= LoopLength(r)));
}

void SetPlayhead(Record& r, Place p) {
    r.loop = p.loop;
    r.complete = CompleteAt(r, p);
    r.elapsed = r.complete ? TotalLength(r) : p.loop * LoopLength(r) + p.local;
}

// Repositions a sequence silently. Within the pass it is in, it just moves there; otherwise it rewinds
// and replays the target pass up to the spot, since each child's state depends only on its own playhead.
void JumpSequence(Record& s, Place p, Record& root) {
    SortSequence(s);
    double len = s.seq->length;
    Place cur = Locate(s, s.elapsed);
    double tau = Tau(s, p);
    if (!s.started || cur.loop == p.loop) {
        Render(s, Tau(s, cur), tau, true, root);
    } else {
        RewindChildren(s, root);
        if (s.loopType == LoopType::Yoyo && (p.loop & 1)) {
            AdvanceChildren(s, len, true, true, root);
            AdvanceChildren(s, tau, false, true, root);
        } else if (tau > 0) {
            AdvanceChildren(s, tau, true, true, root);
        }
    }
    s.started = true;
    SetPlayhead(s, p);
    s.passFresh = p.local == 0;
}

void JumpTo(Record& r, Place p, Record& root) {
    if (r.isSequence) {
        JumpSequence(r, p, root);
        return;
    }
    EnsureCaptured(r);
    r.started = true;
    SetPlayhead(r, p);
    ApplyTweener(r, p);
}

// At the start and not complete: for something with no length, both its start and end sit at 0.
void JumpToStart(Record& r, Record& root) {
    r.started = true;
    r.elapsed = 0;
    r.loop = 0;
    r.complete = false;
    if (r.isSequence) {
        SortSequence(r);
        RewindChildren(r, root);
        r.passFresh = true;
        return;
    }
    EnsureCaptured(r);
    ApplyTweener(r, {0, 0});
}

void GotoSequence(Record& s, double to, bool silent, Record& root) {
    SortSequence(s);
    double total = TotalLength(s);
    to = std::clamp(to, 0.0, total);
    double from = s.elapsed;
    if (to < from) silent = true;
    if (silent) {
        JumpSequence(s, Locate(s, to), root);
        return;
    }
    bool wasComplete = s.complete;
    if (!s.started) {
        s.started = true;
        Fire(s, TweenEvent::Start, root);
        if (Interrupted(root)) return;
    }
    double len = s.seq->length;
    Place cur = Locate(s, from), dst = Locate(s, to);
    while (cur.loop < dst.loop) {
        Render(s, Tau(s, cur), Tau(s, {cur.loop, len}), false, root);
        if (Interrupted(root)) return;
        cur = {cur.loop + 1, 0};
        s.elapsed = cur.loop * len;
        Fire(s, TweenEvent::StepComplete, root);
        if (Interrupted(root)) return;
        if (s.loopType != LoopType::Yoyo) RewindChildren(s, root);
        s.passFresh = true;
    }
    Render(s, Tau(s, cur), Tau(s, dst), false, root);
    if (Interrupted(root)) return;
    s.elapsed = to;
    s.complete = to >= total;
    Fire(s, TweenEvent::Update, root);
    if (Interrupted(root)) return;
    if (s.complete && !wasComplete) {
        Fire(s, TweenEvent::StepComplete, root);
        if (Interrupted(root)) return;
        Fire(s, TweenEvent::Complete, root);
    }
}

void Goto(Record& r, double to, bool silent, Record& root) {
    if (r.isSequence)
        GotoSequence(r, to, silent, root);
    else
        GotoTweener(r, to, silent, root);
}

// Endings --------------------------------------------------------------------------------------------

void MarkDead(Record& r) {
    if (r.dead) return;
    r.dead = true;
    r.generation++;
    S().needsCollect = true;
    if (r.seq)
        for (const SequenceItem& it : r.seq->items) MarkDead(Rec(it.slot));
}

// The end values: the end of the last loop; for an endless tween, the end of the pass now playing (or of
// the next one that plays forward, for a yoyo on its way back).
void JumpToEnd(Record& r) {
    int n = LoopCount(r);
    if (n > 0) {
        JumpTo(r, {n - 1, LoopLength(r)}, r);
    } else {
        int loop = Locate(r, r.elapsed).loop;
        if (r.loopType == LoopType::Yoyo && (loop & 1)) loop++;
        JumpTo(r, {loop, LoopLength(r)}, r);
    }
    r.complete = true;
}

void FinishKill(Record& r) {
    State& s = S();
    r.busy++;
    s.depth++;
    if (r.completeOnKill) {
        r.completeOnKill = false;
        if (!r.complete) {
            JumpToEnd(r);
            Fire(r, TweenEvent::Complete, r);
        }
    }
    if (r.notifyKill) {
        r.notifyKill = false;
        Fire(r, TweenEvent::Kill, r);
    }
    r.busy--;
    s.depth--;
}

void KillRecord(Record& r, bool complete) {
    if (r.dead) return;
    MarkDead(r);
    r.completeOnKill = complete;
    r.notifyKill = true;
    if (r.busy == 0) FinishKill(r);
}

void KillQuietly(Record& r) {
    if (r.dead && !r.completeOnKill && !r.notifyKill) return;
    MarkDead(r);
    r.completeOnKill = r.notifyKill = false;
}

void Settle(Record& r);

void CompleteNow(Record& r) {
    if (r.complete) return;
    State& s = S();
    r.busy++;
    s.depth++;
    JumpToEnd(r);
    Fire(r, TweenEvent::Complete, r);
    r.busy--;
    s.depth--;
    Settle(r);
}

void RestartNow(Record& r, bool play) {
    if (r.started) {
        r.busy++;
        JumpToStart(r, r);
        r.busy--;
    }
    r.elapsed = 0;
    r.loop = 0;
    r.delayElapsed = 0;
    r.complete = false;
    r.passFresh = true;
    r.playing = play;
}

// Carries out whatever callbacks asked of a record while it was busy, then auto-kills a finished one.
void Settle(Record& r) {
    if (r.busy > 0) return;
    if (r.dead) {
        if (r.completeOnKill || r.notifyKill) FinishKill(r);
        return;
    }
    if (r.pendingRestart) {
        r.pendingRestart = r.pendingComplete = false;
        RestartNow(r, !r.restartPaused);
        return;
    }
    if (r.pendingComplete) {
        r.pendingComplete = false;
        CompleteNow(r);
        return;
    }
    if (r.complete && r.autoKill) KillRecord(r, false);
}

void Advance(Record& r, double dt) {
    r.busy++;
    if (r.delayElapsed < r.delay) {
        r.delayElapsed += static_cast<float>(dt);
        if (r.delayElapsed < r.delay) {
            r.busy--;
            return;
        }
        dt = static_cast<double>(r.delayElapsed) - r.delay;
    }
    Goto(r, r.elapsed + dt, false, r);
    r.busy--;
    Settle(r);
}

void Release(uint32_t slot) {
    Record& r = Rec(slot);
    if (r.seq)
        for (const SequenceItem& it : r.seq->items) Release(it.slot);
    r.value.reset();
    r.seq.reset();
    r.extras.reset();
    r.owner = nullptr;
    r.ownerToken.reset();
    r.inUse = false;
    S().freeSlots.push_back(slot);
}

// Frees dead records and drops records that moved into a sequence from the top-level list.
void Collect() {
    State& s = S();
    if (!s.needsCollect || s.depth > 0) return;
    s.needsCollect = false;
    std::vector<uint32_t> dead;
    std::erase_if(s.active, [&](uint32_t slot) {
        const Record& r = Rec(slot);
        if (r.nested) return true;
        if (!r.dead) return false;
        dead.push_back(slot);
        return true;
    });
    // Destroying callbacks runs their captures' destructors: keep the list steady meanwhile.
    s.depth++;
    for (uint32_t slot : dead) Release(slot);
    s.depth--;
}

Record* EditableSequence(TweenId id) {
    Record* s = Resolve(id);
    if (!s || !s->isSequence) return nullptr;
    if (s->started || s->nested) {
        Log::Warning("Sequence: can't change a sequence that has started or sits inside another sequence");
        return nullptr;
    }
    return s;
}

void ShiftSequence(SequenceData& q, double by) {
    for (SequenceItem& it : q.items) it.at += by;
    for (SequenceCall& c : q.calls) c.at += by;
    q.length += by;
}

bool Matches(const Record& r, const TweenSelector& sel) {
    if (sel.everything) return true;
    if (sel.target && r.target == sel.target) return true;
    if (sel.owner && r.hasOwner && r.owner == sel.owner) return true;
    return !sel.id.empty() && r.extras && r.extras->id == sel.id;
}

}  // namespace

// Frame loop -----------------------------------------------------------------------------------------

void TweenManager::Install() {
    State& s = S();
    if (s.hook) return;
    s.hook = Engine::AddHook(FramePhase::AfterUpdate,
                             [] { TweenManager::Update(Time::deltaTime, Time::unscaledDeltaTime); });
    Engine::AddHook(FramePhase::Shutdown, [] { TweenManager::KillAll(); });
}

void TweenManager::Update(float deltaTime, float unscaledDeltaTime) {
    State& s = S();
    Collect();
    s.depth++;
    // Tweens made by callbacks during this walk start next frame.
    size_t n = s.active.size();
    for (size_t i = 0; i < n; ++i) {
        Record& r = Rec(s.active[i]);
        if (r.dead || r.nested || !r.playing || r.complete) continue;
        // An owner on its way out stops its tweens where they are, this frame already.
        if (!TargetAlive(r) || (r.hasOwner && r.owner->IsDestroyingInHierarchy())) {
            KillQuietly(r);
            continue;
        }
        float dt = r.realtime ? unscaledDeltaTime : deltaTime;
        if (dt > 0) Advance(r, dt);
    }
    s.depth--;
    Collect();
}

int TweenManager::Orphans() {
    int count = 0;
    for (uint32_t slot : S().active) {
        const Record& r = Rec(slot);
        if (r.dead || r.nested || (r.playing && !r.complete)) continue;
        if (!TargetAlive(r)) count++;
    }
    return count;
}

void TweenManager::KillAll() {
    State& s = S();
    for (uint32_t slot : s.active) {
        Record& r = Rec(slot);
        KillQuietly(r);
        r.pendingComplete = r.pendingRestart = false;
    }
    s.needsCollect = true;
    Collect();
}

int TweenManager::Count() {
    int count = 0;
    for (uint32_t slot : S().active) {
        const Record& r = Rec(slot);
        if (!r.dead && !r.nested) count++;
    }
    return count;
}

// Creation -------------------------------------------------------------------------------------------

TweenId TweenManager::CreateTweener(std::unique_ptr<TweenValue> value, float duration, const void* target,
                                    Ease ease) {
    Install();
    uint32_t slot = Alloc();
    Record& r = Rec(slot);
    r.value = std::move(value);
    r.duration = duration > 0 ? duration : 0.f;
    r.inverseDuration = r.duration > 0 ? 1.0 / r.duration : 0.0;
    r.target = target;
    r.ease = ease;
    S().active.push_back(slot);
    return {slot, r.generation};
}

TweenId TweenManager::CreateSequence() {
    Install();
    uint32_t slot = Alloc();
    Record& r = Rec(slot);
    r.isSequence = true;
    r.seq = std::make_unique<SequenceData>();
    S().active.push_back(slot);
    return {slot, r.generation};
}

// Queries --------------------------------------------------------------------------------------------

bool TweenManager::IsActive(TweenId id) {
    return Resolve(id) != nullptr;
}

bool TweenManager::IsPlaying(TweenId id) {
    const Record* r = Resolve(id);
    return r && r->playing && !r->complete;
}

bool TweenManager::IsComplete(TweenId id) {
    const Record* r = Resolve(id);
    return r && r->complete;
}

float TweenManager::Elapsed(TweenId id, bool includeLoops) {
    const Record* r = Resolve(id);
    if (!r) return 0;
    return static_cast<float>(includeLoops ? r->elapsed : Locate(*r, r->elapsed).local);
}

float TweenManager::Duration(TweenId id, bool includeLoops) {
    const Record* r = Resolve(id);
    if (!r) return 0;
    return static_cast<float>(includeLoops ? TotalLength(*r) : LoopLength(*r));
}

int TweenManager::CompletedLoops(TweenId id) {
    const Record* r = Resolve(id);
    if (!r) return 0;
    if (r->isSequence) return r->complete ? std::max(1, LoopCount(*r)) : Locate(*r, r->elapsed).loop;
    return LoopsDone(*r);
}

int TweenManager::Loops(TweenId id) {
    const Record* r = Resolve(id);
    return r ? r->loops : 0;
}

// Settings -------------------------------------------------------------------------------------------

void TweenManager::SetEase(TweenId id, Ease ease, const EaseParams& params) {
    if (Record* r = Resolve(id)) {
        r->ease = ease;
        r->easeParams = params;
    }
}

void TweenManager::SetEase(TweenId id, std::function<float(float)> curve) {
    if (Record* r = Resolve(id)) {
        Extras& e = Ex(*r);
        e.easeFunction = std::move(curve);
        e.easeCurve.reset();
        r->ease = Ease::Custom;
    }
}

void TweenManager::SetEase(TweenId id, const AnimationCurve& curve) {
    if (Record* r = Resolve(id)) {
        Extras& e = Ex(*r);
        e.easeFunction = nullptr;
        e.easeCurve = std::make_shared<const AnimationCurve>(curve);
        r->ease = Ease::Custom;
    }
}

void TweenManager::SetDelay(TweenId id, float seconds) {
    if (Record* r = ResolveTop(id, "SetDelay")) r->delay = seconds > 0 ? seconds : 0.f;
}

void TweenManager::SetLoops(TweenId id, int loops, LoopType type) {
    if (Record* r = ResolveTop(id, "SetLoops")) {
        r->loops = loops < 0 ? -1 : std::max(1, loops);
        r->loopType = type;
    }
}

void TweenManager::SetAutoKill(TweenId id, bool autoKill) {
    if (Record* r = Resolve(id)) r->autoKill = autoKill;
}

void TweenManager::SetUpdate(TweenId id, bool ignoreTimeScale) {
    if (Record* r = Resolve(id)) r->realtime = ignoreTimeScale;
}

void TweenManager::SetTarget(TweenId id, const void* target) {
    if (Record* r = Resolve(id)) r->target = target;
}

void TweenManager::SetId(TweenId id, std::string tag) {
    if (Record* r = Resolve(id)) Ex(*r).id = std::move(tag);
}

void TweenManager::SetOwner(TweenId id, const Object* owner) {
    if (Record* r = Resolve(id)) {
        r->owner = owner;
        r->ownerToken = owner ? owner->AliveToken() : std::weak_ptr<char>();
        r->hasOwner = owner != nullptr;
    }
}

void TweenManager::SetRelative(TweenId id, bool relative) {
    Record* r = Resolve(id);
    if (!r || r->isSequence) return;
    if (r->value && r->value->captured) {
        Log::Warning("Tween: SetRelative ignored: the tween has already read its start value");
        return;
    }
    r->relative = relative;
}

void TweenManager::From(TweenId id, bool relative) {
    Record* r = Resolve(id);
    if (!r || r->isSequence || !r->value) return;
    if (r->value->captured || !r->value->MakeFrom(relative))
        Log::Warning("Tween: From ignored: the tween has started or has no 'from' form");
}

void TweenManager::SetCallback(TweenId id, TweenEvent event, TweenCallback callback) {
    if (event == TweenEvent::Count) return;
    if (Record* r = Resolve(id))
        Ex(*r).callbacks[static_cast<size_t>(event)] =
            callback ? std::make_shared<const TweenCallback>(std::move(callback)) : nullptr;
}

// Control ---------------------------------------------------------------------------------------------

void TweenManager::Play(TweenId id) {
    if (Record* r = ResolveTop(id, "Play")) r->playing = true;
}

void TweenManager::Pause(TweenId id) {
    if (Record* r = ResolveTop(id, "Pause")) r->playing = false;
}

void TweenManager::Restart(TweenId id) {
    Record* r = ResolveTop(id, "Restart");
    if (!r) return;
    if (r->busy) {
        r->pendingRestart = true;
        r->restartPaused = false;
    } else {
        RestartNow(*r, true);
    }
}

void TweenManager::Rewind(TweenId id) {
    Record* r = ResolveTop(id, "Rewind");
    if (!r) return;
    if (r->busy) {
        r->pendingRestart = true;
        r->restartPaused = true;
    } else {
        RestartNow(*r, false);
    }
}

void TweenManager::Complete(TweenId id) {
    Record* r = ResolveTop(id, "Complete");
    if (!r) return;
    if (!TargetAlive(*r)) {
        KillQuietly(*r);
        return;
    }
    if (r->busy)
        r->pendingComplete = true;
    else
        CompleteNow(*r);
}

void TweenManager::Kill(TweenId id, bool complete) {
    Record* r = ResolveTop(id, "Kill");
    if (!r) return;
    if (!TargetAlive(*r))
        KillQuietly(*r);
    else
        KillRecord(*r, complete);
}

int TweenManager::Control(const TweenSelector& selector, TweenControl control) {
    State& s = S();
    s.depth++;
    int count = 0;
    // Tweens made by callbacks during the walk are left out.
    size_t n = s.active.size();
    for (size_t i = 0; i < n; ++i) {
        Record& r = Rec(s.active[i]);
        if (r.dead || r.nested || !Matches(r, selector)) continue;
        // A target that died may share its address with a new object: never count it as a match.
        if (!TargetAlive(r)) {
            KillQuietly(r);
            continue;
        }
        switch (control) {
            case TweenControl::Kill:
                KillRecord(r, false);
                break;
            case TweenControl::KillAndComplete:
                KillRecord(r, true);
                break;
            case TweenControl::Complete:
                if (r.complete) continue;
                if (r.busy)
                    r.pendingComplete = true;
                else
                    CompleteNow(r);
                break;
            case TweenControl::Pause:
                r.playing = false;
                break;
            case TweenControl::Play:
                r.playing = true;
                break;
            case TweenControl::Restart:
                if (r.busy)
                    r.pendingRestart = true;
                else
                    RestartNow(r, true);
                break;
            case TweenControl::Count:
                break;
            case TweenControl::CountPlaying:
                if (!r.playing || r.complete) continue;
                break;
        }
        count++;
    }
    s.depth--;
    Collect();
    return count;
}

// Sequences ------------------------------------------------------------------------------------------

void TweenManager::Add(TweenId sequence, SequencePlacement placement, float atPosition, TweenId tween) {
    Record* s = EditableSequence(sequence);
    Record* c = Resolve(tween);
    if (!s || !c) return;
    if (c == s || c->nested || c->started || c->delayElapsed > 0) {
        Log::Warning("Sequence: a tween that has started or sits in another sequence can't be added");
        return;
    }
    if (c->loops < 0) {
        Log::Warning("Sequence: a tween inside a sequence can't loop forever; it plays once");
        c->loops = 1;
    }
    c->nested = true;
    S().needsCollect = true;
    SequenceData& q = *s->seq;
    double span = c->delay + TotalLength(*c);
    double at = 0;
    switch (placement) {
        case SequencePlacement::Append:
            at = q.length;
            break;
        case SequencePlacement::Join:
            at = q.lastInsert;
            break;
        case SequencePlacement::Insert:
            at = std::max(0.f, atPosition);
            break;
        case SequencePlacement::Prepend:
            ShiftSequence(q, span);
            break;
    }
    if (placement == SequencePlacement::Prepend)
        q.items.insert(q.items.begin(), {0, tween.slot});
    else
        q.items.push_back({at, tween.slot});
    q.length = std::max(q.length, at + span);
    q.lastInsert = at;
    q.sorted = false;
}

void TweenManager::AddCallback(TweenId sequence, SequencePlacement placement, float atPosition,
                               TweenCallback callback) {
    Record* s = EditableSequence(sequence);
    if (!s) return;
    SequenceData& q = *s->seq;
    double at = 0;
    switch (placement) {
        case SequencePlacement::Append:
            at = q.length;
            break;
        case SequencePlacement::Join:
            at = q.lastInsert;
            break;
        case SequencePlacement::Insert:
            at = std::max(0.f, atPosition);
            break;
        case SequencePlacement::Prepend:
            break;
    }
    if (placement == SequencePlacement::Prepend)
        q.calls.insert(q.calls.begin(), {0, std::move(callback)});
    else
        q.calls.push_back({at, std::move(callback)});
    q.length = std::max(q.length, at);
    q.sorted = false;
}

void TweenManager::AddInterval(TweenId sequence, SequencePlacement placement, float seconds) {
    Record* s = EditableSequence(sequence);
    if (!s || !(seconds > 0)) return;
    if (placement == SequencePlacement::Prepend)
        ShiftSequence(*s->seq, seconds);
    else
        s->seq->length += seconds;
}

}  // namespace engine
