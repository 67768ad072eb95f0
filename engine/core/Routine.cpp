/*
 * Runs coroutines in steps from one shared list of entries. Starting a routine adds an entry and
 * resumes it at once, up to its first wait. The wait types record in the coroutine's promise what
 * they wait for, and Tick resumes the entries whose wait is over. Awaiting another routine adds a
 * child entry, whose end resumes the parent in the same frame. Ended entries are first marked dead
 * and erased only when no routine is on the stack, so indexes stay valid meanwhile.
 */
#include "engine/core/Routine.h"

#include <algorithm>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {
namespace {

struct Entry {
    uint64_t id = 0;
    uint64_t parent = 0;
    Routine::Handle handle;
    Component* owner = nullptr;
    bool dead = false;
};

struct Scheduler {
    std::vector<Entry> entries;
    uint64_t nextId = 1;
    std::vector<uint64_t> running;  // entries being resumed, innermost last
    bool needsCompact = false;

    // Entries stay in start order, so ids are sorted.
    Entry* FindEntryAny(uint64_t id) {
        // Ids only grow, new entries go to the back and erasing keeps the order, so a binary
        // search works. The returned pointer holds only until entries grows.
        auto it = std::lower_bound(entries.begin(), entries.end(), id,
                                   [](const Entry& e, uint64_t v) { return e.id < v; });
        return it != entries.end() && it->id == id ? &*it : nullptr;
    }
    Entry* FindEntry(uint64_t id) {
        Entry* e = FindEntryAny(id);
        return e && !e->dead ? e : nullptr;
    }
    bool IsRunningNow(uint64_t id) const {
        return std::find(running.begin(), running.end(), id) != running.end();
    }

    // Also stops, recursively, the children started by this entry, which would otherwise run on
    // with no parent to return to.
    void Kill(Entry& e) {
        if (e.dead) return;
        e.dead = true;
        needsCompact = true;
        uint64_t id = e.id;
        // A frame that is on the stack right now is destroyed when it suspends.
        if (!IsRunningNow(id) && e.handle) {
            e.handle.destroy();
            e.handle = {};
        }
        for (size_t i = 0; i < entries.size(); ++i)
            if (!entries[i].dead && entries[i].parent == id) Kill(entries[i]);
    }

    // Works by index and copies id and handle, because the coroutine may start others and make
    // entries reallocate; the entry is looked up again afterwards. That lookup accepts dead
    // entries, since a routine stopped during its own run has its frame destroyed here.
    void Resume(size_t i) {
        uint64_t id = entries[i].id;
        Routine::Handle h = entries[i].handle;
        running.push_back(id);
        h.promise().wait = WaitKind::None;
        h.resume();
        running.pop_back();
        Entry* e = FindEntryAny(id);
        if (e->dead || h.done()) {
            bool finished = !e->dead;
            uint64_t parent = e->parent;
            h.destroy();
            e->handle = {};
            e->dead = true;
            needsCompact = true;
            // A parent waiting on this child goes on in the same frame, as if the call had returned.
            if (finished && parent) ResumeParent(parent, id);
        }
    }

    // Does nothing while the parent is on the stack: a child that ends in its first run makes
    // await_suspend return false, and the parent carries on by itself.
    void ResumeParent(uint64_t parent, uint64_t child) {
        Entry* p = FindEntry(parent);
        if (!p || !p->handle || IsRunningNow(parent)) return;
        auto& pr = p->handle.promise();
        if (pr.wait != WaitKind::Child || pr.child != child) return;
        Resume(static_cast<size_t>(p - entries.data()));
    }

    bool Ready(const Routine::promise_type& p) {
        switch (p.wait) {
            case WaitKind::None:
                return true;
            case WaitKind::NextFrame:
                return Time::frameCount > p.sinceFrame;
            case WaitKind::GameSeconds:
                return Time::frameCount > p.sinceFrame && Time::time >= p.until;
            case WaitKind::RealSeconds:
                return Time::frameCount > p.sinceFrame && Time::unscaledTime >= p.until;
            case WaitKind::Until:
                return Time::frameCount > p.sinceFrame && (!p.predicate || p.predicate());
            case WaitKind::Child:
                // A stopped child counts as ended too, so its parent goes on when next checked
                // instead of waiting for ever.
                return FindEntry(p.child) == nullptr;
        }
        return true;
    }

