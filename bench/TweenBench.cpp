/*
 * Measures one update of a large set of running tweens and reports it as a share of a frame. The
 * tweens belong to the process-wide tween system, so leftovers are killed before the set is built,
 * and the set itself is killed at the end.
 */
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/tween/DOTween.h"
#include "engine/tween/NodeTweens.h"

using namespace engine;

namespace {

constexpr float kFrame = 1.f / 60.f;
constexpr double kFrameBudget = 16.7e-3;

// 10,000 running tweens, a third each of scales, world moves and float tweens through a setter, all
// advanced by one frame per iteration. Endless yoyo loops keep every one of them running.
void BM_Tween10kRunning(benchmark::State& state) {
    Engine::Shutdown();
    Tweens::KillAll();
    constexpr int kTweens = 10000;
    // The setters keep raw pointers into this vector, so it must not be resized while they run.
    // The highest index used is 9998 / 3 = 3332, within its 3334 elements.
    std::vector<float> values(kTweens / 3 + 1, 0.f);
    for (int i = 0; i < kTweens; ++i) {
        Node* n = Node::Create("Tweened");
        // Durations run from 1 to about 2 seconds, so the loops don't all turn round in the same
        // frame.
        float duration = 1.f + 0.0001f * static_cast<float>(i);
        switch (i % 3) {
            case 0:
                DOScale(n, 1.5f, duration).SetLoops(-1, LoopType::Yoyo);
                break;
            case 1:
                DOMove(n, {5, 3, 0}, duration).SetLoops(-1, LoopType::Yoyo).SetEase(Ease::InOutSine);
                break;
            default: {
                float* v = &values[static_cast<size_t>(i / 3)];
                DOTween::To(
                    kDetached, [v] { return *v; }, [v](float x) { *v = x; }, 1.f, duration)
                    .SetLoops(-1, LoopType::Yoyo)
                    .SetEase(Ease::OutBack);
            }
        }
    }
    TweenManager::Update(kFrame, kFrame);  // every tween reads its start values once
    auto begin = std::chrono::steady_clock::now();
    for (auto _ : state) TweenManager::Update(kFrame, kFrame);
    double perFrame = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count() /
                      static_cast<double>(state.iterations());
    // Both are in seconds: 0.0005 s a frame gives about 2.99 %.
    double share = perFrame / kFrameBudget * 100.0;
    state.counters["frame_share_pct"] = share;
    state.counters["tweens"] = TweenManager::Count();
    state.SetLabel(std::to_string(share).substr(0, 5) + "% of the 16.7 ms frame (goal 3%)");
    benchmark::DoNotOptimize(values.data());
    // Must come before values goes out of scope, as the float tweens point into it.
    Tweens::KillAll();
    Engine::Shutdown();
}
BENCHMARK(BM_Tween10kRunning)->Unit(benchmark::kMicrosecond);

}  // namespace
