#pragma once
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace engine {

class Component;

enum class WaitKind { None, NextFrame, GameSeconds, RealSeconds, Until, Child };

// A wait routine: a C++20 coroutine that co_awaits WaitSeconds, WaitSecondsRealtime, WaitUntil,
// NextFrame or another Routine. It does nothing until started with Component::StartRoutine (or
// Routines::Start), which runs it up to its first wait.
//
// Write routines as member or free functions taking their arguments by value; a capturing lambda
// coroutine would outlive its captures.
//
// GCC 12 destroys temporaries inside a co_await expression twice. A WaitUntil whose predicate
// captures anything with a destructor (a shared_ptr, a Ref, a string) must be a named local:
//     WaitUntil loaded{[op] { return op->isDone; }};
//     co_await loaded;
class Routine {
public:
    struct promise_type {
        WaitKind wait = WaitKind::None;
        double until = 0;
        int64_t sinceFrame = 0;
        std::function<bool()> predicate;
        uint64_t child = 0;
        uint64_t id = 0;  // the scheduler entry running this coroutine
        Component* owner = nullptr;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    ~Routine() {
        if (handle_) handle_.destroy();
    }
    Handle Release() { return std::exchange(handle_, {}); }
    bool Valid() const { return static_cast<bool>(handle_); }

    // Awaiting a routine runs it as a child (same owner) and resumes the parent when it ends.
    bool await_ready() const noexcept { return !handle_; }
    bool await_suspend(Handle parent);
    void await_resume() const noexcept {}

private:
    Handle handle_;
};

struct WaitSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};
struct WaitSecondsRealtime {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};
// Checked once per frame, starting with the next frame.
struct WaitUntil {
    std::function<bool()> predicate;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
};
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

// A handle to a started routine; stopping it early is safe at any time, even from inside it.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(uint64_t id) : id_(id) {}
    bool IsRunning() const;
    void Stop();
    uint64_t Id() const { return id_; }
    explicit operator bool() const { return IsRunning(); }

private:
    uint64_t id_ = 0;
};

// The scheduler of every running routine.
class Routines {
public:
    // Starts a routine owned by `owner` (may be null for engine-wide routines) and runs it to its
    // first wait. Returns an empty handle when the routine already finished.
    static RoutineHandle Start(Routine routine, Component* owner);
    static void Stop(uint64_t id);
    static bool IsRunning(uint64_t id);
    static void StopOwnedBy(const Component* owner);
    // Resumes every routine whose wait is over; called once per frame.
    static void Tick();
    static size_t Count();
    static void StopAll();

    // A timed call as a routine.
    static Routine Delay(float seconds, bool realtime, std::function<void()> fn);
};

}  // namespace engine
