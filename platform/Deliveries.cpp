#include "platform/Deliveries.h"

#include <cstdint>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"

namespace platform {
namespace {

struct Answer {
    double due;
    std::function<void()> run;
};
std::vector<Answer> g_pending;
bool g_hooked = false;
double g_lastTime = 0;
int64_t g_lastFrame = 0;

// The engine restarted (its clock went back): answers meant for the run before are dropped, so they
// never call into what that run left behind.
void DropAnswersOfAnEndedRun() {
    if (engine::Time::unscaledTime < g_lastTime || engine::Time::frameCount < g_lastFrame) g_pending.clear();
    g_lastTime = engine::Time::unscaledTime;
    g_lastFrame = engine::Time::frameCount;
}

void DeliverDue() {
    DropAnswersOfAnEndedRun();
    double now = engine::Time::unscaledTime;
    std::vector<Answer> due;
    for (auto it = g_pending.begin(); it != g_pending.end();) {
        if (it->due <= now + 1e-9) {
            due.push_back(std::move(*it));
            it = g_pending.erase(it);
        } else {
            ++it;
        }
    }
    // An answer may post the next one; that waits for a later frame.
    for (Answer& a : due) a.run();
}

}  // namespace

void Deliveries::Post(double delaySeconds, std::function<void()> answer) {
    if (!g_hooked) {
        g_hooked = true;
        engine::Engine::AddHook(engine::FramePhase::Input, DeliverDue);
    }
    DropAnswersOfAnEndedRun();
    g_pending.push_back(
        {engine::Time::unscaledTime + (delaySeconds > 0 ? delaySeconds : 0), std::move(answer)});
}

size_t Deliveries::Pending() {
    return g_pending.size();
}

void Deliveries::Clear() {
    g_pending.clear();
}

}  // namespace platform
