/*
 * Drives one frame through a fixed sequence and lets subsystems insert callbacks at named phases.
 * Variable-rate updates run first, then as many fixed steps as the accumulated time pays for, then
 * destruction, scene changes and rendering. The hook lists and the accumulator are file-level
 * state that lasts between frames.
 */
#include "engine/core/Engine.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <vector>

#include "engine/core/Routine.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

namespace engine {
namespace {
struct Hook {
    int id;
    std::function<void()> fn;
};
std::array<std::vector<Hook>, static_cast<size_t>(FramePhase::Count)> g_hooks;
// Ids are unique across phases, which lets RemoveHook search each list without being told the
// phase.
int g_nextHook = 1;
float g_accumulator = 0;
// A slow frame runs at most this many physics steps; the rest of the time is dropped.
constexpr int kMaxFixedSteps = 8;

Engine::FrameTimes g_times;

// Moves the mark to now, so successive calls time adjacent stretches of the frame.
double MsSince(std::chrono::steady_clock::time_point& mark) {
    auto now = std::chrono::steady_clock::now();
    double ms = std::chrono::duration<double, std::milli>(now - mark).count();
    mark = now;
    return ms;
}

void RunHooks(FramePhase p) {
    auto& list = g_hooks[static_cast<size_t>(p)];
    for (size_t i = 0; i < list.size(); ++i) list[i].fn();
}
}  // namespace

void Engine::Frame(float realSeconds) {
    auto mark = std::chrono::steady_clock::now();
    Time::Advance(realSeconds);
    RunHooks(FramePhase::Input);
    World::RunUpdate();
    Routines::Tick();
    RunHooks(FramePhase::AfterUpdate);
    World::RunLateUpdate();
    RunHooks(FramePhase::LateUpdate);
    g_times.update = MsSince(mark);
    g_accumulator += Time::deltaTime;
    int steps = 0;
    // Each step overwrites deltaTime with the fixed step; the later phases need the frame's own
    // value back.
    float frameDelta = Time::deltaTime;
    // With a step of 0.02 s, a 0.05 s frame runs two steps and carries 0.01 s over.
    while (g_accumulator >= Time::fixedDeltaTime && steps < kMaxFixedSteps) {
        g_accumulator -= Time::fixedDeltaTime;
        steps++;
        Time::inFixedStep = true;
        Time::deltaTime = Time::fixedDeltaTime;
        World::RunFixedUpdate();
        RunHooks(FramePhase::Physics);
        Time::inFixedStep = false;
    }
    Time::deltaTime = frameDelta;
    // After a 0.5 s stall, eight steps use 0.16 s and the other 0.34 s is cut to 0.02 s, so the
    // backlog cannot grow from frame to frame.
    if (steps == kMaxFixedSteps) g_accumulator = std::min(g_accumulator, Time::fixedDeltaTime);
    g_times.physics = MsSince(mark);
    g_times.physicsSteps = steps;
    World::FlushDestroyed();
    SceneManager::ProcessPending();
    RunHooks(FramePhase::EndOfFrame);
    g_times.endOfFrame = MsSince(mark);
    RunHooks(FramePhase::Render);
    g_times.render = MsSince(mark);
}

int Engine::AddHook(FramePhase phase, std::function<void()> fn) {
    int id = g_nextHook++;
    g_hooks[static_cast<size_t>(phase)].push_back({id, std::move(fn)});
    return id;
}

void Engine::RemoveHook(int id) {
    for (auto& list : g_hooks) std::erase_if(list, [id](const Hook& h) { return h.id == id; });
}

void Engine::Shutdown() {
    SceneManager::UnloadAll();
    Routines::StopAll();
    RunHooks(FramePhase::Shutdown);
    Time::Reset();
    g_accumulator = 0;
}

const Engine::FrameTimes& Engine::LastFrameTimes() {
    return g_times;
}

// Seconds not yet consumed by fixed steps.
float Engine::FixedAccumulator() {
    return g_accumulator;
}

}  // namespace engine