    void Compact() {
        if (!needsCompact || !running.empty()) return;
        std::erase_if(entries, [](const Entry& e) { return e.dead; });
        needsCompact = false;
    }
};

Scheduler& S() {
    static Scheduler s;
    return s;
}

uint64_t StartEntry(Routine::Handle h, Component* owner, uint64_t parent) {
    Scheduler& s = S();
    uint64_t id = s.nextId++;
    // Set before the first resume, because a child awaited during that run takes its parent id and
    // owner from here.
    h.promise().id = id;
    h.promise().owner = owner;
    s.entries.push_back({id, parent, h, owner, false});
    s.Resume(s.entries.size() - 1);
    return s.FindEntry(id) ? id : 0;
}

}  // namespace

bool Routine::await_suspend(Handle parent) {
    Handle child = Release();
    uint64_t id = StartEntry(child, parent.promise().owner, parent.promise().id);
    if (id == 0) return false;  // finished at once: carry on without suspending
    parent.promise().wait = WaitKind::Child;
    parent.promise().child = id;
    return true;
}

// With seconds 0.5 at time 10, until becomes 10.5. The frame number is stored as well, so even a
// wait of 0 seconds lasts until the next frame.
void WaitSeconds::await_suspend(Routine::Handle h) const {
    auto& p = h.promise();
    p.wait = WaitKind::GameSeconds;
    p.until = Time::time + seconds;
    p.sinceFrame = Time::frameCount;
}

void WaitSecondsRealtime::await_suspend(Routine::Handle h) const {
    auto& p = h.promise();
    p.wait = WaitKind::RealSeconds;
    p.until = Time::unscaledTime + seconds;
    p.sinceFrame = Time::frameCount;
}

void WaitUntil::await_suspend(Routine::Handle h) {
    auto& p = h.promise();
    p.wait = WaitKind::Until;
    // The predicate moves into the promise, so a WaitUntil object serves for one co_await. An
    // empty predicate is ready on the next frame.
    p.predicate = std::move(predicate);
    p.sinceFrame = Time::frameCount;
}

void NextFrame::await_suspend(Routine::Handle h) const {
    auto& p = h.promise();
    p.wait = WaitKind::NextFrame;
    p.sinceFrame = Time::frameCount;
}

bool RoutineHandle::IsRunning() const {
    return id_ != 0 && Routines::IsRunning(id_);
}
// Clears only this copy of the handle. Other copies read as not running once the routine is
// stopped, because ids are not reused.
void RoutineHandle::Stop() {
    if (id_) Routines::Stop(id_);
    id_ = 0;
}

RoutineHandle Routines::Start(Routine routine, Component* owner) {
    if (!routine.Valid()) return {};
    if (owner && !owner->IsActiveAndEnabled()) {
        Log::Warning("A routine cannot start on an inactive or disabled component");
        return {};
    }
    return RoutineHandle(StartEntry(routine.Release(), owner, 0));
}

void Routines::Stop(uint64_t id) {
    if (Entry* e = S().FindEntry(id)) S().Kill(*e);
}

bool Routines::IsRunning(uint64_t id) {
    return S().FindEntry(id) != nullptr;
}

void Routines::StopOwnedBy(const Component* owner) {
    Scheduler& s = S();
    for (size_t i = 0; i < s.entries.size(); ++i)
        if (!s.entries[i].dead && s.entries[i].owner == owner) s.Kill(s.entries[i]);
}

void Routines::Tick() {
    Scheduler& s = S();
    // Entries added during this pass are left for the next one; they already ran to their first
    // wait when started.
    size_t n = s.entries.size();
    for (size_t i = 0; i < n; ++i) {
        if (s.entries[i].dead || !s.entries[i].handle) continue;
        if (!s.Ready(s.entries[i].handle.promise())) continue;
        s.Resume(i);
    }
    s.Compact();
}

size_t Routines::Count() {
    size_t n = 0;
    for (auto& e : S().entries)
        if (!e.dead) n++;
    return n;
}

// Called from inside a routine, this leaves that routine's frame for Resume to destroy and the
// erasing for the end of a Tick.
void Routines::StopAll() {
    Scheduler& s = S();
    for (size_t i = 0; i < s.entries.size(); ++i)
        if (!s.entries[i].dead) s.Kill(s.entries[i]);
    s.Compact();
}

Routine Routines::Delay(float seconds, bool realtime, std::function<void()> fn) {
    if (realtime)
        co_await WaitSecondsRealtime{seconds};
    else
        co_await WaitSeconds{seconds};
    if (fn) fn();
}

}  // namespace engine
